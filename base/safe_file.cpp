#include "safe_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static SafeSaveRecord last_save;

const SafeSaveRecord& last_safe_save()
{
    return last_save;
}

static void record_save(const std::string& path, bool written)
{
    ++last_save.sequence;
    last_save.written = written;
    last_save.path = path;
}

static ssize_t cookie_write(void* cookie, const char* buf, size_t size)
{
    auto* file = static_cast<SafeFile*>(cookie);
    size_t done = 0;
    while (!file->failed && done < size) {
        const ssize_t n = write(file->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            file->failed = true;
            file->error_number = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Report success to the stream either way, so that the stream stays usable; commit() looks
    // at the remembered failure.
    return static_cast<ssize_t>(size);
}

static int cookie_close(void* cookie)
{
    auto* file = static_cast<SafeFile*>(cookie);
    if (file->fd >= 0 && close(file->fd) != 0) {
        file->failed = true;
        file->error_number = errno;
    }
    file->fd = -1;
    return 0;
}

// Where a symbolic link leads, made absolute against the link's folder; path itself when it
// is no link.
static std::string through_links(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path p = path;
    std::error_code ec;
    // A chain of links ends within a few steps; a loop is left to open() to refuse.
    for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++i) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

void SafeFile::fail(const std::string& why)
{
    failed = true;
    if (reason_.empty())
        reason_ = why;
}

SafeFile::SafeFile(const char* target_path) : target_(target_path ? target_path : "")
{
    if (target_.empty())
        return;
    target_ = through_links(target_);
    struct stat old_file;
    const bool exists = stat(target_.c_str(), &old_file) == 0;
    if (exists && !S_ISREG(old_file.st_mode)) {
        fail("not a regular file");
        return;
    }
    // Refused as the shell refuses "echo x > file", and a file nobody may write is read-only
    // even for the superuser.
    if (exists && (access(target_.c_str(), W_OK) != 0 || (old_file.st_mode & 0222) == 0)) {
        fail("the file is read-only");
        return;
    }
    in_place_ = exists && old_file.st_nlink > 1;
    // A short name beside the target, so that a target name of up to NAME_MAX bytes still
    // leaves room for it.
    const std::filesystem::path target(target_);
    std::string buf = (target.parent_path() / ".polyskin.XXXXXX").string();
    fd = mkstemp(buf.data());
    if (fd < 0) {
        fail(strerror(errno));
        return;
    }
    temp_ = buf;
    // A replaced file keeps its permissions; a new one gets those an ordinary new file would get.
    if (exists)
        fchmod(fd, old_file.st_mode & 07777);
    else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    cookie_io_functions_t io{};
    io.write = cookie_write;
    io.close = cookie_close;
    stream_ = fopencookie(this, "w", io);
    if (!stream_) {
        fail(strerror(errno));
        close(fd);
        fd = -1;
        unlink(temp_.c_str());
        temp_.clear();
    }
}

SafeFile::~SafeFile()
{
    if (stream_)
        fclose(stream_);
    if (!temp_.empty())
        unlink(temp_.c_str());
    // A writer that gave up without committing has not saved either.
    if (!recorded_ && !target_.empty())
        record_save(target_, false);
}

std::string SafeFile::failure_detail() const
{
    return reason_.empty() ? target_ : target_ + ": " + reason_;
}

// Copies the finished temporary file over the target in place, keeping its inode and so its
// other hard links. Returns 0 or the error number.
static int copy_in_place(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY);
    if (in < 0)
        return errno;
    const int out = open(to.c_str(), O_WRONLY | O_TRUNC);
    if (out < 0) {
        const int e = errno;
        close(in);
        return e;
    }
    int error = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (error)
            break;
    }
    if (!error && fsync(out) != 0)
        error = errno;
    if (close(out) != 0 && !error)
        error = errno;
    close(in);
    return error;
}

bool SafeFile::commit()
{
    recorded_ = true;
    const bool written = write_out();
    record_save(target_, written);
    return written;
}

bool SafeFile::write_out()
{
    if (!stream_)
        return false;
    if (fflush(stream_) != 0)
        failed = true;
    if (!failed && fd >= 0 && fsync(fd) != 0) {
        failed = true;
        error_number = errno;
    }
    fclose(stream_);
    stream_ = nullptr;
    if (failed) {
        fail(strerror(error_number ? error_number : EIO));
        return false;
    }
    if (in_place_) {
        if (const int e = copy_in_place(temp_, target_)) {
            fail(strerror(e));
            return false;
        }
        return true;
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(strerror(errno));
        return false;
    }
    temp_.clear();
    return true;
}
