// Big-endian fields: reading them from a file image and writing them to a stream.
#pragma once

#include <cstdint>
#include <cstdio>

// The 4 bytes at p, most significant first.
uint32_t GetLong(const unsigned char* p);
// The 2 bytes at p, most significant first, as 0..65535.
uint32_t GetWord(const unsigned char* p);
// The IEEE-754 single whose bit pattern GetLong reads at p.
float GetFloat(const unsigned char* p);
// Each writes one item of 2 or 4 bytes, most significant first. Returns 1 when written and 0
// when not; the stream stays open either way (its error indicator tells the caller).
int WriteWORD(FILE* f, long value);
int WriteLONG(FILE* f, long value);
int WriteFLOAT(FILE* f, float value);
