// The limits that keep a JPEG file from costing more memory or time than a real picture of
// its size: applied by the JPEG layer while libjpeg reads, and by a walk over the file's
// markers before a JPEG file is handed to the system's picture decoders.
#include "images.h"

#include <cstdio>
#include <cstring>

namespace {

// A Huffman-coded file spends at least one bit on each 8 x 8 block of a component (its DC
// difference), so it cannot describe more than 512 pixels a byte. A picture cut short still
// decodes as long as its size stays within what the bytes that remain could hold.
// Arithmetic coding has no such floor: it describes a picture of one colour of the largest
// size allowed in about 130 bytes, so arithmetic-coded files are held to the pixel limit and
// to the limits on their scans only.
constexpr uint64_t kMaxHuffmanPixelsPerByte = 512;

// Each scan of a progressive picture goes over the blocks of its components again, and a scan
// header takes a few bytes: a file of little more than scans would keep the decoder busy for
// minutes. Encoders write about ten scans, which go over the picture's blocks about six times;
// more than 500 scans, or more than 16 passes over the blocks, is refused. The first million
// block visits are free, so that small pictures meet the limit on scans only.
constexpr int kMaxJpegScans = 500;
constexpr uint64_t kMaxJpegPasses = 16;
constexpr uint64_t kFreeBlockVisits = uint64_t(1) << 20;

uint32_t big_endian_16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// One component of a frame: its identifier and the number of 8 x 8 blocks it has.
struct FrameComponent {
    int id;
    uint64_t blocks;
};

}  // namespace

bool jpeg_size_allowed(uint32_t width, uint32_t height, bool arithmetic, long file_length)
{
    const uint64_t pixels = uint64_t(width) * height;
    if (pixels > kMaxPicturePixels) {
        printf("JPEG picture %ux%u is too large!\n", width, height);
        return false;
    }
    const uint64_t bytes = file_length > 0 ? uint64_t(file_length) : 0;
    if (!arithmetic && pixels > kMaxHuffmanPixelsPerByte * bytes) {
        printf("JPEG picture %ux%u is too large for a file of %ld bytes!\n", width, height, file_length);
        return false;
    }
    return true;
}

bool jpeg_scans_allowed(int scans, uint64_t block_visits, uint64_t blocks)
{
    if (scans > kMaxJpegScans) {
        printf("JPEG picture has more than %d scans!\n", kMaxJpegScans);
        return false;
    }
    const uint64_t allowed = kMaxJpegPasses * blocks > kFreeBlockVisits ? kMaxJpegPasses * blocks : kFreeBlockVisits;
    if (block_visits > allowed) {
        printf("JPEG picture has too many scans for its size!\n");
        return false;
    }
    return true;
}

// Reads the markers as libjpeg does: anything up to a 0xFF is skipped (the entropy-coded data
// of a scan among it), fill bytes 0xFF are skipped, and 0xFF 0x00 is a data byte. A file that
// libjpeg itself would refuse (a broken segment, a second frame) is left to the decoder.
bool jpeg_data_within_limits(const unsigned char* data, size_t length)
{
    if (length < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return true;
    FrameComponent components[256];
    int component_count = 0;
    bool have_frame = false;
    uint64_t blocks = 0, block_visits = 0;
    int scans = 0;
    size_t at = 2;
    for (;;) {
        const void* next = at < length ? memchr(data + at, 0xFF, length - at) : nullptr;
        if (!next)
            return true;  // the data ends: libjpeg reads an end of image here
        at = size_t(static_cast<const unsigned char*>(next) - data);
        while (at < length && data[at] == 0xFF)
            ++at;
        if (at >= length)
            return true;
        const unsigned char code = data[at++];
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            continue;  // a data byte, or a marker without a segment
        if (code == 0xD9)
            return true;  // end of image
        if (length - at < 2)
            return true;
        const uint32_t segment_length = big_endian_16(data + at);
        if (segment_length < 2 || segment_length > length - at)
            return true;
        const unsigned char* segment = data + at + 2;
        const uint32_t n = segment_length - 2;
        at += segment_length;

        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            if (have_frame || n < 6)
                return true;
            const uint32_t height = big_endian_16(segment + 1), width = big_endian_16(segment + 3);
            component_count = segment[5];
            if (height == 0 || width == 0 || component_count == 0 || n < 6 + 3u * component_count)
                return true;
            // Frames C9 to CF are arithmetic-coded.
            if (!jpeg_size_allowed(width, height, code >= 0xC9, long(length)))
                return false;
            int max_h = 1, max_v = 1;
            for (int i = 0; i < component_count; ++i) {
                const unsigned char sampling = segment[6 + 3 * i + 1];
                max_h = (sampling >> 4) > max_h ? (sampling >> 4) : max_h;
                max_v = (sampling & 15) > max_v ? (sampling & 15) : max_v;
            }
            for (int i = 0; i < component_count; ++i) {
                const unsigned char* c = segment + 6 + 3 * i;
                const uint64_t h = c[1] >> 4, v = c[1] & 15;
                const uint64_t across = (width * h + max_h * 8 - 1) / (max_h * 8);
                const uint64_t down = (height * v + max_v * 8 - 1) / (max_v * 8);
                components[i] = {c[0], across * down};
                blocks += across * down;
            }
            have_frame = true;
        } else if (code == 0xDA && have_frame && n >= 1) {
            ++scans;
            const int in_scan = segment[0];
            for (int k = 0; k < in_scan && 1u + 2u * k < n; ++k)
                for (int i = 0; i < component_count; ++i)
                    if (components[i].id == segment[1 + 2 * k]) {
                        block_visits += components[i].blocks;
                        break;
                    }
            if (!jpeg_scans_allowed(scans, block_visits, blocks))
                return false;
        }
    }
}
