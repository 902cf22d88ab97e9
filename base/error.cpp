#include "error.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

static ErrorSink current_sink = nullptr;
static ErrorDetailSink detail_sink = nullptr;
static StatusSink status_sink = nullptr;
static std::string status_text;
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

void Status(const std::string& text)
{
    status_text = text;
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

std::string progdir_path(const char* name)
{
    static const char prefix[] = "PROGDIR:";
    if (!name)
        return {};
    if (strncmp(name, prefix, sizeof prefix - 1) != 0)
        return name;
    if (progdir.empty())
        set_progdir_from(nullptr);
    std::filesystem::path p(progdir);
    p /= name + sizeof prefix - 1;
    return p.string();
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
