// Writing a file so that a failed save never destroys the file it replaces.
#pragma once

#include <cstdio>
#include <string>

// An output stream to a temporary file beside the target. Writes into it never fail from the
// caller's side; a failure is remembered, and commit() then leaves the old target untouched.
// The temporary file is removed unless commit() succeeds.
class SafeFile {
public:
    explicit SafeFile(const char* target_path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // The stream to write to, or null when the temporary file could not be created.
    FILE* stream() const { return stream_; }
    // Flushes and closes the stream and renames the temporary file over the target.
    // Returns true only when every write, the close and the rename succeeded.
    bool commit();

    // Used by the stream's callbacks.
    int fd = -1;
    bool failed = false;

private:
    std::string target_;
    std::string temp_;
    FILE* stream_ = nullptr;
};
