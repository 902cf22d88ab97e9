// Builds large PNG files of one colour quickly, for the tests of the largest pictures: every
// row after the first is stored as its difference from the row above (all zeros), which
// deflate packs at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

namespace png_builder {

inline void put_chunk(FILE* out, const char type[4], const std::vector<uint8_t>& data)
{
    const uint32_t length = uint32_t(data.size());
    const uint8_t length_bytes[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    fwrite(length_bytes, 1, 4, out);
    fwrite(type, 1, 4, out);
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), out);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty())  // a null buffer would start the sum afresh
        crc = crc32(crc, data.data(), uInt(data.size()));
    const uint8_t crc_bytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    fwrite(crc_bytes, 1, 4, out);
}

}  // namespace png_builder

// Writes an 8-bit RGB PNG of width x height pixels of one colour, the last pixel of the last
// row set to `last` instead. Returns false when the file cannot be written.
inline bool write_flat_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t colour[3],
                           const uint8_t last[3])
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fwrite(signature, 1, 8, out);
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(uint8_t(value >> shift));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
    png_builder::put_chunk(out, "IHDR", header);

    z_stream z{};
    deflateInit(&z, 1);
    std::vector<uint8_t> row(1 + size_t(width) * 3), packed(1 << 20);
    const auto pack = [&](std::vector<uint8_t>& input, int flush) {
        z.next_in = input.data();
        z.avail_in = uInt(input.size());
        do {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            deflate(&z, flush);
            const size_t made = packed.size() - z.avail_out;
            if (made > 0)
                png_builder::put_chunk(out, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + std::ptrdiff_t(made)));
        } while (z.avail_out == 0);
    };
    for (uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        if (y == 0) {
            row[0] = 0;  // stored as it is
            for (uint32_t x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    row[1 + x * 3 + c] = colour[c];
        } else {
            row[0] = 2;  // the difference from the row above
            if (y + 1 == height)
                for (int c = 0; c < 3; ++c)
                    row[1 + (width - 1) * 3 + c] = uint8_t(last[c] - colour[c]);
        }
        pack(row, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&z);
    png_builder::put_chunk(out, "IEND", {});
    return fclose(out) == 0;
}
