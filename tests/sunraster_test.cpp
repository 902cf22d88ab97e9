/*
 * Checks the Sun Raster reader by writing small files to a temporary directory, loading them and
 * comparing the pixels, the printed text and the picture globals w, h and d. Two tables drive most
 * of it, one of files that load and one of files that are refused, and both are run through the
 * Polyskin and the Viewer variant. Since the globals outlive a load, mark_globals must run before
 * a load whose effect on them matters. Further tests cut valid files at every length and read
 * files made by ImageMagick.
 */
#include "images/images.h"
#include "picture_files.h"

#include <cstdlib>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// What one load gave; pixels stays empty when ok is false.
struct Loaded {
    Bytes pixels;
    bool ok = false;
    std::string out;  // standard output during the load
};

// Captures standard output around the call alone, so out holds just what the reader printed. The
// size of the buffer is taken from w, h and d, which a successful load has set, so the copy must
// be made before another load changes them. The caller of the reader owns the buffer and releases
// it with free.
Loaded load(const std::string& path, SunRasterVariant variant = SunRasterVariant::Polyskin)
{
    Loaded result;
    CaptureStdout();
    unsigned char* buffer = LoadSunRasterPPC(path.c_str(), variant);
    result.out = GetCapturedStdout();
    if (buffer) {
        result.ok = true;
        // Widened before multiplying, so that the product isn't computed in 32 bits.
        result.pixels.assign(buffer, buffer + size_t(w) * size_t(h) * size_t(d));
        free(buffer);
    }
    return result;
}

// Sets three distinct values that no table case expects as a picture's size, so that globals left
// alone can be told from globals written or zeroed.
void mark_globals()
{
    w = 7;
    h = 8;
    d = 9;
}

}  // namespace

// The picture globals as they were when the program started, taken before any test could
// change them (they are constant-initialised, so they hold their start values by then).
const int32_t start_w = w, start_h = h, start_d = d;

// Compares the copies taken at start-up, because w, h and d themselves depend on which tests ran
// earlier.
TEST(SunRaster, PictureGlobalsStartAt640x480x16)
{
    EXPECT_EQ(start_w, 640);
    EXPECT_EQ(start_h, 480);
    EXPECT_EQ(start_d, 16);
}

// A file that must load. The rest field is everything after the header, colour map and row padding
// included, while pixels is the expected buffer without either. The bytes field is the expected d,
// in bytes per pixel rather than bits.
struct GoodCase {
    const char* name;
    SunRasterHeader header;
    Bytes rest;
    Bytes pixels;
    int32_t width, height, bytes;
};

class SunRasterReads : public testing::TestWithParam<GoodCase> {};

// Both variants must give the same result and print nothing. The globals are marked again for each
// variant, so the sizes left by the first load can't satisfy the checks on the second.
TEST_P(SunRasterReads, GivesRgbPixelsTopRowFirst)
{
    const GoodCase& c = GetParam();
    TempDir dir;
    for (SunRasterVariant variant : {SunRasterVariant::Polyskin, SunRasterVariant::Viewer}) {
        mark_globals();
        const Loaded got = load(dir.write("picture.ras", sun_raster(c.header, c.rest)), variant);
        ASSERT_TRUE(got.ok);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.pixels, c.pixels);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(d, c.bytes);
    }
}

// A map type is set only when there is a map length, so the two fields agree. Fields not assigned
// here, the magic among them, keep the defaults of SunRasterHeader.
SunRasterHeader header_of(int32_t width, int32_t height, uint32_t depth, uint32_t type = 1, uint32_t map_length = 0)
{
    SunRasterHeader header;
    header.width = width;
    header.height = height;
    header.depth = depth;
    header.type = type;
    header.map_type = map_length ? 1 : 0;
    header.map_length = map_length;
    return header;
}

// Types 1 and 2 store blue first and type 3 red first; at 32 bits the extra byte leads in the file
// and ends up last, so 1 2 3 4 becomes 4 3 2 1 or 2 3 4 1. In RunLengthEncoded the data expands to
// 11 11 11, 80 22 33, 44 44 44 and a padding 44, all hexadecimal, and each pixel is then reversed.
// In RunLengthRunsCrossRows one run of 16 bytes fills two rows of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SunRasterReads,
    testing::Values(
        GoodCase{"Depth24", header_of(2, 1, 24), {10, 20, 30, 40, 50, 60}, {30, 20, 10, 60, 50, 40}, 2, 1, 3},
        GoodCase{"Depth32", header_of(2, 1, 32), {1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 2, 1, 8, 7, 6, 5}, 2, 1, 4},
        GoodCase{"TwoRowsDepth24", header_of(2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                 {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, 2, 2, 3},
        // Rows of odd byte length carry one padding byte to an even length.
        GoodCase{"OddWidthRowsArePadded", header_of(1, 2, 24), {1, 2, 3, 0xEE, 4, 5, 6, 0xEE},
                 {3, 2, 1, 6, 5, 4}, 1, 2, 3},
        GoodCase{"LastRowPaddingMayBeMissing", header_of(1, 2, 24), {1, 2, 3, 0xEE, 4, 5, 6},
                 {3, 2, 1, 6, 5, 4}, 1, 2, 3},
        // A colour map lies between the header and the pixels.
        GoodCase{"ColourMapIsSkipped", header_of(2, 1, 24, 1, 6), {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 10, 20, 30, 40, 50, 60},
                 {30, 20, 10, 60, 50, 40}, 2, 1, 3},
        GoodCase{"RgbOrderDepth24", header_of(2, 1, 24, 3), {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}, 2, 1, 3},
        GoodCase{"RgbOrderDepth32", header_of(2, 1, 32, 3), {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 1, 6, 7, 8, 5}, 2, 1, 4},
        // 0x80 n v is n + 1 copies of v, 0x80 0 one 0x80; the row's padding byte is decoded and dropped.
        GoodCase{"RunLengthEncoded", header_of(3, 1, 24, 2),
                 {0x80, 2, 0x11, 0x80, 0, 0x22, 0x33, 0x80, 3, 0x44},
                 {0x11, 0x11, 0x11, 0x33, 0x22, 0x80, 0x44, 0x44, 0x44}, 3, 1, 3},
        GoodCase{"RunLengthRunsCrossRows", header_of(2, 2, 32, 2), {0x80, 15, 0x07}, Bytes(16, 0x07), 2, 2, 4}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// What a refusal does to w, h and d. In the table below, a bad header, depth or size leaves them
// alone, while pixel data that falls short sets all three to 0.
enum class Globals { Unchanged, Zero };

struct BadCase {
    const char* name;
    // The whole file, header included, unlike the rest field of GoodCase.
    Bytes file;
    const char* message;          // the Polyskin variant's
    const char* viewer_message;   // objviewer's
    Globals globals;
};

class SunRasterRefuses : public testing::TestWithParam<BadCase> {};

// The output is compared whole, so even an added newline would fail. One written file serves both
// variants, since loading only reads it.
TEST_P(SunRasterRefuses, WithItsMessage)
{
    const BadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("picture.ras", c.file);
    for (SunRasterVariant variant : {SunRasterVariant::Polyskin, SunRasterVariant::Viewer}) {
        mark_globals();
        const Loaded got = load(path, variant);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.out, variant == SunRasterVariant::Viewer ? c.viewer_message : c.message);
        if (c.globals == Globals::Unchanged) {
            EXPECT_EQ(w, 7);
            EXPECT_EQ(h, 8);
            EXPECT_EQ(d, 9);
        } else {
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
            EXPECT_EQ(d, 0);
        }
    }
}

// The start of a JPEG file, filled with zeros to 200 bytes so that it is refused for its magic
// number and not for being too short for a header.
Bytes jpeg_start()
{
    Bytes bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    bytes.resize(200, 0);
    return bytes;
}

// One above the format's magic number, 0x59A66A95, in an otherwise valid header.
SunRasterHeader wrong_magic()
{
    SunRasterHeader header = header_of(2, 1, 24);
    header.magic = 0x59A66A96;
    return header;
}

// Printed by both variants when a side is zero or negative, or when the picture's byte count
// doesn't fit an int.
constexpr const char* kSize = "Size of picture is not supported!";

// Both oversized pictures need 2^34 bytes, which is 0 in 32-bit arithmetic, so a product that
// wrapped would look tiny. MoreThanTheFileHolds needs 1,600,000,000 bytes, which fits an int, so
// it gets past the size check and fails for lack of data. RunLengthTooShortForItsSize asks for
// 400,000,000 bytes from a run that gives 256. A wrong magic number is silent in the Polyskin
// variant and reported only by the Viewer one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SunRasterRefuses,
    testing::Values(
        BadCase{"Depth8", sun_raster(header_of(2, 1, 8), {1, 2}), "Depth of picture is not supported!",
                "Depth of picture is not supported!", Globals::Unchanged},
        BadCase{"Depth16", sun_raster(header_of(2, 1, 16), {1, 2, 3, 4}), "Depth of picture is not supported!",
                "Depth of picture is not supported!", Globals::Unchanged},
        BadCase{"JpegFile", jpeg_start(), "", "This is not picture SunRaster!", Globals::Unchanged},
        BadCase{"WrongMagic", sun_raster(wrong_magic(), {1, 2, 3, 4, 5, 6}), "", "This is not picture SunRaster!",
                Globals::Unchanged},
        BadCase{"EmptyFile", {}, "Error reading header!", "Error reading header!", Globals::Unchanged},
        BadCase{"HeaderOf15Bytes", prefix(sun_raster(header_of(2, 1, 24), {}), 15), "Error reading header!",
                "Error reading header!", Globals::Unchanged},
        BadCase{"OneByteShort", sun_raster(header_of(2, 1, 24), {10, 20, 30, 40, 50}), "Error at read texture",
                "Error at read texture", Globals::Zero},
        BadCase{"HeaderOf16BytesOnly", prefix(sun_raster(header_of(2, 1, 24), {}), 16), "Error at read texture",
                "Error at read texture", Globals::Zero},
        BadCase{"ZeroWidth", sun_raster(header_of(0, 1, 24), {}), kSize, kSize, Globals::Unchanged},
        BadCase{"ZeroHeight", sun_raster(header_of(1, 0, 24), {}), kSize, kSize, Globals::Unchanged},
        BadCase{"NegativeWidth", sun_raster(header_of(-2, 1, 24), {1, 2, 3, 4, 5, 6}), kSize, kSize, Globals::Unchanged},
        BadCase{"NegativeHeight", sun_raster(header_of(2, -1, 24), {1, 2, 3, 4, 5, 6}), kSize, kSize, Globals::Unchanged},
        BadCase{"SizeOverflowsAnInt", sun_raster(header_of(65536, 65536, 32), {1, 2, 3, 4}), kSize, kSize,
                Globals::Unchanged},
        BadCase{"SizeWrapsAt32Bits", sun_raster(header_of(0x40000000, 4, 32), {1, 2, 3, 4}), kSize, kSize,
                Globals::Unchanged},
        // Huge but allocatable: refused from the file's length, before any allocation.
        BadCase{"MoreThanTheFileHolds", sun_raster(header_of(20000, 20000, 32), {1, 2, 3, 4}), "Error at read texture",
                "Error at read texture", Globals::Zero},
        BadCase{"ColourMapPastTheEnd", sun_raster(header_of(2, 1, 24, 1, 1000), {10, 20, 30, 40, 50, 60}),
                "Error at read texture", "Error at read texture", Globals::Zero},
        BadCase{"RunLengthDataEndsEarly", sun_raster(header_of(3, 1, 24, 2), {0x80, 2, 0x11, 0x80, 0, 0x22}),
                "Error at read texture", "Error at read texture", Globals::Zero},
        BadCase{"RunLengthEndsInEscape", sun_raster(header_of(1, 1, 24, 2), {0x11, 0x80}), "Error at read texture",
                "Error at read texture", Globals::Zero},
        // Encoded data expands at most 256 / 3 times, so a few bytes cannot make a huge picture.
        BadCase{"RunLengthTooShortForItsSize", sun_raster(header_of(10000, 10000, 32, 2), {0x80, 255, 1}),
                "Error at read texture", "Error at read texture", Globals::Zero}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A file that can't be opened prints nothing in either variant, unlike an empty one, which gives
// the header message.
TEST(SunRaster, MissingFileIsSilent)
{
    TempDir dir;
    for (SunRasterVariant variant : {SunRasterVariant::Polyskin, SunRasterVariant::Viewer}) {
        mark_globals();
        const Loaded got = load(dir.file("missing.ras"), variant);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(w, 7);
    }
}

// Every prefix of a valid file either fails cleanly or (missing only the last row's
// padding) gives the whole picture.
TEST(SunRaster, EveryPrefixFailsCleanly)
{
    Bytes plain_pixels;
    // Three rows of 5 * 3 pixel bytes and one padding byte make 48 bytes. Steps of 7 keep them all
    // different modulo 256, so a shifted read would show.
    for (int i = 0; i < 3 * (5 * 3 + 1); ++i)
        plain_pixels.push_back(uint8_t(i * 7));
    Bytes map = {1, 2, 3, 4, 5, 6};
    Bytes plain = map;
    plain.insert(plain.end(), plain_pixels.begin(), plain_pixels.end());
    // Expands to 21 + 1 + 3 + 23 = 48 bytes, the same three padded rows of 16.
    const Bytes encoded = {0x80, 20, 0x33, 0x80, 0, 1, 2, 3, 0x80, 22, 0x44};
    const Bytes files[] = {sun_raster(header_of(5, 3, 24, 1, 6), plain),
                           sun_raster(header_of(5, 3, 24, 2), encoded),
                           sun_raster(header_of(3, 2, 32), Bytes(24, 0x5A))};
    TempDir dir;
    for (const Bytes& file : files) {
        mark_globals();
        const Loaded whole = load(dir.write("whole.ras", file));
        ASSERT_TRUE(whole.ok);
        // Saved now because each load of a shortened file changes the globals.
        const int32_t width = w, height = h, bytes = d;
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            mark_globals();
            const Loaded got = load(dir.write("cut.ras", prefix(file, length)));
            if (got.ok) {
                EXPECT_EQ(w, width);
                EXPECT_EQ(h, height);
                EXPECT_EQ(d, bytes);
                EXPECT_EQ(got.pixels, whole.pixels);
            } else {
                // A cut leaves the magic number intact or the header too short to read, so the
                // silent refusal of a wrong magic number can't occur and some message is due.
                EXPECT_NE(got.out, "");
            }
        }
    }
}

// ImageMagick writes Sun Raster in RGB order with padded rows; its files read back as the
// pixels that went in.
TEST(SunRaster, ReadsWhatImageMagickWrites)
{
    // The shell returns non-zero when it finds no such command; the test is then skipped, not
    // failed.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempDir dir;
    // Only width 5 without alpha has rows of odd length, 15 bytes, and so needs padding; the other
    // three combinations have even rows.
    for (int width : {5, 4}) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (alpha ? " RGBA" : " RGB"));
            const int height = 3, channels = alpha ? 4 : 3;
            Bytes pixels;
            for (int i = 0; i < width * height * channels; ++i)
                pixels.push_back(uint8_t(i * 37 + 11));
            // A PAM header, which can describe pixels with or without alpha, so the raw bytes can
            // follow it unchanged.
            std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                                 "\nDEPTH " + std::to_string(channels) + "\nMAXVAL 255\nTUPLTYPE " +
                                 (alpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
            Bytes pam(header.begin(), header.end());
            pam.insert(pam.end(), pixels.begin(), pixels.end());
            const std::string in = dir.write("in.pam", pam), out = dir.file("out.ras");
            // The type option asks for full-colour output, as the reader refuses depths of 8 and
            // 16 bits. The SUN: prefix names the output format.
            const std::string command = "convert '" + in + "' -type " + (alpha ? "TrueColorAlpha" : "TrueColor") +
                                        " 'SUN:" + out + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const Loaded got = load(out);
            ASSERT_TRUE(got.ok);
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            EXPECT_EQ(d, channels);
            // The input was written as RGB or RGBA, so equality also shows that alpha ends up last
            // in each pixel.
            EXPECT_EQ(got.pixels, pixels);
        }
    }
}
