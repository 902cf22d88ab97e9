#include "error.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

static ErrorSink current_sink = nullptr;
static ErrorDetailSink detail_sink = nullptr;
static StatusSink status_sink = nullptr;
static std::string status_text, status_cut;
static std::string progdir;

int Error(const char* text)
{
    if (!text)
        text = "";
    if (current_sink)
        current_sink(text);
    else {
        fputs(text, stderr);
        const size_t n = strlen(text);
        if (n == 0 || text[n - 1] != '\n')
            fputc('\n', stderr);
    }
    return 0;
}

void set_error_sink(ErrorSink sink)
{
    // A new plain sink (a test's recorder) takes the detailed messages' texts as well.
    current_sink = sink;
    detail_sink = nullptr;
}

int Error(const char* text, const std::string& detail)
{
    if (!text)
        text = "";
    if (detail_sink) {
        detail_sink(text, detail.c_str());
        return 0;
    }
    Error(text);
    if (!current_sink && !detail.empty())
        fprintf(stderr, "%s\n", detail.c_str());
    return 0;
}

void set_error_detail_sink(ErrorDetailSink sink)
{
    detail_sink = sink;
}

void show_status(const std::string& text)
{
    show_status(text, std::string());
}

void show_status(const std::string& text, const std::string& cut)
{
    status_text = text;
    status_cut = text.find(cut) != std::string::npos ? cut : std::string();
    if (status_sink)
        status_sink(text.c_str());
}

void set_status_sink(StatusSink sink)
{
    status_sink = sink;
}

const std::string& last_status()
{
    return status_text;
}

const std::string& last_status_cut()
{
    return status_cut;
}

void set_progdir_from(const char* argv0)
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::filesystem::path exe;
    if (n > 0) {
        buf[n] = '\0';
        exe = buf;
    } else if (argv0) {
        std::error_code ec;
        exe = std::filesystem::absolute(argv0, ec);
    }
    progdir = exe.parent_path().string();
}

void set_progdir(const char* dir)
{
    progdir = dir ? dir : "";
}

// The name's part after "PROGDIR:", or null when it has no such prefix.
static const char* progdir_name(const char* name)
{
    static const char prefix[] = "PROGDIR:";
    if (!name || strncmp(name, prefix, sizeof prefix - 1) != 0)
        return nullptr;
    if (progdir.empty())
        set_progdir_from(nullptr);
    return name + sizeof prefix - 1;
}

std::string progdir_path(const char* name)
{
    if (!name)
        return {};
    const char* rest = progdir_name(name);
    if (!rest)
        return name;
    std::filesystem::path beside = std::filesystem::path(progdir) / rest;
    std::error_code ec;
    if (!std::filesystem::exists(beside, ec)) {
        // An installed program finds its files in the share folder beside its bin folder.
        const std::filesystem::path shared = std::filesystem::path(progdir).parent_path() / "share" / "polyskin" / rest;
        if (std::filesystem::exists(shared, ec))
            return shared.string();
    }
    return beside.string();
}

// Where "PROGDIR:" files the program writes go when not beside the executable:
// $XDG_CONFIG_HOME/polyskin (~/.config/polyskin by default); empty when neither variable
// names a home.
static std::filesystem::path config_home()
{
    std::filesystem::path config;
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return {};
    return config / "polyskin";
}

// Whether what the program writes goes to the config home: an installed copy (its files in
// share/polyskin, none beside it) keeps it with the user even where its bin folder is
// writable, and so does a copy whose folder is not writable.
static bool writes_to_config_home()
{
    std::error_code ec;
    const std::filesystem::path dir(progdir);
    const bool installed = !std::filesystem::exists(dir / "data.dat", ec) &&
                           std::filesystem::is_directory(dir.parent_path() / "share" / "polyskin", ec);
    return (installed || access(progdir.c_str(), W_OK) != 0) && !config_home().empty();
}

std::string user_file_path(const char* name)
{
    if (!name)
        return {};
    const char* rest = progdir_name(name);
    if (!rest)
        return name;
    if (!writes_to_config_home())
        return (std::filesystem::path(progdir) / rest).string();
    const std::filesystem::path config = config_home();
    std::error_code ec;
    std::filesystem::create_directories(config, ec);
    return (config / rest).string();
}

bool user_file_in_config_home(const char* name)
{
    return progdir_name(name) && writes_to_config_home();
}

bool AddPart(char* dest, const char* file, size_t size)
{
    const size_t dlen = strlen(dest);
    const size_t flen = strlen(file);
    const bool sep = dlen > 0 && dest[dlen - 1] != ':' && dest[dlen - 1] != '/';
    const size_t total = dlen + (sep ? 1 : 0) + flen;
    if (total + 1 > size)
        return false;
    if (sep)
        dest[dlen] = '/';
    memcpy(dest + dlen + (sep ? 1 : 0), file, flen + 1);
    return true;
}
