// Whether a picture file holds all the data its header announces, for the formats whose
// decoders in Qt hand back a picture from a file cut short: a BMP reader that stops at the
// end of the data leaves the rows it never reached as the memory held them, a GIF reader
// leaves them blank.
#include "images.h"

#include <cstdint>

namespace {

uint32_t little_endian_16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t little_endian_32(const unsigned char* p)
{
    return little_endian_16(p) | little_endian_16(p + 2) << 16;
}

// BMP compression methods.
constexpr uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3, kBmpAlphaBitfields = 6;
constexpr size_t kBmpFileHeader = 14;

// Walks a run-length encoded BMP stream: it must reach its end-of-bitmap code, or the end of
// the last row, before the data ends.
bool bmp_runs_complete(const unsigned char* data, size_t length, size_t at, uint64_t rows, bool rle4)
{
    uint64_t row = 0;
    while (row < rows) {
        if (length - at < 2)
            return false;
        const unsigned char count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0)
            continue;  // a run of count pixels
        if (value == 0) {
            ++row;  // end of the row
        } else if (value == 1) {
            return true;  // end of the picture
        } else if (value == 2) {
            if (length - at < 2)
                return false;
            row += data[at + 1];  // a jump of dx, dy pixels
            at += 2;
        } else {
            // value pixels stored as they are, padded to an even number of bytes
            uint64_t bytes = rle4 ? (uint64_t(value) + 1) / 2 : value;
            bytes += bytes & 1;
            if (length - at < bytes)
                return false;
            at += size_t(bytes);
        }
    }
    return true;
}

bool bmp_complete(const unsigned char* data, size_t length)
{
    if (length < kBmpFileHeader + 4)
        return false;
    const uint32_t offset = little_endian_32(data + 10);
    const uint32_t info_size = little_endian_32(data + kBmpFileHeader);
    const unsigned char* info = data + kBmpFileHeader;
    int64_t width, height;
    uint32_t bits, compression;
    if (info_size == 12) {  // the OS/2 header of 16-bit fields
        if (length < kBmpFileHeader + 12)
            return false;
        width = little_endian_16(info + 4);
        height = little_endian_16(info + 6);
        bits = little_endian_16(info + 10);
        compression = kBmpRgb;
    } else {
        if (info_size < 20 || length < kBmpFileHeader + 20)
            return false;
        width = int32_t(little_endian_32(info + 4));
        height = int32_t(little_endian_32(info + 8));  // negative: rows stored top first
        bits = little_endian_16(info + 14);
        compression = little_endian_32(info + 16);
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || height <= 0)
        return true;  // nothing to decode; the reader refuses it itself
    // The pixels start where the header says, or right after the headers when it says 0.
    const uint64_t start = offset ? offset : kBmpFileHeader + info_size;
    if (start > length)
        return false;
    if (compression == kBmpRgb || compression == kBmpBitfields || compression == kBmpAlphaBitfields) {
        // Every row is padded to a multiple of 4 bytes, the last one too.
        const uint64_t row = (uint64_t(width) * bits + 31) / 32 * 4;
        return uint64_t(length) - start >= row * uint64_t(height);
    }
    if (compression == kBmpRle8 || compression == kBmpRle4)
        return bmp_runs_complete(data, length, size_t(start), uint64_t(height), compression == kBmpRle4);
    return true;  // kinds the reader does not decode
}

// Skips a chain of GIF data sub-blocks (a length byte, then that many bytes) up to and
// including the empty one that ends it. False when the data ends first.
bool gif_skip_blocks(const unsigned char* data, size_t length, size_t& at)
{
    for (;;) {
        if (at >= length)
            return false;
        const size_t size = data[at++];
        if (size == 0)
            return true;
        if (length - at < size)
            return false;
        at += size;
    }
}

// The first picture of a GIF must be there whole: its descriptor, colour table and every
// block of its compressed data.
bool gif_complete(const unsigned char* data, size_t length)
{
    if (length < 13)
        return false;
    size_t at = 13;
    if (data[10] & 0x80)
        at += size_t(3) << ((data[10] & 7) + 1);  // the global colour table
    for (;;) {
        if (at >= length)
            return false;
        const unsigned char block = data[at++];
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            if (at >= length)
                return false;
            ++at;
            if (!gif_skip_blocks(data, length, at))
                return false;
        } else if (block == 0x2C) {  // the picture
            if (length - at < 9)
                return false;
            const unsigned char flags = data[at + 8];
            at += 9;
            if (flags & 0x80)
                at += size_t(3) << ((flags & 7) + 1);  // its own colour table
            if (at >= length)
                return false;
            ++at;  // the smallest code size
            return gif_skip_blocks(data, length, at);
        } else {
            return true;  // the end, or something the reader refuses itself
        }
    }
}

}  // namespace

bool picture_data_complete(const unsigned char* data, size_t length)
{
    if (length >= 2 && data[0] == 'B' && data[1] == 'M')
        return bmp_complete(data, length);
    if (length >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8')
        return gif_complete(data, length);
    return true;
}
