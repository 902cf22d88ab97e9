// The UV layout picture: antialiased edges rasterised into a coverage mask of our own (QPainter
// takes over half a second for a million small triangles), then laid over the picture.
#include "uv_layout.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "base/safe_file.h"

namespace {

// How much of each pixel of a width x height area the lines cover, 0..255.
class Coverage {
public:
    // Check ok(): false when the memory could not be had.
    Coverage(int width, int height)
        : width_(width), height_(height), stride_(width + 2 * kBorder),
          cells_(new (std::nothrow) uint8_t[cell_count()])
    {
        if (cells_)
            std::memset(cells_.get(), 0, cell_count());
    }
    bool ok() const { return cells_ != nullptr; }
    // Lays another coverage of the same size over this one, cell by cell.
    void merge(const Coverage& other)
    {
        const size_t n = cell_count();
        uint8_t* a = cells_.get();
        const uint8_t* b = other.cells_.get();
        for (size_t i = 0; i < n; ++i)
            a[i] = static_cast<uint8_t>(a[i] + b[i] - (a[i] * b[i] + 127) / 255);
    }
    // Row y of the area (0 .. height - 1), width cells.
    const uint8_t* row(int y) const { return cells_.get() + static_cast<size_t>(y + kBorder) * stride_ + kBorder; }

    // A line between two points given with pixel centres at whole numbers (pixel (i, j) has its
    // centre at (i, j)): Wu's algorithm, each column (or row, for a steep line) split between the
    // two pixels nearest the line, the ends weighted by how far they reach into their pixel. A
    // line shorter than a pixel both ways is one spot at its middle, as much as its length,
    // shared by the four pixels around it.
    void line(double x0, double y0, double x1, double y1)
    {
        if (!clip(x0, y0, x1, y1))
            return;
        line_near(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1));
    }

    // The same for a line whose ends lie within a pixel of the area (see near()).
    void line_near(float ax, float ay, float bx, float by)
    {
        const float dx = std::fabs(bx - ax), dy = std::fabs(by - ay);
        if (dx <= 1.0f && dy <= 1.0f) {
            spot(0.5f * (ax + bx), 0.5f * (ay + by), std::max(dx, dy));
            return;
        }
        // Along the major direction (x, or y for a steep line) from the smaller end; chosen by
        // selection rather than by branches, which a mesh's edges would make unpredictable.
        const bool steep = dy > dx;
        float m0 = steep ? ay : ax, n0 = steep ? ax : ay, m1 = steep ? by : bx, n1 = steep ? bx : by;
        const bool reverse = m0 > m1;
        const float sm = reverse ? m1 : m0, sn = reverse ? n1 : n0, em = reverse ? m0 : m1, en = reverse ? n0 : n1;
        m0 = sm, n0 = sn, m1 = em, n1 = en;
        const ptrdiff_t major_step = steep ? stride_ : 1, minor_step = steep ? 1 : stride_;
        const float gradient = (n1 - n0) / (m1 - m0);
        const int first = floor_of(m0 + 0.5f), last = floor_of(m1 + 0.5f);
        // The ends: each column's share is how far the line reaches into it.
        split(first * major_step, minor_step, n0 + gradient * (static_cast<float>(first) - m0),
              static_cast<float>(first) + 0.5f - m0);
        split(last * major_step, minor_step, n1 + gradient * (static_cast<float>(last) - m1),
              m1 + 0.5f - static_cast<float>(last));
        float n = n0 + gradient * (static_cast<float>(first) + 1.0f - m0);
        for (int m = first + 1; m < last; ++m, n += gradient)
            split(m * major_step, minor_step, n, 1.0f);
    }

    // Whether a point lies within a pixel of the area (NaN does not), where line_near may take it.
    bool near(float x, float y) const
    {
        return x >= -1.0f && x <= static_cast<float>(width_) && y >= -1.0f && y <= static_cast<float>(height_);
    }

private:
    // The cells around the area that the lines' ends within a pixel of it may reach: written,
    // never shown, so that no pixel needs a test of whether it is inside.
    static constexpr int kBorder = 2;

    size_t cell_count() const
    {
        return static_cast<size_t>(width_ + 2 * kBorder) * static_cast<size_t>(height_ + 2 * kBorder);
    }

    // Cuts the line to the area and a pixel beyond it (the pixels there get a share of the
    // line's ends too); false when nothing of it is near the area.
    bool clip(double& x0, double& y0, double& x1, double& y1) const
    {
        const double lo_x = -1.0, lo_y = -1.0, hi_x = width_, hi_y = height_;
        if (x0 >= lo_x && x0 <= hi_x && x1 >= lo_x && x1 <= hi_x && y0 >= lo_y && y0 <= hi_y && y1 >= lo_y &&
            y1 <= hi_y)
            return true;
        // Liang and Barsky: the part of the line's parameter 0..1 inside all four edges.
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
        double t0 = 0.0, t1 = 1.0;
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        if (t0 > t1)
            return false;
        const double sx = x0, sy = y0;
        // The cut ends stay inside by a hair, whatever the rounding.
        x0 = std::clamp(sx + t0 * dx, lo_x, hi_x), y0 = std::clamp(sy + t0 * dy, lo_y, hi_y);
        x1 = std::clamp(sx + t1 * dx, lo_x, hi_x), y1 = std::clamp(sy + t1 * dy, lo_y, hi_y);
        return true;
    }

    // floor(x) for the x a line near the area can have (its ends -1 or more, and at an end's
    // column half a pixel beyond that), without a library call.
    static int floor_of(float x) { return static_cast<int>(x + 2.0f) - 2; }

    // The cell of pixel (x, y), which may lie in the border.
    uint8_t* cell(ptrdiff_t offset) { return cells_.get() + (kBorder * stride_ + kBorder) + offset; }

    // Lays coverage c (0..1) over a cell, as one stroke over another: a + b - a * b.
    static void lay(uint8_t* cell, float c)
    {
        const int b = static_cast<int>(c * 255.0f + 0.5f);
        const int a = *cell;
        *cell = static_cast<uint8_t>(a + b - (a * b + 127) / 255);
    }

    // Splits coverage c between the two cells of a column (its offset given) on either side of
    // `minor`.
    void split(ptrdiff_t column, ptrdiff_t minor_step, float minor, float c)
    {
        const int base = floor_of(minor);
        const float f = minor - static_cast<float>(base);
        uint8_t* at = cell(column + base * minor_step);
        lay(at, (1.0f - f) * c);
        lay(at + minor_step, f * c);
    }

    // Coverage c at (x, y), shared by the four pixels around it by their nearness.
    void spot(float x, float y, float c)
    {
        const int ix = floor_of(x), iy = floor_of(y);
        const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
        uint8_t* at = cell(static_cast<ptrdiff_t>(iy) * stride_ + ix);
        lay(at, (1.0f - fx) * (1.0f - fy) * c);
        lay(at + 1, fx * (1.0f - fy) * c);
        lay(at + stride_, (1.0f - fx) * fy * c);
        lay(at + stride_ + 1, fx * fy * c);
    }

    int width_, height_;
    ptrdiff_t stride_;
    std::unique_ptr<uint8_t[]> cells_;
};

// Rasterises the edges of triangles first .. last - 1, except skip, into coverage, the area's
// top-left pixel being clip's.
void rasterise_range(Coverage& coverage, const QRect& clip, const UvPlacement& at, const TriangleUV* uvs,
                     uint32_t first, uint32_t last, uint32_t skip)
{
    // Pixel centres at whole numbers, relative to the clip.
    const double ox = at.x - clip.x() - 0.5, oy = at.y - clip.y() - 0.5;
    const float fox = static_cast<float>(ox), foy = static_cast<float>(oy);
    const float fw = static_cast<float>(at.width), fh = static_cast<float>(at.height);
    for (uint32_t t = first; t < last; ++t) {
        if (t == skip)
            continue;
        const UV* c = uvs[t].corner;
        // Most triangles lie within the area: their corners in single precision, no cutting.
        float fx[3], fy[3];
        for (int k = 0; k < 3; ++k)
            fx[k] = fox + c[k].u * fw, fy[k] = foy + c[k].v * fh;
        if (coverage.near(fx[0], fy[0]) && coverage.near(fx[1], fy[1]) && coverage.near(fx[2], fy[2])) {
            coverage.line_near(fx[0], fy[0], fx[1], fy[1]);
            coverage.line_near(fx[1], fy[1], fx[2], fy[2]);
            coverage.line_near(fx[2], fy[2], fx[0], fy[0]);
            continue;
        }
        // Zoomed in, most lie wholly beyond one side of the area: nothing of them shows.
        const float fr = static_cast<float>(clip.width()), fb = static_cast<float>(clip.height());
        if ((fx[0] < -1.0f && fx[1] < -1.0f && fx[2] < -1.0f) || (fx[0] > fr && fx[1] > fr && fx[2] > fr) ||
            (fy[0] < -1.0f && fy[1] < -1.0f && fy[2] < -1.0f) || (fy[0] > fb && fy[1] > fb && fy[2] > fb))
            continue;
        // The others in double precision, so that a corner far out still gives the right line
        // where it crosses the area.
        double x[3], y[3];
        bool finite[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = ox + static_cast<double>(c[k].u) * at.width;
            y[k] = oy + static_cast<double>(c[k].v) * at.height;
            finite[k] = std::isfinite(x[k]) && std::isfinite(y[k]);
        }
        for (int k = 0; k < 3; ++k) {
            const int n = k == 2 ? 0 : k + 1;
            if (finite[k] && finite[n])
                coverage.line(x[k], y[k], x[n], y[n]);
        }
    }
}

// Below this many triangles one thread draws them all.
constexpr uint32_t kTrianglesPerThread = 100000;
// The extra coverage masks of the helping threads may take this much memory together.
constexpr size_t kHelperMemory = size_t(128) << 20;

// Rasterises every edge (but skip's) into coverage. Large objects are shared out among a few
// threads, each with a mask of its own, laid over one another at the end (strokes over strokes
// combine the same in any order, up to rounding).
bool rasterise(Coverage& coverage, const QRect& clip, const UvPlacement& at, const TriangleUV* uvs,
               uint32_t triangle_count, uint32_t skip)
{
    const size_t cells = static_cast<size_t>(clip.width() + 4) * static_cast<size_t>(clip.height() + 4);
    unsigned threads = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 4);
    threads = std::min<size_t>(threads, 1 + kHelperMemory / cells);
    threads = std::min<uint32_t>(threads, std::max<uint32_t>(1, triangle_count / kTrianglesPerThread));
    if (threads <= 1) {
        rasterise_range(coverage, clip, at, uvs, 0, triangle_count, skip);
        return true;
    }
    std::vector<std::unique_ptr<Coverage>> helpers;
    for (unsigned i = 1; i < threads; ++i) {
        helpers.push_back(std::make_unique<Coverage>(clip.width(), clip.height()));
        if (!helpers.back()->ok()) {
            // Not the memory for helpers: one thread then.
            helpers.clear();
            rasterise_range(coverage, clip, at, uvs, 0, triangle_count, skip);
            return true;
        }
    }
    const uint32_t share = triangle_count / threads;
    std::vector<std::thread> running;
    for (unsigned i = 1; i < threads; ++i) {
        const uint32_t first = share * i, last = i + 1 == threads ? triangle_count : share * (i + 1);
        running.emplace_back([&, i, first, last] { rasterise_range(*helpers[i - 1], clip, at, uvs, first, last, skip); });
    }
    rasterise_range(coverage, clip, at, uvs, 0, share, skip);
    for (std::thread& t : running)
        t.join();
    for (const auto& helper : helpers)
        coverage.merge(*helper);
    return true;
}

// Lays colour, at each pixel's coverage, over a premultiplied (or opaque) picture.
void composite(QImage& image, const QRect& clip, const Coverage& coverage, uint32_t colour)
{
    const uint32_t alpha = colour >> 24, red = (colour >> 16) & 0xff, green = (colour >> 8) & 0xff,
                   blue = colour & 0xff;
    for (int y = 0; y < clip.height(); ++y) {
        const uint8_t* cover = coverage.row(y);
        auto* pixel = reinterpret_cast<uint32_t*>(image.scanLine(clip.y() + y)) + clip.x();
        for (int x = 0; x < clip.width(); ++x) {
            if (!cover[x])
                continue;
            // The stroke's opacity here, then "source over" in premultiplied terms.
            const uint32_t a = (cover[x] * alpha + 127) / 255;
            const uint32_t keep = 255 - a;
            const uint32_t d = pixel[x];
            auto channel = [&](uint32_t src, int shift) {
                return ((src * a + ((d >> shift) & 0xff) * keep + 127) / 255) << shift;
            };
            pixel[x] = channel(255, 24) | channel(red, 16) | channel(green, 8) | channel(blue, 0);
        }
    }
}

}  // namespace

void draw_uv_edges(QImage& image, const QRect& clip, const UvPlacement& at, const TriangleUV* uvs,
                   uint32_t triangle_count, uint32_t colour, uint32_t skip)
{
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty() || !uvs || triangle_count == 0)
        return;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        draw_uv_edges(image, area, at, uvs, triangle_count, colour, skip);
        image.convertTo(format);
        return;
    }
    Coverage coverage(area.width(), area.height());
    if (!coverage.ok())
        return;
    rasterise(coverage, area, at, uvs, triangle_count, skip);
    composite(image, area, coverage, colour);
}

QImage uv_layout_image(const TriangleUV* uvs, uint32_t triangle_count, int size, const QImage* background,
                       uint32_t colour)
{
    if (size < kUvLayoutMinSize || size > kUvLayoutMaxSize)
        return {};
    const UvPlacement at = {0, 0, static_cast<double>(size), static_cast<double>(size)};
    if (background && !background->isNull()) {
        const QImage::Format format =
            background->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        QImage image = background->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
        if (image.isNull())
            return {};
        draw_uv_edges(image, image.rect(), at, uvs, triangle_count, colour, UINT32_MAX);
        return image;
    }
    // Transparent: the coverage becomes the alpha of one colour, not premultiplied, so that the
    // lines keep their colour to their soft edges wherever the picture is laid.
    QImage image(size, size, QImage::Format_ARGB32);
    Coverage coverage(size, size);
    if (image.isNull() || !coverage.ok())
        return {};
    if (uvs)
        rasterise(coverage, image.rect(), at, uvs, triangle_count, UINT32_MAX);
    const uint32_t alpha = colour >> 24, rgb = colour & 0xffffff;
    for (int y = 0; y < size; ++y) {
        const uint8_t* cover = coverage.row(y);
        auto* pixel = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            pixel[x] = cover[x] ? (((cover[x] * alpha + 127) / 255) << 24) | rgb : 0;
    }
    return image;
}

bool save_uv_layout(const QImage& image, const char* path, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (image.isNull())
        return fail("There is no picture to save.");
    if (!path || !*path)
        return fail("No file name given.");
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image))
            return fail("The picture could not be encoded: " + writer.errorString().toStdString());
    }
    // A directory, a device or a read-only file in the way is refused before anything is
    // written beside it.
    SafeFile file(path);
    if (!file.stream())
        return fail(file.reason());
    std::fwrite(png.constData(), 1, static_cast<size_t>(png.size()), file.stream());
    if (!file.commit())
        return fail(file.reason());
    return true;
}
