// Whole-file loading: a file's content in one buffer, a file's length, and opening a file
// for reading only when it is a regular one.
#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length of an open file, or -1; the file is left at its start. A directory or device
// has no length that could be read whole.
long length_of(FILE* file)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

}  // namespace

FILE* open_regular_file(const char* path)
{
    struct stat status;
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    if (stat(path, &status) != 0)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    // Something else may stand at the path by now: opened without waiting, and looked at again.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK served the open alone, so the stream handed out gets ordinary blocking flags. A
    // failing fcntl is ignored.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        // close may change errno, and callers name fdopen's error from it.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

unsigned char* OpenFile(const char* path, long* length)
{
    if (length)
        *length = 0;
    FILE* file = open_regular_file(path);
    if (!file) {
        printf("[STD LOADER] Can't open file %s!\n", path);
        return nullptr;
    }
    // An empty file is refused like an unreadable one, so null does not tell them apart. Only a
    // failed open prints a message.
    const long size = length_of(file);
    if (size <= 0) {
        fclose(file);
        return nullptr;
    }
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size_t(size)));
    if (!buffer) {
        fclose(file);
        return nullptr;
    }
    const size_t got = fread(buffer, 1, size_t(size), file);
    fclose(file);
    // A short read is discarded whole, so *length leaves the 0 set at entry only beside a complete
    // buffer.
    if (got != size_t(size)) {
        free(buffer);
        return nullptr;
    }
    if (length)
        *length = size;
    return buffer;
}

unsigned char* OpenFile(const char* path)
{
    return OpenFile(path, nullptr);
}

long FileLen(const char* path)
{
    FILE* file = open_regular_file(path);
    if (!file)
        return 0;
    const long length = length_of(file);
    fclose(file);
    return length < 0 ? 0 : length;
}

namespace {

// 32 << 20 is 33554432 bytes; a buffer of exactly that size is already mapped.
constexpr size_t kLargeBuffer = size_t(32) << 20;

}  // namespace

FileBytes::~FileBytes()
{
    release();
}

void FileBytes::release()
{
    // munmap needs the length that was mapped, which is capacity_; size_ can be smaller after a
    // short read.
    if (mapped_)
        munmap(data_, capacity_);
    else
        free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

bool FileBytes::allocate(size_t bytes)
{
    release();
    if (bytes >= kLargeBuffer) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return false;
        // Only a hint: when it is refused the mapping works with ordinary pages, so the result is
        // not checked.
        madvise(p, bytes, MADV_HUGEPAGE);
        data_ = static_cast<unsigned char*>(p);
        mapped_ = true;
    } else {
        // malloc(0) may return null, which would look like a failure, so an empty file gets one
        // byte while capacity_ stays 0.
        data_ = static_cast<unsigned char*>(malloc(bytes ? bytes : 1));
        if (!data_)
            return false;
    }
    capacity_ = bytes;
    return true;
}

bool FileBytes::read(const char* path, size_t limit)
{
    release();
    file_size_ = 0;
    path_ = path ? path : "";
    FILE* file = open_regular_file(path);
    if (!file)
        return false;
    const long length = length_of(file);
    if (length < 0) {
        fclose(file);
        errno = EINVAL;
        return false;
    }
    file_size_ = static_cast<uint64_t>(length);
    // A 100-byte file read with limit 16 gives want 16 while file_size_ stays 100, which is how
    // read_rest knows that bytes remain.
    const size_t want = file_size_ < limit ? static_cast<size_t>(file_size_) : limit;
    if (!allocate(want)) {
        fclose(file);
        errno = ENOMEM;
        return false;
    }
    // A file that shrinks meanwhile is taken as far as it goes.
    size_ = want ? fread(data_, 1, want, file) : 0;
    const bool failed = ferror(file) != 0;
    // Taken before fclose and release can change errno; EIO fills in when no error was recorded.
    const int error = errno;
    fclose(file);
    if (failed) {
        release();
        errno = error ? error : EIO;
        return false;
    }
    // The file ended early, so its recorded length drops to what was read and read_rest finds
    // nothing left to do.
    if (size_ < want)
        file_size_ = size_;
    return true;
}

bool FileBytes::read_rest()
{
    if (size_ >= file_size_)
        return true;
    // read assigns path_ while still using its argument, so it gets a copy. It starts again from
    // the first byte, replacing the buffer.
    const std::string path = path_;
    return read(path.c_str());
}
