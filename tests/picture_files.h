// Small builders for the picture reader tests: temporary files, Sun Raster files, JPEGs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

using Bytes = std::vector<uint8_t>;


inline void put_big_endian(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// The fields of a Sun Raster header, standard type and no colour map unless set.
struct SunRasterHeader {
    uint32_t magic = 0x59A66A95;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t depth = 24;
    uint32_t length = 0;
    uint32_t type = 1;
    uint32_t map_type = 0;
    uint32_t map_length = 0;
};

// A Sun Raster file: the 32-byte header, then `rest` (colour map and pixel data) as given.
inline Bytes sun_raster(const SunRasterHeader& header, const Bytes& rest)
{
    Bytes out;
    put_big_endian(out, header.magic);
    put_big_endian(out, uint32_t(header.width));
    put_big_endian(out, uint32_t(header.height));
    put_big_endian(out, header.depth);
    put_big_endian(out, header.length ? header.length : uint32_t(rest.size() - header.map_length));
    put_big_endian(out, header.type);
    put_big_endian(out, header.map_type);
    put_big_endian(out, header.map_length);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

inline Bytes prefix(const Bytes& bytes, size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
}
