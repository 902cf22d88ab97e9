// Shared by the fuzz targets: each writes its input to a file and runs the real reader on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/error.h"

// The readers print their diagnostics on standard output and libjpeg on the error output,
// which is also where libFuzzer and the sanitizers report. Called from LLVMFuzzerInitialize,
// this puts -close_fd_mask=3 first among the flags: libFuzzer then reports on a copy of the
// error output and discards what the readers print. A -close_fd_mask given on the command
// line comes later and wins (0 shows the readers' messages when replaying an input).
inline void quiet_readers(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char flag[] = "-close_fd_mask=3";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), flag);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    set_error_sink([](const char*) {});
}

// Where the input file lives: memory-backed when the system has it, because rewriting a
// truncated file on a disk file system flushes it on every close, which costs about a
// millisecond an input. POLYSKIN_FUZZ_DIR overrides.
inline std::string input_dir()
{
    if (const char* dir = getenv("POLYSKIN_FUZZ_DIR"))
        return dir;
    struct stat st;
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

// The input written to a per-process file for the length of one run; removed afterwards,
// since libFuzzer ends the process without running exit handlers.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size)
        : path_(input_dir() + "/polyskin_fuzz_" + std::to_string(getpid()))
    {
        if (FILE* f = fopen(path_.c_str(), "wb")) {
            if (size)
                fwrite(data, 1, size, f);
            fclose(f);
        }
    }
    ~InputFile() { unlink(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
