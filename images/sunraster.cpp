// Sun Raster pictures of 24 and 32 bits per pixel: standard, run-length encoded and RGB order.
#include "images.h"

#include "base/big_endian.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t w = 640, h = 480, d = 16;

namespace {

constexpr uint32_t kSunRasterMagic = 0x59A66A95;
constexpr long kHeaderSize = 32;

// Picture types of the header's type field that change how the pixels are stored.
constexpr uint32_t kTypeByteEncoded = 2;  // run-length encoded with the 0x80 escape
constexpr uint32_t kTypeRgb = 3;          // red, green, blue instead of blue, green, red

constexpr uint8_t kRunEscape = 0x80;

// The buffer size must fit an int as well, because the upload and the callers compute
// w * h * d in int.
constexpr uint64_t kMaxPictureBytes = INT32_MAX;

void fail_after_size(FILE* file, unsigned char* buffer)
{
    printf("Error at read texture");
    fclose(file);
    free(buffer);
    w = h = d = 0;
}

// Writes the decoded byte stream of the file's rows into the buffer, dropping the padding
// byte that ends each row of odd byte length.
struct RowSink {
    unsigned char* out;
    uint64_t row_in_file;    // bytes per row in the file, padding included
    uint64_t row_in_buffer;  // bytes per row in the buffer
    uint64_t remaining;      // bytes of the file's rows still expected
    uint64_t column = 0;     // position within the current row of the file
    uint64_t stored = 0;

    bool full() const { return remaining == 0; }
    void put_one(unsigned char byte)
    {
        if (column < row_in_buffer)
            out[stored++] = byte;
        if (++column == row_in_file)
            column = 0;
        --remaining;
    }
    // Puts count copies of byte, cut at the end of the picture.
    void put(unsigned char byte, uint64_t count = 1)
    {
        if (count > remaining)
            count = remaining;
        remaining -= count;
        while (count > 0) {
            const uint64_t span = count < row_in_file - column ? count : row_in_file - column;
            if (column < row_in_buffer) {
                const uint64_t kept = span < row_in_buffer - column ? span : row_in_buffer - column;
                memset(out + stored, byte, kept);
                stored += kept;
            }
            column += span;
            if (column == row_in_file)
                column = 0;
            count -= span;
        }
    }
};

// Reads the rows stored as they are. False when the file ends early.
bool read_plain_rows(FILE* file, unsigned char* buffer, uint64_t row_in_file, uint64_t row_in_buffer,
                     int32_t rows)
{
    if (row_in_file == row_in_buffer)
        return fread(buffer, 1, row_in_buffer * rows, file) == row_in_buffer * rows;
    for (int32_t y = 0; y < rows; ++y) {
        if (fread(buffer + row_in_buffer * y, 1, row_in_buffer, file) != row_in_buffer)
            return false;
        // The last row's padding byte may be missing; nothing after it is read.
        if (y + 1 < rows && getc(file) == EOF)
            return false;
    }
    return true;
}

// Reads a file byte by byte from a buffer of its own.
class ByteReader {
public:
    explicit ByteReader(FILE* file) : file_(file) {}
    // The next byte, or -1 at the end of the file.
    int next()
    {
        if (at_ == end_) {
            end_ = fread(chunk_, 1, sizeof chunk_, file_);
            at_ = 0;
            if (end_ == 0)
                return -1;
        }
        return chunk_[at_++];
    }

private:
    FILE* file_;
    unsigned char chunk_[1 << 16];
    size_t at_ = 0, end_ = 0;
};

// Decodes run-length encoded rows: 0x80 0 is one 0x80, 0x80 n v is n + 1 copies of v,
// any other byte stands for itself. False when the file ends before the picture is full.
bool read_encoded_rows(FILE* file, RowSink& sink)
{
    ByteReader in(file);
    while (!sink.full()) {
        const int byte = in.next();
        if (byte < 0)
            return false;
        if (byte != kRunEscape) {
            sink.put_one(uint8_t(byte));
            continue;
        }
        const int count = in.next();
        if (count < 0)
            return false;
        if (count == 0) {
            sink.put_one(kRunEscape);
            continue;
        }
        const int value = in.next();
        if (value < 0)
            return false;
        sink.put(uint8_t(value), uint64_t(count) + 1);
    }
    return true;
}

// Turns the file's pixel order into red, green, blue (, extra).
void reorder_pixels(unsigned char* buffer, uint64_t pixels, int32_t bytes, bool rgb_order)
{
    for (uint64_t i = 0; i < pixels; ++i) {
        unsigned char* p = buffer + i * bytes;
        if (bytes == 4) {
            const unsigned char extra = p[0];
            if (rgb_order) {  // extra, red, green, blue
                p[0] = p[1];
                p[1] = p[2];
                p[2] = p[3];
            } else {  // extra, blue, green, red
                const unsigned char blue = p[1];
                p[0] = p[3];
                p[1] = p[2];
                p[2] = blue;
            }
            p[3] = extra;
        } else if (!rgb_order) {
            const unsigned char blue = p[0];
            p[0] = p[2];
            p[2] = blue;
        }
    }
}

}  // namespace

unsigned char* LoadSunRasterPPC(const char* path, SunRasterVariant variant)
{
    FILE* file = open_regular_file(path);
    if (!file)
        return nullptr;
    return read_sun_raster(file, variant);
}

unsigned char* read_sun_raster(FILE* file, SunRasterVariant variant)
{
    if (!file)
        return nullptr;

    unsigned char header[kHeaderSize];
    if (fread(header, 4, 4, file) != 4) {
        printf("Error reading header!");
        fclose(file);
        return nullptr;
    }
    // The rest of the header is optional for the seek; a short file fails on its pixels.
    const size_t rest = fread(header + 16, 1, kHeaderSize - 16, file);
    if (fseek(file, kHeaderSize, SEEK_SET) != 0) {
        printf("Error while reading begin file!");
        fclose(file);
        return nullptr;
    }
    if (GetLong(header) != kSunRasterMagic) {
        if (variant == SunRasterVariant::Viewer)
            printf("This is not picture SunRaster!");
        fclose(file);
        return nullptr;
    }
    const int32_t width = int32_t(GetLong(header + 4));
    const int32_t height = int32_t(GetLong(header + 8));
    const uint32_t depth = GetLong(header + 12);
    if (depth != 24 && depth != 32) {
        printf("Depth of picture is not supported!");
        fclose(file);
        return nullptr;
    }
    const int32_t bytes = int32_t(depth / 8);
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * bytes > kMaxPictureBytes) {
        printf("Size of picture is not supported!");
        fclose(file);
        return nullptr;
    }
    const bool full_header = rest == size_t(kHeaderSize - 16);
    const uint32_t type = full_header ? GetLong(header + 20) : 0;
    const uint64_t map_length = full_header ? GetLong(header + 28) : 0;

    w = width;
    h = height;
    d = bytes;

    const uint64_t row_in_buffer = uint64_t(width) * bytes;
    const uint64_t row_in_file = row_in_buffer + (row_in_buffer & 1);  // rows are padded to 16 bits
    const uint64_t picture_bytes = row_in_buffer * height;
    const uint64_t data_start = kHeaderSize + map_length;

    // Refuse what the file cannot hold before allocating, so a lying header costs nothing.
    // Encoded data turns every 3 bytes into at most 256.
    long file_length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        file_length = ftell(file);
    const uint64_t file_rows = row_in_file * (height - 1) + row_in_buffer;
    const uint64_t least_data = type == kTypeByteEncoded ? file_rows * 3 / 256 : file_rows;
    if (file_length < 0 || uint64_t(file_length) < data_start ||
        uint64_t(file_length) - data_start < least_data ||
        fseek(file, long(data_start), SEEK_SET) != 0) {
        fail_after_size(file, nullptr);
        return nullptr;
    }

    unsigned char* buffer = static_cast<unsigned char*>(malloc(picture_bytes));
    if (!buffer) {
        printf("Not enough memory!");
        fclose(file);
        w = h = d = 0;
        return nullptr;
    }

    bool complete;
    if (type == kTypeByteEncoded) {
        RowSink sink{buffer, row_in_file, row_in_buffer, row_in_file * height};
        complete = read_encoded_rows(file, sink);
        // The last row's padding byte may be missing from the encoded stream too.
        if (!complete && sink.stored == picture_bytes)
            complete = true;
    } else {
        complete = read_plain_rows(file, buffer, row_in_file, row_in_buffer, height);
    }
    if (!complete) {
        fail_after_size(file, buffer);
        return nullptr;
    }
    fclose(file);

    reorder_pixels(buffer, uint64_t(width) * height, bytes, type == kTypeRgb);
    return buffer;
}
