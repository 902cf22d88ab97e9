#include "images/images.h"
#include "base/error.h"
#include "picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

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
};

Loaded load(const std::string& path)
{
    Loaded got;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(uintptr_t(0x1));
    got.result = LoadDTPictureTRUE24(path.c_str(), &buffer, &got.width, &got.height);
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
