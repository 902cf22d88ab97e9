// The variable-length index form of LWO2: indices below 0xFF00 take two bytes, larger ones
// four bytes whose first byte is 0xFF and whose other three hold the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mesh.h"

// The smallest index that needs the four-byte form, and the largest the form can hold.
constexpr uint32_t vx_long_from = 0xFF00;
constexpr uint32_t vx_max = 0x00FFFFFF;

// Reads the index at p into value and returns the bytes it takes, or 0 when it does not end
// before end.
inline size_t read_vx(const unsigned char* p, const unsigned char* end, uint32_t& value)
{
    if (end - p < 2)
        return 0;
    if (p[0] != 0xFF) {
        value = GetWord(p);
        return 2;
    }
    if (end - p < 4)
        return 0;
    value = GetLong(p) & vx_max;
    return 4;
}

// The bytes the index takes in the file.
inline uint32_t vx_size(uint32_t value)
{
    return value < vx_long_from ? 2 : 4;
}

// Writes the index (at most vx_max) in its variable-length form.
inline void write_vx(FILE* f, uint32_t value)
{
    if (value < vx_long_from)
        WriteWORD(f, static_cast<long>(value));
    else
        WriteLONG(f, static_cast<long>(0xFF000000u | value));
}
