// Writing a file so that a failed save never destroys the file it replaces.
#pragma once

#include <cstdio>
#include <string>

// An output stream to a temporary file beside the target. Writes into it never fail from the
// caller's side; a failure is remembered, and commit() then leaves the old target untouched.
// The temporary file is removed unless commit() succeeds. A target the user may not write, or
// one that is not a regular file (a FIFO, a device, a directory), is refused: stream() is null.
// A symbolic link is written through to the file it points to.
class SafeFile {
public:
    explicit SafeFile(const char* target_path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // The stream to write to, or null when the temporary file could not be created.
    FILE* stream() const { return stream_; }
    // Flushes and closes the stream and renames the temporary file over the target (a target
    // with other hard links is overwritten in place, so that every link sees the new data).
    // Returns true only when every write, the fsync, the close and the rename succeeded.
    bool commit();

    // Why the save failed (the system's error text, or "not a regular file", "the file is
    // read-only"); empty while nothing failed.
    const std::string& reason() const { return reason_; }
    // The file that is written: the target, or where a symbolic link target points.
    const std::string& path() const { return target_; }
    // The path and the reason together, for the message box's detail.
    std::string failure_detail() const;

    // Used by the stream's callbacks.
    int fd = -1;
    bool failed = false;
    int error_number = 0;

private:
    void fail(const std::string& why);
    bool write_out();

    std::string target_;
    std::string temp_;
    std::string reason_;
    bool in_place_ = false;
    FILE* stream_ = nullptr;
    bool recorded_ = false;
};

// What the last save through a SafeFile came to: its number (it grows with every save that
// committed or gave up), whether the file was written, and the path written. A save command
// compares the number before and after a writer ran to learn whether the writer saved.
struct SafeSaveRecord {
    unsigned long sequence = 0;
    bool written = false;
    std::string path;
};
const SafeSaveRecord& last_safe_save();
