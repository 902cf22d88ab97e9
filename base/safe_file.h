// Writing a file so that a failed save never destroys the file it replaces.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

// An output stream to a temporary file beside the target. Writes into it never fail from the
// caller's side; a failure is remembered, and commit() then leaves the old target untouched.
// The temporary file is removed unless commit() succeeds, and also when the program is ended
// by SIGTERM or SIGHUP while it exists; one left by a program that was killed outright is
// removed by a later save into the same folder. A target the user may not write, or one that
// is not a regular file (a FIFO, a device, a directory), is refused: stream() is null.
// A symbolic link is written through to the file it points to.
class SafeFile {
public:
    explicit SafeFile(const char* target_path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // The stream to write to, or null when the temporary file could not be created.
    FILE* stream() const { return stream_; }
    // Flushes, syncs and closes the temporary file and renames it over the target. A target
    // with other names (hard links) is replaced the same way: only this name gets the new
    // data, the others keep the old file, which the status line then says (see note()).
    // Returns true only when every write, the fsync, the close and the rename succeeded.
    bool commit();

    // Why the save failed (the system's error text, or "not a regular file", "the file is
    // read-only"); empty while nothing failed.
    const std::string& reason() const { return reason_; }
    // The file that is written: the target, or where a symbolic link target points.
    const std::string& path() const { return target_; }
    // The path and the reason together, for the message box's detail.
    std::string failure_detail() const;
    // After a commit that replaced a file with other names: "PATH: the file's other names
    // (N hard links) keep the old content", as shown on the status line; empty otherwise.
    const std::string& note() const { return note_; }

    // Used by the stream's callbacks.
    int fd = -1;
    bool failed = false;
    int error_number = 0;

private:
    void fail(const std::string& why);
    bool write_out();
    void forget_temp(bool remove);

    std::string target_;
    std::string temp_;
    std::string reason_;
    std::string note_;
    unsigned long old_links_ = 0;
    int pending_slot_ = -1;
    FILE* stream_ = nullptr;
};

// The system calls a save writes and syncs its temporary file with. Tests put their own in
// place to play a full disk or a failing device; null restores the system's.
struct SafeFileCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
};
void set_safe_file_calls(const SafeFileCalls* calls);
