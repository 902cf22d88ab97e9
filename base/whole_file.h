// Whole-file loading: a file's content in one buffer, and a file's length.
#pragma once

// The whole file in a new malloc'ed buffer, or null (message when it cannot be opened).
unsigned char* OpenFile(const char* path);
// The same, also storing the buffer's length in *length (0 on failure); the length comes
// from the same opening as the content, so the two always agree.
unsigned char* OpenFile(const char* path, long* length);
// The file's length in bytes, or 0 when it cannot be opened.
long FileLen(const char* path);
