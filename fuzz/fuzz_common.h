// Shared by the fuzz targets: each hands its input's bytes to the real reader.
#pragma once

#include <cstdint>
#include <cstdio>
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
