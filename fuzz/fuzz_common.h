// Shared by the fuzz targets: each writes its input to a file and runs the real reader on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "panel/error.h"

// The readers print their diagnostics; keep them out of the fuzzer's output and speed.
inline void quiet_readers()
{
    if (!freopen("/dev/null", "w", stdout))
        return;
    set_error_sink([](const char*) {});
}

// Writes the input to a per-process file and returns its path.
inline const char* input_file(const uint8_t* data, size_t size)
{
    static std::string path = "/tmp/polyskin_fuzz_" + std::to_string(getpid());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return path.c_str();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    return path.c_str();
}
