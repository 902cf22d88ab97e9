#include "images/images.h"
#include "base/error.h"
#include "jpeg_encode.h"
#include "picture_files.h"
#include "png_builder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

std::vector<std::string> shown;
void record(const char* text)
{
    shown.push_back(text);
}

// Collects what goes to the message box for the length of a test.
struct RecordedErrors {
    RecordedErrors()
    {
        shown.clear();
        set_error_sink(record);
    }
    ~RecordedErrors() { set_error_sink(nullptr); }
};

struct Rgb {
    uint8_t r, g, b;
};

const Rgb kPalette[4] = {{200, 10, 20}, {30, 220, 40}, {50, 60, 230}, {250, 250, 5}};

// A 3 x 2 picture of palette indices, 3 pixels a row so rows are not a multiple of 4 bytes.
const uint8_t kIndices[2][3] = {{0, 1, 2}, {3, 2, 1}};

QImage palette_picture()
{
    QImage image(3, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb& c : kPalette)
        table.push_back(qRgb(c.r, c.g, c.b));
    image.setColorTable(table);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, kIndices[y][x]);
    return image;
}

Bytes saved_as(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}

// A GIF with a 4-colour palette (Qt writes none), its LZW codes kept at 3 bits by a clear
// code after every two pixels.
Bytes palette_gif()
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x81, 0, 0};
    for (const Rgb& c : kPalette)
        out.insert(out.end(), {c.r, c.g, c.b});
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0, 2});
    Bytes codes;
    uint32_t bits = 0;
    int count = 0;
    auto put_code = [&](uint32_t code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            codes.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    const uint32_t clear = 4, end = 5;
    int in_run = 0;
    put_code(clear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            if (in_run == 2) {
                put_code(clear);
                in_run = 0;
            }
            put_code(kIndices[y][x]);
            ++in_run;
        }
    put_code(end);
    if (count > 0)
        codes.push_back(uint8_t(bits));
    out.push_back(uint8_t(codes.size()));
    out.insert(out.end(), codes.begin(), codes.end());
    out.insert(out.end(), {0, 0x3B});
    return out;
}

struct Loaded {
    int result = -1;
    Bytes pixels;
    int32_t width = -1, height = -1;
    bool refused = false;
};

Loaded load(const std::string& path)
{
    Loaded got;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(uintptr_t(0x1));
    got.refused = true;
    got.result = LoadDTPictureTRUE24(path.c_str(), &buffer, &got.width, &got.height, &got.refused);
    if (got.result == 0) {
        got.pixels.assign(buffer, buffer + size_t(got.width) * size_t(got.height) * 3);
        free(buffer);
    } else {
        EXPECT_EQ(buffer, reinterpret_cast<unsigned char*>(uintptr_t(0x1))) << "buffer out written on failure";
    }
    return got;
}

Bytes palette_rgb()
{
    Bytes expected;
    for (const auto& row : kIndices)
        for (uint8_t index : row)
            expected.insert(expected.end(), {kPalette[index].r, kPalette[index].g, kPalette[index].b});
    return expected;
}

}  // namespace

TEST(Datatypes, PalettePicturesComeBackInTheirColours)
{
    RecordedErrors errors;
    TempDir dir;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {{"palette.png", saved_as(palette_picture(), "PNG")},
                 {"palette.bmp", saved_as(palette_picture(), "BMP")},
                 {"palette.gif", palette_gif()},
                 // The decoders go by content, not by name.
                 {"palette.dat", saved_as(palette_picture(), "PNG")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d = 16;
        const Loaded got = load(dir.write(c.name, c.file));
        ASSERT_EQ(got.result, 0);
        EXPECT_EQ(got.width, 3);
        EXPECT_EQ(got.height, 2);
        EXPECT_EQ(d, 3);
        EXPECT_EQ(got.pixels, palette_rgb());
    }
    EXPECT_TRUE(shown.empty());
}

TEST(Datatypes, TrueColourAndGreyPicturesBecomeRgb)
{
    RecordedErrors errors;
    TempDir dir;
    QImage colour(3, 2, QImage::Format_ARGB32);
    QImage grey(3, 2, QImage::Format_Grayscale8);
    Bytes colour_rgb, grey_rgb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t r = uint8_t(40 * x + 7), g = uint8_t(100 * y + 3), b = uint8_t(x * y * 50 + 1);
            colour.setPixel(x, y, qRgba(r, g, b, 255));
            colour_rgb.insert(colour_rgb.end(), {r, g, b});
            const uint8_t v = uint8_t(30 + 60 * x + 20 * y);
            grey.setPixel(x, y, qRgb(v, v, v));
            grey_rgb.insert(grey_rgb.end(), {v, v, v});
        }
    const Loaded got_colour = load(dir.write("colour.png", saved_as(colour, "PNG")));
    ASSERT_EQ(got_colour.result, 0);
    EXPECT_EQ(got_colour.pixels, colour_rgb);
    const Loaded got_grey = load(dir.write("grey.png", saved_as(grey, "PNG")));
    ASSERT_EQ(got_grey.result, 0);
    EXPECT_EQ(got_grey.pixels, grey_rgb);
    EXPECT_TRUE(shown.empty());
}

TEST(Datatypes, UnreadableFilesFailWithoutTouchingTheBuffer)
{
    RecordedErrors errors;
    TempDir dir;
    const Bytes png = saved_as(palette_picture(), "PNG");
    const Bytes gif = palette_gif();
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {{"text.txt", {'A', 'S', 'C', 'I', 'I', '\n', '1', '2', '\n'}},
                 {"empty.png", {}},
                 {"picture.ras", sun_raster({.width = 1, .height = 1}, {1, 2, 3, 0})},
                 {"cut.png", prefix(png, png.size() / 2)},
                 {"cut.gif", prefix(gif, gif.size() - 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d = 16;
        const Loaded got = load(dir.write(c.name, c.file));
        EXPECT_EQ(got.result, 1);
        EXPECT_EQ(got.width, -1);
        EXPECT_EQ(got.height, -1);
        EXPECT_EQ(d, 16);
    }
    EXPECT_EQ(load(dir.file("missing.png")).result, 1);
}

namespace {

void put_little_endian(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A BMP of 8-bit palette indices (the four colours of kPalette), with its pixel data as given:
// rows bottom first, each padded to 4 bytes, or a run-length stream.
Bytes palette_bmp(int width, int height, uint32_t compression, const Bytes& data)
{
    const uint32_t offset = 14 + 40 + 4 * 4;
    Bytes out = {'B', 'M'};
    put_little_endian(out, offset + uint32_t(data.size()), 4);
    put_little_endian(out, 0, 4);
    put_little_endian(out, offset, 4);
    put_little_endian(out, 40, 4);
    put_little_endian(out, uint32_t(width), 4);
    put_little_endian(out, uint32_t(height), 4);
    put_little_endian(out, 1, 2);
    put_little_endian(out, 8, 2);
    put_little_endian(out, compression, 4);
    put_little_endian(out, uint32_t(data.size()), 4);
    put_little_endian(out, 2835, 4);
    put_little_endian(out, 2835, 4);
    put_little_endian(out, 4, 4);
    put_little_endian(out, 0, 4);
    for (const Rgb& c : kPalette)
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Run-length codes of a 4 x 2 picture: the bottom row four pixels of colour 1, the top row
// two of colour 2 and then its end, leaving two pixels the file does not set.
const Bytes kRuns = {4, 1, 0, 0, 2, 2, 0, 0, 0, 1};

QImage solid(int width, int height, QImage::Format format, QRgb colour)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

}  // namespace

// Qt's BMP reader stops at the end of the data and reports success, leaving the rows it never
// reached as the memory held them; a GIF reader leaves them blank. A file that ends before
// its picture's data does is a failure, whatever the reader makes of it.
TEST(Datatypes, PictureCutShortIsAFailure)
{
    RecordedErrors errors;
    TempDir dir;
    const Bytes red = saved_as(solid(64, 64, QImage::Format_RGB32, qRgb(255, 0, 0)), "BMP");
    const struct {
        const char* name;
        Bytes file;
        size_t data_end;  // the length from which the file holds its whole picture
    } cases[] = {
        {"red.bmp", red, red.size()},
        {"alpha.bmp", saved_as(solid(5, 3, QImage::Format_ARGB32, qRgba(10, 20, 30, 40)), "BMP"), 0},
        {"mono.bmp", saved_as(solid(13, 3, QImage::Format_Mono, 1), "BMP"), 0},
        {"palette.bmp", saved_as(palette_picture(), "BMP"), 0},
        {"runs.bmp", palette_bmp(4, 2, 1, kRuns), palette_bmp(4, 2, 1, kRuns).size() - 2},  // up to its last row's end
        {"palette.gif", palette_gif(), palette_gif().size() - 1},  // the trailer may be missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t whole = c.data_end ? c.data_end : c.file.size();
        ASSERT_EQ(load(dir.write(c.name, c.file)).result, 0);
        // The 64 x 64 red BMP kept to its first 3000 bytes, and other prefixes: every one of the
        // small files, and of the large one those of its headers and then one in 61.
        for (size_t length = 0; length < whole; length += (length < 200 ? 1 : 61)) {
            SCOPED_TRACE(length);
            d = 16;
            CaptureStdout();
            const Loaded got = load(dir.write(c.name, prefix(c.file, length)));
            const std::string said = GetCapturedStdout();
            EXPECT_EQ(got.result, 1);
            EXPECT_FALSE(got.refused);
            EXPECT_EQ(d, 16);
            if (length > 20) {
                EXPECT_EQ(said, "Picture file is cut short!\n");
            }
        }
        if (c.file.size() > 3000) {
            CaptureStdout();
            EXPECT_EQ(load(dir.write(c.name, prefix(c.file, 3000))).result, 1);
            EXPECT_EQ(GetCapturedStdout(), "Picture file is cut short!\n");
        }
        EXPECT_EQ(load(dir.write(c.name, prefix(c.file, whole))).result, 0);
    }
    EXPECT_TRUE(shown.empty());
}

// A run-length BMP may leave pixels unset; they come back in the palette's first colour.
TEST(Datatypes, PixelsARunLengthBmpSkipsAreItsFirstColour)
{
    TempDir dir;
    const Loaded got = load(dir.write("runs.bmp", palette_bmp(4, 2, 1, kRuns)));
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.width, 4);
    ASSERT_EQ(got.height, 2);
    Bytes expected;
    for (int index : {2, 2, 0, 0, 1, 1, 1, 1})
        expected.insert(expected.end(), {kPalette[index].r, kPalette[index].g, kPalette[index].b});
    EXPECT_EQ(got.pixels, expected);
}

// An absolute run of an odd number of pixels is padded to an even number of bytes: the codes
// after it start behind the pad byte. A 4 x 1 picture: three pixels as they are (1, 2, 3, pad),
// one pixel of colour 1, the end. Without its last byte the end code is not there.
TEST(Datatypes, AbsoluteRunOfARunLengthBmpEndsAtItsPadByte)
{
    RecordedErrors errors;
    TempDir dir;
    const Bytes runs = {0, 3, 1, 2, 3, 0, 1, 1, 0, 1};
    const Loaded got = load(dir.write("absolute.bmp", palette_bmp(4, 1, 1, runs)));
    ASSERT_EQ(got.result, 0);
    ASSERT_EQ(got.width, 4);
    ASSERT_EQ(got.height, 1);
    Bytes expected;
    for (int index : {1, 2, 3, 1})
        expected.insert(expected.end(), {kPalette[index].r, kPalette[index].g, kPalette[index].b});
    EXPECT_EQ(got.pixels, expected);

    const Bytes file = palette_bmp(4, 1, 1, runs);
    CaptureStdout();
    EXPECT_EQ(load(dir.write("short.bmp", prefix(file, file.size() - 1))).result, 1);
    EXPECT_EQ(GetCapturedStdout(), "Picture file is cut short!\n");
    EXPECT_TRUE(shown.empty());
}

// What the JPEG layer refuses as costing more than any picture of its size, Qt's reader is not
// given either; nor a picture of more pixels than allowed in any format.
TEST(Datatypes, RefusesWhatCostsMoreThanAnyPictureOfItsSize)
{
    RecordedErrors errors;
    TempDir dir;
    const Bytes jpeg = encode_jpeg(16, 16, JCS_RGB, 3, Bytes(16 * 16 * 3, 90), 95, true);
    size_t last_scan = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            last_scan = i;
    Bytes scans(jpeg.begin(), jpeg.end() - 2);
    for (int k = 0; k < 600; ++k)
        scans.insert(scans.end(), jpeg.begin() + std::ptrdiff_t(last_scan), jpeg.end() - 2);
    scans.insert(scans.end(), {0xFF, 0xD9});
    // A GIF whose screen and picture are 16384 x 8192, with one block of data.
    Bytes huge = palette_gif();
    for (size_t at : {size_t(6), size_t(13 + 12 + 5)}) {
        huge[at] = 0x00;
        huge[at + 1] = 0x40;
        huge[at + 2] = 0x00;
        huge[at + 3] = 0x20;
    }
    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {{"scans.jpg", scans, "JPEG picture has more than 500 scans!\n"},
                 {"huge.gif", huge, "Picture 16384x8192 is too large!\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d = 16;
        CaptureStdout();
        CaptureStderr();
        const Loaded got = load(dir.write(c.name, c.file));
        GetCapturedStderr();
        EXPECT_EQ(GetCapturedStdout(), c.message);
        EXPECT_EQ(got.result, 1);
        EXPECT_TRUE(got.refused);
        EXPECT_EQ(d, 16);
    }
    EXPECT_TRUE(shown.empty());
    // The same JPEG with its scans as the encoder wrote them is no trouble.
    const Loaded kept = load(dir.write("kept.jpg", jpeg));
    EXPECT_EQ(kept.result, 0);
    EXPECT_FALSE(kept.refused);
}

// The largest picture allowed, 8192 x 8192, loads in a format Qt keeps at 4 bytes a pixel
// (beyond Qt's own allocation limit unless it is raised).
TEST(Datatypes, LargestPictureAllowedLoads)
{
    TempDir dir;
    const std::string path = dir.file("large.png");
    const uint8_t colour[3] = {10, 200, 30}, last_pixel[3] = {250, 1, 2};
    ASSERT_TRUE(write_flat_png(path, 8192, 8192, colour, last_pixel));
    unsigned char* buffer = nullptr;
    int32_t width = 0, height = 0;
    ASSERT_EQ(LoadDTPictureTRUE24(path.c_str(), &buffer, &width, &height), 0);
    EXPECT_EQ(width, 8192);
    EXPECT_EQ(height, 8192);
    EXPECT_EQ(Bytes(buffer, buffer + 3), Bytes({10, 200, 30}));
    const size_t last = (size_t(8192) * 8192 - 1) * 3;
    EXPECT_EQ(Bytes(buffer + last, buffer + last + 3), Bytes({250, 1, 2}));
    free(buffer);
}

// Texture pictures are tried with the Sun Raster reader, the JPEG layer and then the
// decoders; a file the JPEG layer refused goes no further.
TEST(TextureReading, EachReaderInTurnAndNoneAfterARefusal)
{
    RecordedErrors errors;
    TempDir dir;
    const Bytes jpeg = encode_jpeg(16, 8, JCS_RGB, 3, Bytes(16 * 8 * 3, 90));
    const Bytes lying = [&] {
        Bytes file = jpeg;
        for (size_t i = 2; i + 9 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == 0xC0) {
                file[i + 5] = 0x1F;  // 8000 x 8000 in a file of a few hundred bytes
                file[i + 6] = 0x40;
                file[i + 7] = 0x1F;
                file[i + 8] = 0x40;
                break;
            }
        return file;
    }();
    const std::string text = "ASCII\nPoints 3\n0 0 0\n";
    const std::string refusal = "JPEG picture 8000x8000 is too large for a file of " + std::to_string(lying.size()) + " bytes!\n";
    const struct {
        const char* name;
        Bytes file;
        PictureReader reader;
        int32_t width, height, bytes;
        std::string said;  // on standard output
    } cases[] = {
        {"picture.ras", sun_raster({.width = 1, .height = 1, .depth = 32}, {1, 2, 3, 4}), PictureReader::SunRaster, 1,
         1, 4, ""},
        {"picture.jpg", jpeg, PictureReader::Jpeg, 16, 8, 3, ""},
        {"picture.png", saved_as(palette_picture(), "PNG"), PictureReader::Decoders, 3, 2, 3, ""},
        // Said once, by the JPEG layer: the decoders never see the file.
        {"lying.jpg", lying, PictureReader::NoReader, 0, 0, 0, refusal},
        {"text.txt", Bytes(text.begin(), text.end()), PictureReader::NoReader, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w = h = d = 0;
        PictureReader reader = PictureReader::Jpeg;
        CaptureStdout();
        CaptureStderr();
        unsigned char* pixels = read_texture_picture(dir.write(c.name, c.file).c_str(), &reader);
        GetCapturedStderr();
        EXPECT_EQ(GetCapturedStdout(), c.said);
        EXPECT_EQ(reader, c.reader);
        EXPECT_EQ(pixels != nullptr, c.reader != PictureReader::NoReader);
        if (pixels) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
            EXPECT_EQ(d, c.bytes);
        }
        free(pixels);
    }
}
