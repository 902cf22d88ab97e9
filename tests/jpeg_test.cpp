#include "images/images.h"
#include "jpeg_encode.h"
#include "picture_files.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Left half one colour, right half another.
Bytes two_halves(int width, int height, const Bytes& left, const Bytes& right)
{
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bytes& c = x < width / 2 ? left : right;
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    return pixels;
}

// Smooth colour gradients, so that every block carries data.
Bytes gradient(int width, int height)
{
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels.push_back(uint8_t(x * 255 / width));
            pixels.push_back(uint8_t(y * 255 / height));
            pixels.push_back(uint8_t((x + y) * 127 / (width + height)));
        }
    return pixels;
}

struct Decoded {
    Bytes pixels;
    bool ok = false;
    std::string out, err;
};

Decoded decode(const std::string& path)
{
    Decoded result;
    CaptureStdout();
    CaptureStderr();
    unsigned char* buffer = LoadPictureJPEG24(path.c_str());
    result.err = GetCapturedStderr();
    result.out = GetCapturedStdout();
    if (buffer) {
        result.ok = true;
        result.pixels.assign(buffer, buffer + size_t(w) * size_t(h) * 3);
        free(buffer);
    }
    return result;
}

void expect_near_pixel(const Bytes& pixels, int width, int x, int y, const Bytes& rgb, int tolerance)
{
    const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], rgb[i], tolerance) << "pixel " << x << "," << y << " channel " << i;
}

void mark_globals()
{
    w = 7;
    h = 8;
    d = 9;
}

}  // namespace

TEST(Jpeg, Baseline64x32GivesRgbRows)
{
    TempDir dir;
    const Bytes red = {255, 0, 0}, blue = {0, 0, 255};
    const std::string path = dir.write("pic.jpg", encode_jpeg(64, 32, JCS_RGB, 3, two_halves(64, 32, red, blue)));
    mark_globals();
    const Decoded got = decode(path);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(got.pixels.size(), 6144u);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
    for (int y : {0, 15, 31}) {
        expect_near_pixel(got.pixels, 64, 8, y, red, 24);
        expect_near_pixel(got.pixels, 64, 56, y, blue, 24);
    }
}

TEST(Jpeg, GreyPictureGivesGreyRgb)
{
    TempDir dir;
    Bytes grey;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey.push_back(x < 8 ? 60 : 200);
    const std::string path = dir.write("grey.jpg", encode_jpeg(16, 8, JCS_GRAYSCALE, 1, grey));
    const Decoded got = decode(path);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(d, 3);
    expect_near_pixel(got.pixels, 16, 2, 4, {60, 60, 60}, 6);
    expect_near_pixel(got.pixels, 16, 13, 4, {200, 200, 200}, 6);
}

// CMYK as Adobe stores it (inverted: 255 is no ink) becomes RGB; the line buffer holds
// its four components. Each channel of the result is the inverted ink times the inverted
// black, c * k / 255 for red, m * k / 255 for green, y * k / 255 for blue; the inks differ
// from one another so that a channel taken from the wrong ink shows.
TEST(Jpeg, CmykPictureIsConvertedToRgb)
{
    TempDir dir;
    const Bytes cmyk = two_halves(16, 16, {200, 120, 40, 255}, {60, 180, 240, 128});
    const std::string path = dir.write("cmyk.jpg", encode_jpeg(16, 16, JCS_CMYK, 4, cmyk));
    const Decoded got = decode(path);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(d, 3);
    expect_near_pixel(got.pixels, 16, 2, 8, {200, 120, 40}, 8);
    expect_near_pixel(got.pixels, 16, 13, 8, {30, 90, 120}, 8);
}

TEST(Jpeg, CutShortStillGivesTheWholePicture)
{
    TempDir dir;
    const Bytes file = encode_jpeg(64, 64, JCS_RGB, 3, gradient(64, 64));
    size_t scan = 0;  // the start-of-scan marker
    for (size_t i = 2; i + 1 < file.size() && !scan; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA)
            scan = i;
    ASSERT_NE(scan, 0u);
    const Decoded whole = decode(dir.write("whole.jpg", file));
    ASSERT_TRUE(whole.ok);
    mark_globals();
    const Decoded cut = decode(dir.write("cut.jpg", prefix(file, scan + (file.size() - scan) * 3 / 4)));
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(cut.out, "");
    // What arrived decodes as in the whole file: the first of four rows of 16-pixel blocks.
    const size_t first_rows = 16 * 64 * 3;
    EXPECT_EQ(Bytes(cut.pixels.begin(), cut.pixels.begin() + first_rows),
              Bytes(whole.pixels.begin(), whole.pixels.begin() + first_rows));
}

TEST(Jpeg, NonJpegFileReportsLibjpegMessageAndFails)
{
    TempDir dir;
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const Bytes text = {'A', 'S', 'C', 'I', 'I', '\n'};
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {{dir.write("pic.png", png), "Not a JPEG file: starts with 0x89 0x50\n"},
                 {dir.write("pic.txt", text), "Not a JPEG file: starts with 0x41 0x53\n"}};
    for (const Case& c : cases) {
        mark_globals();
        const Decoded got = decode(c.path);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.err, c.message);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 8);
        EXPECT_EQ(d, 9);
    }
    // The program goes on: the next JPEG still decodes.
    EXPECT_TRUE(decode(dir.write("next.jpg", encode_jpeg(8, 8, JCS_RGB, 3, gradient(8, 8)))).ok);
}

TEST(Jpeg, EmptyOrMissingFileGivesNothing)
{
    TempDir dir;
    const Decoded empty = decode(dir.write("empty.jpg", {}));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.out, "");
    const Decoded missing = decode(dir.file("missing.jpg"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(check_jpeg(dir.file("missing.jpg").c_str()), 0);
    EXPECT_EQ(check_jpeg(dir.file("empty.jpg").c_str()), 1);
}

// An 8 x 8 JPEG whose header announces width x height instead.
static Bytes with_announced_size(uint16_t width, uint16_t height)
{
    Bytes file = encode_jpeg(8, 8, JCS_RGB, 3, gradient(8, 8));
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            // Height and width follow the marker, its length and the sample precision.
            file[i + 5] = uint8_t(height >> 8);
            file[i + 6] = uint8_t(height);
            file[i + 7] = uint8_t(width >> 8);
            file[i + 8] = uint8_t(width);
            return file;
        }
    ADD_FAILURE() << "no start-of-frame marker";
    return file;
}

TEST(Jpeg, RefusesAbsurdDimensionsBeforeAllocating)
{
    TempDir dir;
    const Bytes file = with_announced_size(60000, 60000);
    const Decoded got = decode(dir.write("huge.jpg", file));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.out, "JPEG picture 60000x60000 is too large!\n");
}

// A user's texture may be as large as 8192 x 8192; one pixel more is refused.
TEST(Jpeg, LargestPictureAllowedLoads)
{
    TempDir dir;
    const Bytes file = encode_jpeg(8192, 8192, JCS_GRAYSCALE, 1, Bytes(size_t(8192) * 8192, 70), 75);
    const Decoded got = decode(dir.write("large.jpg", file));
    ASSERT_TRUE(got.ok) << got.out;
    EXPECT_EQ(w, 8192);
    EXPECT_EQ(h, 8192);
    EXPECT_EQ(d, 3);
    expect_near_pixel(got.pixels, 8192, 8191, 8191, {70, 70, 70}, 2);

    Bytes wider = file;
    for (size_t i = 2; i + 9 < wider.size(); ++i)
        if (wider[i] == 0xFF && wider[i + 1] == 0xC0) {
            wider[i + 8] = 0x01;  // 8193 across
            break;
        }
    const Decoded refused = decode(dir.write("wider.jpg", wider));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.out, "JPEG picture 8193x8192 is too large!\n");
}

// A header of a few hundred bytes announcing 8000 x 8000 pixels would cost 192 MB; the
// picture's size must stay within what its bytes could describe.
TEST(Jpeg, RefusesMorePixelsThanTheFileCouldHold)
{
    TempDir dir;
    const Bytes file = with_announced_size(8000, 8000);
    mark_globals();
    const Decoded got = decode(dir.write("bomb.jpg", file));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.out, "JPEG picture 8000x8000 is too large for a file of " + std::to_string(file.size()) +
                           " bytes!\n");
    EXPECT_EQ(w, 7);

    // A large picture of one colour compresses well and still loads.
    const Bytes flat = encode_jpeg(1024, 1024, JCS_RGB, 3, Bytes(1024 * 1024 * 3, 40), 75);
    const Decoded big = decode(dir.write("flat.jpg", flat));
    ASSERT_TRUE(big.ok) << big.out;
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
}

// The last scan of a progressive picture repeated: each copy made libjpeg go over every
// block again, so a large picture made of little more than scan headers took hours.
TEST(Jpeg, RefusesPicturesWithMoreScansThanAnyEncoderWrites)
{
    TempDir dir;
    const Bytes file = encode_jpeg(16, 16, JCS_RGB, 3, gradient(16, 16), 95, true);
    size_t last_scan = 0;
    for (size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA)
            last_scan = i;
    ASSERT_NE(last_scan, 0u);
    const Bytes scan(file.begin() + std::ptrdiff_t(last_scan), file.end() - 2);  // up to the end marker
    const auto with_copies = [&](int copies) {
        Bytes out(file.begin(), file.end() - 2);
        for (int k = 0; k < copies; ++k)
            out.insert(out.end(), scan.begin(), scan.end());
        out.push_back(0xFF);
        out.push_back(0xD9);
        return out;
    };
    const Decoded refused = decode(dir.write("scans.jpg", with_copies(600)));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.out, "JPEG picture has more than 500 scans!\n");
    // A few more scans than the encoder wrote are only warned about by libjpeg.
    const Decoded kept = decode(dir.write("few.jpg", with_copies(3)));
    EXPECT_TRUE(kept.ok);
    EXPECT_EQ(kept.out, "");
}

// A progressive picture with copies of its last scan, which goes over every block again.
static Bytes with_last_scan_repeated(const Bytes& file, int copies)
{
    size_t last_scan = 0;
    for (size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA)
            last_scan = i;
    EXPECT_NE(last_scan, 0u);
    const Bytes scan(file.begin() + std::ptrdiff_t(last_scan), file.end() - 2);  // up to the end marker
    Bytes out(file.begin(), file.end() - 2);
    for (int k = 0; k < copies; ++k)
        out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// Arithmetic coding describes a picture of one colour in a few header bytes whatever its size
// (1024 x 1024 in 125 bytes), so the limit of pixels a byte that holds for Huffman-coded files
// must not refuse it.
TEST(Jpeg, ArithmeticCodedPicturesOfOneColourLoad)
{
    TempDir dir;
    const struct {
        const char* name;
        int size;
        J_COLOR_SPACE space;
        int components;
        bool progressive;
    } cases[] = {{"colour", 1024, JCS_RGB, 3, false}, {"grey", 2048, JCS_GRAYSCALE, 1, false},
                 {"progressive", 1024, JCS_RGB, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes flat(size_t(c.size) * c.size * c.components, 40);
        const Bytes file = encode_jpeg(c.size, c.size, c.space, c.components, flat, 75, c.progressive, true);
        ASSERT_LT(file.size() * 512, size_t(c.size) * c.size);  // beyond the Huffman limit
        mark_globals();
        const Decoded got = decode(dir.write("flat.jpg", file));
        ASSERT_TRUE(got.ok) << got.out;
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(w, c.size);
        EXPECT_EQ(h, c.size);
        EXPECT_EQ(d, 3);
        for (int y : {0, c.size / 2, c.size - 1})
            expect_near_pixel(got.pixels, c.size, c.size - 1 - y, y, {40, 40, 40}, 2);
    }
}

// Each scan of a large progressive picture costs the decoder a pass over its blocks, and a
// scan header takes a few bytes: far fewer than 500 scans froze the program for seconds. A
// picture is refused once its scans go over its blocks more often than any encoder's do.
TEST(Jpeg, RefusesScansThatGoOverALargePictureTooOften)
{
    TempDir dir;
    const Bytes flat(2048 * 2048, 40);
    for (bool arithmetic : {false, true}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        const Bytes file = encode_jpeg(2048, 2048, JCS_GRAYSCALE, 1, flat, 75, true, arithmetic);
        mark_globals();
        const Decoded refused = decode(dir.write("passes.jpg", with_last_scan_repeated(file, 30)));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.out, "JPEG picture has too many scans for its size!\n");
        EXPECT_EQ(w, 7);
        // A few more than the encoder wrote still load.
        const Decoded kept = decode(dir.write("few.jpg", with_last_scan_repeated(file, 3)));
        EXPECT_TRUE(kept.ok) << kept.out;
        EXPECT_EQ(kept.out, "");
        EXPECT_EQ(w, 2048);
    }
}

// The files the limits refuse, and others that fail or load, for the tests below.
struct LimitCase {
    const char* name;
    Bytes file;
    bool refused;
    std::string message;  // what the limits say; "" when they let the file through
};

static std::vector<LimitCase> limit_cases()
{
    const Bytes flat(2048 * 2048, 40);
    const Bytes huffman = encode_jpeg(2048, 2048, JCS_GRAYSCALE, 1, flat, 75, true);
    const Bytes arithmetic = encode_jpeg(2048, 2048, JCS_GRAYSCALE, 1, flat, 75, true, true);
    const Bytes small = encode_jpeg(16, 16, JCS_RGB, 3, gradient(16, 16), 95, true);
    const Bytes lying = with_announced_size(8000, 8000);
    return {
        {"huge", with_announced_size(60000, 60000), true, "JPEG picture 60000x60000 is too large!\n"},
        {"lying", lying, true,
         "JPEG picture 8000x8000 is too large for a file of " + std::to_string(lying.size()) + " bytes!\n"},
        {"scans", with_last_scan_repeated(small, 600), true, "JPEG picture has more than 500 scans!\n"},
        {"passes", with_last_scan_repeated(huffman, 30), true, "JPEG picture has too many scans for its size!\n"},
        {"arithmetic passes", with_last_scan_repeated(arithmetic, 30), true,
         "JPEG picture has too many scans for its size!\n"},
        {"arithmetic", arithmetic, false, ""},
        {"progressive", with_last_scan_repeated(huffman, 3), false, ""},
        {"cut", prefix(small, small.size() / 2), false, ""},
        {"not a JPEG", {'A', 'S', 'C', 'I', 'I', '\n'}, false, ""},
    };
}

// Only files refused as costing more than any picture of their size are marked refused, so
// that the texture loader hands every other failure on to the next reader.
TEST(Jpeg, TellsRefusalsFromOtherFailures)
{
    TempDir dir;
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("picture.jpg", c.file);
        bool refused = !c.refused;
        CaptureStdout();
        CaptureStderr();
        unsigned char* pixels = LoadPictureJPEG24(path.c_str(), &refused);
        GetCapturedStderr();
        EXPECT_EQ(GetCapturedStdout(), c.message);
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(pixels, nullptr);
        }
        free(pixels);
    }
    bool refused = true;
    EXPECT_EQ(LoadPictureJPEG24(dir.file("missing.jpg").c_str(), &refused), nullptr);
    EXPECT_FALSE(refused);
}

// The walk over a file's markers, which guards the decoders that are not the JPEG layer's,
// refuses what the JPEG layer refuses, with the same words, and nothing else.
TEST(JpegLimits, WalkOverTheMarkersRefusesWhatTheDecoderRefuses)
{
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.name);
        CaptureStdout();
        const bool within = jpeg_data_within_limits(c.file.data(), c.file.size());
        EXPECT_EQ(GetCapturedStdout(), c.message);
        EXPECT_EQ(within, !c.refused);
    }
    // Every prefix of a file is walked without reading past it.
    const Bytes file = encode_jpeg(16, 16, JCS_RGB, 3, gradient(16, 16), 95, true);
    for (size_t length = 0; length <= file.size(); ++length) {
        const Bytes cut = prefix(file, length);
        EXPECT_TRUE(jpeg_data_within_limits(cut.data(), cut.size())) << length;
    }
}

TEST(Jpeg, EveryPrefixGivesNothingOrThePicture)
{
    TempDir dir;
    const Bytes files[] = {encode_jpeg(16, 16, JCS_RGB, 3, gradient(16, 16)),
                           encode_jpeg(16, 16, JCS_RGB, 3, gradient(16, 16), 95, true)};
    for (const Bytes& file : files)
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            const Decoded got = decode(dir.write("cut.jpg", prefix(file, length)));
            if (got.ok) {
                EXPECT_EQ(w, 16);
                EXPECT_EQ(h, 16);
                EXPECT_EQ(d, 3);
            }
        }
}

TEST(JpegMemorySource, EndOfDataReadsAsEndOfImage)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    const unsigned char data[] = {1, 2, 3, 4};
    jpeg_memory::jpeg_mem_src(&cinfo, data, 4);
    jpeg_source_mgr* src = cinfo.src;
    EXPECT_EQ(src->bytes_in_buffer, 0u);
    src->init_source(&cinfo);
    EXPECT_EQ(src->next_input_byte, data);
    EXPECT_EQ(src->bytes_in_buffer, 4u);

    src->skip_input_data(&cinfo, 0);
    src->skip_input_data(&cinfo, -3);
    EXPECT_EQ(src->bytes_in_buffer, 4u);
    src->skip_input_data(&cinfo, 3);
    ASSERT_EQ(src->bytes_in_buffer, 1u);
    EXPECT_EQ(src->next_input_byte[0], 4);

    // Past the end every refill is an end-of-image marker.
    src->skip_input_data(&cinfo, 2);
    ASSERT_EQ(src->bytes_in_buffer, 1u);
    EXPECT_EQ(src->next_input_byte[0], JPEG_EOI);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(src->fill_input_buffer(&cinfo));
        ASSERT_EQ(src->bytes_in_buffer, 2u);
        EXPECT_EQ(src->next_input_byte[0], 0xFF);
        EXPECT_EQ(src->next_input_byte[1], JPEG_EOI);
    }
    EXPECT_EQ(src->resync_to_restart, jpeg_resync_to_restart);

    // A second attachment reuses the same source.
    jpeg_memory::jpeg_mem_src(&cinfo, data, 2);
    EXPECT_EQ(cinfo.src, src);
    src->init_source(&cinfo);
    EXPECT_EQ(src->bytes_in_buffer, 2u);
    jpeg_destroy_decompress(&cinfo);
}

TEST(JpegReader, ClosesUnreadAndNullReaders)
{
    TempDir dir;
    const std::string path = dir.write("pic.jpg", encode_jpeg(16, 8, JCS_RGB, 3, gradient(16, 8)));
    JpegReader* reader = jpeg_open(path.c_str());
    ASSERT_NE(reader, nullptr);
    jpeg_close(reader);
    jpeg_close(nullptr);
    CaptureStdout();
    EXPECT_EQ(jpeg_open(dir.file("missing.jpg").c_str()), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "[STD LOADER] Can't open file " + dir.file("missing.jpg") + "!\n");
}

TEST(Jpeg, Rgb24CopiesWholePixels)
{
    const unsigned char source[6] = {1, 2, 3, 4, 5, 6};
    unsigned char destination[9] = {0};
    RGB24_RGB24(source, destination, 0);
    RGB24_RGB24(source, destination, -1);
    EXPECT_EQ(Bytes(destination, destination + 9), Bytes(9, 0));
    RGB24_RGB24(source, destination, 2);
    EXPECT_EQ(Bytes(destination, destination + 9), Bytes({1, 2, 3, 4, 5, 6, 0, 0, 0}));
}
