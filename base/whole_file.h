// Whole-file loading: a file's content in one buffer, a file's length, and the one way every
// reader of files opens them.
#pragma once

#include <cstdio>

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
