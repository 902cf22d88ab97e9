// Whole-file loading: a file's content in one buffer, and a file's length.
#include "whole_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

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

unsigned char* OpenFile(const char* path, long* length)
{
    if (length)
        *length = 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        printf("[STD LOADER] Can't open file %s!\n", path);
        return nullptr;
    }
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
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    const long length = length_of(file);
    fclose(file);
    return length < 0 ? 0 : length;
}
