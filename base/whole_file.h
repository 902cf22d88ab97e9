// Whole-file loading: a file's content in one buffer, a file's length, and the one way every
// reader of files opens them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Opens path for reading in binary mode when it names a regular file (a symbolic link is
// followed). Anything else, a directory, a FIFO, a device or a socket, is refused before it is
// opened, so that a FIFO without a writer cannot block the program and no device is touched.
// Returns the stream, or null with errno set (EINVAL for what is not a regular file).
FILE* open_regular_file(const char* path);

// The whole file in a new malloc'ed buffer, or null (message when it cannot be opened).
unsigned char* OpenFile(const char* path);
// The same, also storing the buffer's length in *length (0 on failure); the length comes
// from the same opening as the content, so the two always agree.
unsigned char* OpenFile(const char* path, long* length);
// The file's length in bytes, or 0 when it cannot be opened.
long FileLen(const char* path);

// A file's bytes in memory, read through open_regular_file. Contents larger than malloc keeps
// in its heap (32 MiB) go into memory of their own in huge pages where the system gives them:
// such a buffer is fresh memory, and for a file of tens of megabytes the page faults of 4 KiB
// pages would cost more than the reading.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Reads the first limit bytes of the regular file at path (the whole file when it is
    // shorter), replacing what was held. Returns false with errno set when the file cannot be
    // opened, is not a regular file, or cannot be read; nothing is held then.
    bool read(const char* path, size_t limit = SIZE_MAX);
    // Reads the rest of the file that the last read stopped short of. Returns false with errno
    // set, and holds nothing, when the file can no longer be read whole.
    bool read_rest();

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    // The file's length when it was read: more than size() after a read with a limit.
    uint64_t file_size() const { return file_size_; }
    const char* path() const { return path_.c_str(); }

private:
    void release();
    bool allocate(size_t bytes);

    unsigned char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    uint64_t file_size_ = 0;
    bool mapped_ = false;
    std::string path_;
};
