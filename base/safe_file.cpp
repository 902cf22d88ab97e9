#include "safe_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (file->fd >= 0 && close(file->fd) != 0)
        file->failed = true;
    file->fd = -1;
    return 0;
}

SafeFile::SafeFile(const char* target_path) : target_(target_path ? target_path : "")
{
    if (target_.empty())
        return;
    std::string pattern = target_ + ".XXXXXX";
    std::string buf = pattern;
    fd = mkstemp(buf.data());
    if (fd < 0)
        return;
    temp_ = buf;
    // A replaced file keeps its permissions; a new one gets those an ordinary new file would get.
    struct stat old_file;
    if (stat(target_.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode))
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
}

bool SafeFile::commit()
{
    if (!stream_)
        return false;
    if (fflush(stream_) != 0)
        failed = true;
    if (!failed && fd >= 0 && fsync(fd) != 0)
        failed = true;
    fclose(stream_);
    stream_ = nullptr;
    if (failed)
        return false;
    if (rename(temp_.c_str(), target_.c_str()) != 0)
        return false;
    temp_.clear();
    return true;
}
