// Big-endian fields: reading them from a file image and writing them to a stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// The readers are inline: the object readers call them for every field of files of
// millions of fields.

// The 4 bytes at p, most significant first.
inline uint32_t GetLong(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// The 2 bytes at p, most significant first, as 0..65535.
inline uint32_t GetWord(const unsigned char* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}
// The IEEE-754 single whose bit pattern GetLong reads at p.
inline float GetFloat(const unsigned char* p)
{
    const uint32_t bits = GetLong(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// Each writes one item of 2 or 4 bytes, most significant first. Returns 1 when written and 0
// when not; the stream stays open either way (its error indicator tells the caller).
int WriteWORD(FILE* f, long value);
int WriteLONG(FILE* f, long value);
int WriteFLOAT(FILE* f, float value);
