// The UV layout picture: edges found by their pixels, the background, the sizes, and the save
// that leaves the old file when it fails.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "images/uv_layout.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

int alpha_at(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The strongest alpha among the four pixels around a point of the picture (an edge through a
// pixel boundary shares itself between the pixels on either side).
int alpha_near(const QImage& image, double x, double y)
{
    int best = 0;
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            const int px = static_cast<int>(std::floor(x + 0.5)) + dx, py = static_cast<int>(std::floor(y + 0.5)) + dy;
            if (image.rect().contains(px, py))
                best = std::max(best, alpha_at(image, px, py));
        }
    return best;
}

// Two triangles: one with a flat top edge, one well apart from it.
const TriangleUV kTwo[2] = {
    {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}}},
    {{{0.1f, 0.8f}, {0.3f, 0.9f}, {0.1f, 0.95f}}},
};

TEST(UvLayout, EdgesShowAtTheirMidpointsAndNowhereElse)
{
    const int size = 512;
    const QImage image = uv_layout_image(kTwo, 2, size, nullptr, kUvLayoutLine);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_TRUE(image.hasAlphaChannel());
    for (const TriangleUV& t : kTwo)
        for (int k = 0; k < 3; ++k) {
            const UV& a = t.corner[k];
            const UV& b = t.corner[(k + 1) % 3];
            const double mx = (a.u + b.u) / 2 * size, my = (a.v + b.v) / 2 * size;
            EXPECT_GE(alpha_near(image, mx, my), 120) << "edge midpoint " << mx << ", " << my;
            // Black lines.
            const QRgb p = image.pixel(static_cast<int>(mx), static_cast<int>(my));
            if (qAlpha(p) > 0) {
                EXPECT_EQ(p & 0xffffff, 0u);
            }
        }
    // Inside the triangles, between them and at the picture's corners: nothing.
    const double empty[][2] = {{0.5, 0.42}, {0.5, 0.1}, {0.9, 0.5}, {0.17, 0.88}, {0.002, 0.002}, {0.998, 0.998}};
    for (const auto& e : empty)
        EXPECT_EQ(alpha_near(image, e[0] * size, e[1] * size), 0) << e[0] << ", " << e[1];
}

TEST(UvLayout, LineCoverageIsSharedByTheRule)
{
    // A vertical edge through the middle of pixel column 100 covers that column only; a flat
    // edge on the boundary between rows 127 and 128 gives each half; a slanted one has soft
    // edges whose two pixels add up to the whole.
    const float c = 100.5f / 512;
    const TriangleUV t[2] = {
        {{{c, 0.1f}, {c, 0.6f}, {c, 0.1f}}},
        {{{0.5f, 0.25f}, {0.9f, 0.25f}, {0.5f, 0.25f}}},
    };
    const QImage image = uv_layout_image(t, 2, 512, nullptr, 0xffffffff);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(alpha_at(image, 100, 200), 255);
    EXPECT_EQ(alpha_at(image, 99, 200), 0);
    EXPECT_EQ(alpha_at(image, 101, 200), 0);
    // Drawn twice (there and back): two strokes laid over one another, still full.
    EXPECT_EQ(image.pixel(100, 200), 0xffffffffu);
    // 0.5 twice over itself: 0.5 + 0.5 - 0.25 = 0.75.
    EXPECT_NEAR(alpha_at(image, 360, 127), 191, 1);
    EXPECT_NEAR(alpha_at(image, 360, 128), 191, 1);
    EXPECT_EQ(alpha_at(image, 360, 126), 0);

    const TriangleUV slant = {{{0.1f, 0.1f}, {0.9f, 0.3f}, {0.9f, 0.3f}}};
    const QImage s = uv_layout_image(&slant, 1, 512, nullptr, 0xffffffff);
    // At column 300 the line is at y = 51.2 + (300.5 - 51.2) / 4 (in pixel units): centre space
    // row 113.025, so rows 113 and 114 share it 0.975 : 0.025, and the second edge of the
    // triangle, the same line back, lays the same share over it.
    const double y = 0.1 * 512 + (300.5 - 0.1 * 512) * (0.2 / 0.8) - 0.5;
    const double f = y - std::floor(y);
    auto twice = [](double c) { return 255 * (2 * c - c * c); };
    EXPECT_NEAR(alpha_at(s, 300, static_cast<int>(y)), twice(1 - f), 2);
    EXPECT_NEAR(alpha_at(s, 300, static_cast<int>(y) + 1), twice(f), 2);
}

TEST(UvLayout, EdgesOnThePictureBorderShowTheirInnerHalf)
{
    // The unit square as two triangles: its sides run along the picture's edges, where half of
    // each line falls outside; the diagonal is drawn by both triangles.
    const TriangleUV square[2] = {
        {{{0, 0}, {1, 0}, {1, 1}}},
        {{{0, 0}, {1, 1}, {0, 1}}},
    };
    const QImage image = uv_layout_image(square, 2, 512, nullptr, kUvLayoutLine);
    ASSERT_FALSE(image.isNull());
    for (int i : {100, 256, 400}) {
        EXPECT_NEAR(alpha_at(image, i, 0), 128, 1) << i;
        EXPECT_NEAR(alpha_at(image, i, 511), 128, 1) << i;
        EXPECT_NEAR(alpha_at(image, 0, i), 128, 1) << i;
        EXPECT_NEAR(alpha_at(image, 511, i), 128, 1) << i;
        EXPECT_EQ(alpha_at(image, i, 1), 0) << i;
        EXPECT_EQ(alpha_at(image, 1, i), 0) << i;
    }

    // A 45-degree line from just above the top edge: the end's column is weighed at the line's
    // height there, above the picture, so the corner pixel gets nothing from it (and certainly
    // not a share that wraps round to nearly full); the next column has the line 0.8 in row 0.
    const TriangleUV corner = {{{0.7f / 512, -0.5f / 512}, {6.7f / 512, 5.5f / 512}, {6.7f / 512, 5.5f / 512}}};
    const QImage c = uv_layout_image(&corner, 1, 512, nullptr, kUvLayoutLine);
    EXPECT_EQ(alpha_at(c, 0, 0), 0);
    EXPECT_NEAR(alpha_at(c, 1, 0), 255 * (2 * 0.8 - 0.64), 2);
}

// Triangles scattered over and around the picture, many across its edges, with ends of every
// fraction: no drawing reaches beyond its buffers (the sanitizer build watches), and every
// coverage stays a sum of strokes (a line's pixels never wrap around to little or nothing).
TEST(UvLayout, TrianglesAcrossTheEdgesStayInTheirBuffers)
{
    std::vector<TriangleUV> uvs;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int t = 0; t < 20000; ++t) {
        TriangleUV tri;
        for (UV& c : tri.corner)
            c = {next() * 1.01f - 0.005f, next() * 1.01f - 0.005f};
        uvs.push_back(tri);
    }
    for (int size : {512, 517}) {
        const QImage image = uv_layout_image(uvs.data(), static_cast<uint32_t>(uvs.size()), size, nullptr, kUvLayoutLine);
        ASSERT_FALSE(image.isNull());
        // So many lines leave no pixel near the middle untouched.
        for (int y = 200; y < 300; y += 7)
            for (int x = 200; x < 300; x += 7)
                ASSERT_GT(alpha_at(image, x, y), 200) << x << ", " << y;
    }
    QImage window(600, 600, QImage::Format_RGB32);
    window.fill(0xff000000);
    draw_uv_edges(window, QRect(3, 22, 517, 511), {3, 22, 517, 511}, uvs.data(), static_cast<uint32_t>(uvs.size()),
                  0xffffffff);
    EXPECT_EQ(window.pixel(2, 300), 0xff000000u);
    EXPECT_EQ(window.pixel(520, 300), 0xff000000u);
    EXPECT_EQ(window.pixel(300, 21), 0xff000000u);
    EXPECT_EQ(window.pixel(300, 533), 0xff000000u);
    EXPECT_GT(qRed(window.pixel(300, 300)), 200);
}

// A large object is drawn by several threads into masks of their own: the picture is the one
// that drawing it in parts, one after another, gives (strokes over strokes, up to rounding);
// the triangle to skip is left out wherever it falls.
TEST(UvLayout, LargeObjectsDrawnInPartsGiveTheSamePicture)
{
    // 450,000 small triangles over a 2000 x 2000 area: several threads' worth, and most pixels
    // touched by a few lines but not filled.
    constexpr int side = 2000;
    std::vector<TriangleUV> uvs;
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int t = 0; t < 450000; ++t) {
        const float u = next(), v = next();
        uvs.push_back({{{u, v}, {u + 0.002f * next(), v}, {u, v + 0.002f * next()}}});
    }
    // One big triangle to skip, in the middle of the list; its top edge runs along row 100.
    const uint32_t skip = 200001;
    const float row100 = 100.5f / side;
    uvs[skip] = {{{0.05f, row100}, {0.95f, row100}, {0.05f, 0.95f}}};
    const uint32_t count = static_cast<uint32_t>(uvs.size());
    const QRect area(0, 0, side, side);
    const UvPlacement at = {0, 0, side, side};

    QImage whole(side, side, QImage::Format_RGB32), parts(side, side, QImage::Format_RGB32);
    QImage unskipped(side, side, QImage::Format_RGB32);
    for (QImage* image : {&whole, &parts, &unskipped})
        image->fill(0xff000000);
    draw_uv_edges(whole, area, at, uvs.data(), count, 0xffffffff, skip);
    draw_uv_edges(unskipped, area, at, uvs.data(), count, 0xffffffff);
    // Parts small enough for one thread each, the skipped one left out by hand.
    for (uint32_t first = 0; first < count; first += 50000) {
        const uint32_t last = std::min(count, first + 50000);
        if (skip >= first && skip < last) {
            draw_uv_edges(parts, area, at, uvs.data() + first, skip - first, 0xffffffff);
            draw_uv_edges(parts, area, at, uvs.data() + skip + 1, last - skip - 1, 0xffffffff);
        } else {
            draw_uv_edges(parts, area, at, uvs.data() + first, last - first, 0xffffffff);
        }
    }
    int worst = 0, partly = 0, on_row100 = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = qRed(whole.pixel(x, y)), b = qRed(parts.pixel(x, y));
            worst = std::max(worst, std::abs(a - b));
            partly += a > 0 && a < 255;
        }
    for (int x = 200; x < 1800; ++x)
        on_row100 += qRed(unskipped.pixel(x, 100)) == 255 && qRed(whole.pixel(x, 100)) < 255;
    EXPECT_LE(worst, 3);
    EXPECT_GT(partly, side * side / 4);
    // Drawn, the skipped triangle's edge fills row 100; skipped, it does not.
    EXPECT_GT(on_row100, 1000);
}

TEST(UvLayout, TextureBeneathIsStretchedToThePicture)
{
    // Top row blue, bottom row red (left) and green (right); lines white.
    QImage texture(2, 2, QImage::Format_RGB32);
    texture.setPixel(0, 0, qRgb(0, 0, 255));
    texture.setPixel(1, 0, qRgb(0, 0, 255));
    texture.setPixel(0, 1, qRgb(255, 0, 0));
    texture.setPixel(1, 1, qRgb(0, 255, 0));
    const QImage image = uv_layout_image(kTwo, 2, 512, &texture, kUvLayoutLineOverTexture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 512);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 506), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(506, 506), qRgb(0, 255, 0));
    // The flat top edge of the first triangle lies on the row boundary at y 128: half white over
    // the blue in both rows.
    for (int y : {127, 128}) {
        const QColor half(image.pixel(300, y));
        EXPECT_NEAR(half.red(), 128, 2) << y;
        EXPECT_NEAR(half.green(), 128, 2) << y;
        EXPECT_EQ(half.blue(), 255) << y;
        EXPECT_EQ(qAlpha(image.pixel(300, y)), 255) << y;
    }
}

TEST(UvLayout, SizesOutsideTheLimitsAreRefused)
{
    EXPECT_TRUE(uv_layout_image(kTwo, 2, kUvLayoutMinSize - 1, nullptr, kUvLayoutLine).isNull());
    EXPECT_TRUE(uv_layout_image(kTwo, 2, kUvLayoutMaxSize + 1, nullptr, kUvLayoutLine).isNull());
    EXPECT_TRUE(uv_layout_image(kTwo, 2, 0, nullptr, kUvLayoutLine).isNull());
    EXPECT_TRUE(uv_layout_image(kTwo, 2, -512, nullptr, kUvLayoutLine).isNull());
    // The largest: the first triangle's top edge at its midpoint, and nothing inside it.
    const QImage big = uv_layout_image(kTwo, 2, kUvLayoutMaxSize, nullptr, kUvLayoutLine);
    ASSERT_FALSE(big.isNull());
    EXPECT_EQ(big.width(), kUvLayoutMaxSize);
    EXPECT_GE(alpha_near(big, 0.5 * kUvLayoutMaxSize, 0.25 * kUvLayoutMaxSize), 120);
    EXPECT_EQ(alpha_near(big, 0.5 * kUvLayoutMaxSize, 0.4 * kUvLayoutMaxSize), 0);
    // No triangles: an empty, transparent picture.
    const QImage none = uv_layout_image(nullptr, 0, 512, nullptr, kUvLayoutLine);
    ASSERT_FALSE(none.isNull());
    EXPECT_EQ(alpha_at(none, 256, 256), 0);
}

TEST(UvLayout, CoordinatesFarOutsideOrNotFiniteAreCutOrLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A line from far above to far below through the column at u 0.5; the other edges of that
    // triangle lead to a NaN corner; another triangle with an infinite corner; and a line far
    // outside that never comes near.
    const TriangleUV t[3] = {
        {{{200.5f / 512, -1e9f}, {200.5f / 512, 1e9f}, {nan, 0.5f}}},
        {{{0.1f, 0.1f}, {inf, 0.1f}, {0.1f, 0.2f}}},
        {{{-3e38f, -5}, {3e38f, -5}, {-3e38f, -5}}},
    };
    const QImage image = uv_layout_image(t, 3, 512, nullptr, kUvLayoutLine);
    ASSERT_FALSE(image.isNull());
    for (int y : {0, 100, 511})
        EXPECT_EQ(alpha_at(image, 200, y), 255) << y;
    EXPECT_EQ(alpha_at(image, 300, 256), 0);
    // The finite edge of the second triangle is drawn, the two to the infinite corner are not.
    EXPECT_GE(alpha_near(image, 0.1 * 512, 0.15 * 512), 120);
    EXPECT_EQ(alpha_near(image, 0.3 * 512, 0.1 * 512), 0);
}

TEST(UvLayout, DrawingStaysInsideTheClipAndBlendsOverThePicture)
{
    // A 100 x 100 window picture with the drawing area at (10, 20), 50 x 40; a triangle reaching
    // past the area on every side; faint white (alpha 0x60) over grey.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(qRgb(40, 40, 40));
    const QRect area(10, 20, 50, 40);
    const TriangleUV t = {{{-0.5f, 0.5f}, {1.5f, -0.5f}, {0.5f, 1.5f}}};
    const TriangleUV inside = {{{0.2f, 0.5f}, {0.8f, 0.5f}, {0.2f, 0.5f}}};
    const UvPlacement at = {10, 20, 50, 40};
    draw_uv_edges(picture, area, at, &t, 1, 0xffffffff);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (!area.contains(x, y)) {
                ASSERT_EQ(picture.pixel(x, y), qRgb(40, 40, 40)) << x << ", " << y;
            }
    // A flat line at v 0.5 = y 40, on the boundary of rows 39 and 40: half of 0x60 each.
    draw_uv_edges(picture, area, at, &inside, 1, 0x60ffffff);
    const int a = (0x60 * 191 + 127) / 255;  // the line there and back: 0.75 of it
    const int expected = (255 * a + 40 * (255 - a) + 127) / 255;
    EXPECT_NEAR(qRed(picture.pixel(35, 39)), expected, 2);
    EXPECT_NEAR(qRed(picture.pixel(35, 40)), expected, 2);
    EXPECT_EQ(qRed(picture.pixel(35, 45)), 40);

    // A picture in another format is converted for the drawing and given back in its own.
    QImage rgb888(100, 100, QImage::Format_RGB888);
    rgb888.fill(qRgb(40, 40, 40));
    draw_uv_edges(rgb888, area, at, &inside, 1, 0xffffffff);
    EXPECT_EQ(rgb888.format(), QImage::Format_RGB888);
    EXPECT_GT(qRed(rgb888.pixel(35, 39)), 100);
}

TEST(UvLayoutSave, WritesAPngThatReadsBackEqual)
{
    TempDir dir;
    const QImage image = uv_layout_image(kTwo, 2, 512, nullptr, kUvLayoutLine);
    const fs::path path = dir.path / "layout.png";
    std::string error;
    ASSERT_TRUE(save_uv_layout(image, path.c_str(), &error)) << error;
    QImageReader reader(QString::fromStdString(path.string()));
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"layout.png"});

    // Saved again over it: replaced.
    const QImage other = uv_layout_image(nullptr, 0, 512, nullptr, kUvLayoutLine);
    ASSERT_TRUE(save_uv_layout(other, path.c_str(), &error)) << error;
    EXPECT_EQ(QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_ARGB32),
              other.convertToFormat(QImage::Format_ARGB32));
}

TEST(UvLayoutSave, FailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const QImage image = uv_layout_image(kTwo, 2, 512, nullptr, kUvLayoutLine);
    const fs::path old_file = dir.path / "old.png";
    {
        std::ofstream(old_file) << "the old contents";
    }
    std::string error;
    // No picture: nothing written.
    EXPECT_FALSE(save_uv_layout(QImage(), old_file.c_str(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_file(old_file), "the old contents");
    // A folder in the way stays a folder, and nothing is left beside it.
    const fs::path folder = dir.path / "folder.png";
    fs::create_directory(folder);
    fs::path inner = folder / "keep";
    std::ofstream(inner) << "x";
    error.clear();
    EXPECT_FALSE(save_uv_layout(image, folder.c_str(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(inner));
    // A folder that does not exist.
    EXPECT_FALSE(save_uv_layout(image, (dir.path / "missing" / "x.png").c_str(), &error));
    EXPECT_FALSE(save_uv_layout(image, "", &error));
    EXPECT_FALSE(save_uv_layout(image, nullptr, &error));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder.png", "old.png"}));
    EXPECT_EQ(read_file(old_file), "the old contents");
}

}  // namespace
