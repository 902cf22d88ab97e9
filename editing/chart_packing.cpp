// Packing: one texel density, each chart turned to its smallest bounding rectangle, the charts
// placed largest first on a skyline at the largest scale at which all of them fit.
#include <algorithm>
#include <climits>
#include <cmath>

#include "unwrap.h"

namespace {

struct Vec {
    double x, y;
};

double cross(const Vec& o, const Vec& a, const Vec& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Vec> convex_hull(std::vector<Vec> p)
{
    std::sort(p.begin(), p.end(), [](const Vec& a, const Vec& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(std::unique(p.begin(), p.end(), [](const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y; }),
            p.end());
    if (p.size() < 3)
        return p;
    std::vector<Vec> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

// A chart ready for placing: its points turned and moved to start at (0, 0), w x h in scene units.
struct Shape {
    double w = 0, h = 0;
    bool fixed = false;  // no area to scale by: one pixel, whatever the scale
};

// Turns, scales and moves the chart's (u, v) so that its smallest bounding rectangle is axis
// aligned, no higher than wide, and starts at (0, 0); returns its size.
Shape shape_chart(PackChart& chart)
{
    Shape s;
    double area_uv = 0;
    for (size_t t = 0; t < chart.triangles.size(); ++t) {
        const UV* c = &chart.uv[t * 3];
        area_uv += std::abs(double(c[1].u - c[0].u) * (c[2].v - c[0].v) - double(c[2].u - c[0].u) * (c[1].v - c[0].v)) / 2;
    }
    const bool scalable = area_uv > 0 && chart.area3d > 0 && std::isfinite(area_uv);
    const double scale = scalable ? std::sqrt(chart.area3d / area_uv) : 1.0;
    std::vector<Vec> p(chart.uv.size());
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {std::isfinite(chart.uv[i].u) ? chart.uv[i].u * scale : 0.0,
                std::isfinite(chart.uv[i].v) ? chart.uv[i].v * scale : 0.0};
    const std::vector<Vec> hull = convex_hull(p);
    double best = HUGE_VAL, best_c = 1, best_s = 0;
    for (size_t i = 0; i < hull.size() && hull.size() >= 3; ++i) {
        const Vec& a = hull[i];
        const Vec& b = hull[(i + 1) % hull.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len == 0)
            continue;
        const double c = (b.x - a.x) / len, s = (b.y - a.y) / len;
        double lo_x = HUGE_VAL, hi_x = -HUGE_VAL, lo_y = HUGE_VAL, hi_y = -HUGE_VAL;
        for (const Vec& q : hull) {
            const double x = q.x * c + q.y * s, y = -q.x * s + q.y * c;
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
            lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
        }
        if (const double area = (hi_x - lo_x) * (hi_y - lo_y); area < best) {
            best = area;
            best_c = c;
            best_s = s;
        }
    }
    double lo_x = HUGE_VAL, hi_x = -HUGE_VAL, lo_y = HUGE_VAL, hi_y = -HUGE_VAL;
    for (Vec& q : p) {
        q = {q.x * best_c + q.y * best_s, -q.x * best_s + q.y * best_c};
        lo_x = std::min(lo_x, q.x), hi_x = std::max(hi_x, q.x);
        lo_y = std::min(lo_y, q.y), hi_y = std::max(hi_y, q.y);
    }
    // A quarter turn keeps the winding; it lays a tall chart down.
    const bool turn = hi_y - lo_y > hi_x - lo_x;
    for (Vec& q : p) {
        q = {q.x - lo_x, q.y - lo_y};
        if (turn)
            q = {hi_y - lo_y - q.y, q.x};
    }
    s.w = turn ? hi_y - lo_y : hi_x - lo_x;
    s.h = turn ? hi_x - lo_x : hi_y - lo_y;
    s.fixed = !scalable;
    if (s.fixed) {
        // One pixel: its points kept in a unit box.
        const double side = std::max(s.w, s.h);
        for (Vec& q : p)
            q = side > 0 ? Vec{q.x / side, q.y / side} : Vec{0, 0};
        s.w = side > 0 ? s.w / side : 0;
        s.h = side > 0 ? s.h / side : 0;
    }
    for (size_t i = 0; i < p.size(); ++i)
        chart.uv[i] = {float(p[i].x), float(p[i].y)};
    return s;
}

// A chart's outline at one scale: for every pixel column, the lowest and highest pixel row that
// it or its margin touches (a column without either is empty: low above high).
struct Outline {
    std::vector<int> low, high;
    int height = 0;
};

// The rows of the slab x0 <= x <= x0 + 1 that the triangle a, b, c touches.
void slab_rows(const Vec& a, const Vec& b, const Vec& c, double x0, double& lo, double& hi)
{
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    const Vec* p[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Vec& s = *p[k];
        const Vec& e = *p[(k + 1) % 3];
        if (s.x >= x0 && s.x <= x0 + 1) {
            lo = std::min(lo, s.y);
            hi = std::max(hi, s.y);
        }
        for (double x : {x0, x0 + 1})
            if ((s.x - x) * (e.x - x) < 0) {
                const double y = s.y + (e.y - s.y) * (x - s.x) / (e.x - s.x);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
    }
}

// The outline of the chart's points scaled by scale and moved by margin, grown by margin
// pixels on every side.
Outline outline(const PackChart& chart, const Shape& shape, double scale, int margin)
{
    const double s = shape.fixed ? 1.0 : scale;
    const int width = int(std::floor(shape.w * s)) + 1 + 2 * margin;
    std::vector<int> low(width, INT32_MAX), high(width, INT32_MIN);
    for (size_t t = 0; t * 3 < chart.uv.size(); ++t) {
        Vec q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = {chart.uv[t * 3 + k].u * s + margin, chart.uv[t * 3 + k].v * s + margin};
        const int c0 = int(std::floor(std::min({q[0].x, q[1].x, q[2].x})));
        const int c1 = int(std::floor(std::max({q[0].x, q[1].x, q[2].x})));
        for (int c = std::max(c0, 0); c <= c1 && c < width; ++c) {
            double lo, hi;
            slab_rows(q[0], q[1], q[2], c, lo, hi);
            if (lo > hi)
                continue;
            low[c] = std::min(low[c], int(std::floor(lo)));
            high[c] = std::max(high[c], int(std::floor(hi)));
        }
    }
    Outline o;
    o.low.assign(width, INT32_MAX);
    o.high.assign(width, INT32_MIN);
    for (int c = 0; c < width; ++c)
        for (int d = std::max(0, c - margin); d <= std::min(width - 1, c + margin); ++d)
            if (low[d] <= high[d]) {
                o.low[c] = std::min(o.low[c], std::max(0, low[d] - margin));
                o.high[c] = std::max(o.high[c], high[d] + margin);
            }
    for (int c = 0; c < width; ++c)
        o.height = std::max(o.height, o.high[c] + 1);
    return o;
}

// The outline turned half round: the same chart placed upside down and back to front.
Outline turned(const Outline& o)
{
    Outline r;
    const int width = int(o.low.size());
    r.low.assign(width, INT32_MAX);
    r.high.assign(width, INT32_MIN);
    r.height = o.height;
    for (int c = 0; c < width; ++c) {
        const int from = width - 1 - c;
        if (o.low[from] <= o.high[from]) {
            r.low[c] = o.height - 1 - o.high[from];
            r.high[c] = o.height - 1 - o.low[from];
        }
    }
    return r;
}

struct Placement {
    int x = 0, y = 0;
    bool turned = false;
};

// Drops the outline onto the skyline (the first free row of every column) at the column where
// it leaves the least room below it, the lower top first. False when it fits nowhere.
bool drop(std::vector<int>& sky, int size, const Outline& o, int& at_x, int& at_y, long& waste)
{
    const int width = int(o.low.size());
    long best_waste = LONG_MAX;
    int best_top = INT32_MAX;
    for (int x = 0; x + width <= size; ++x) {
        int y = 0;
        for (int c = 0; c < width; ++c)
            if (o.low[c] <= o.high[c])
                y = std::max(y, sky[x + c] - o.low[c]);
        if (y + o.height > size)
            continue;
        long w = 0;
        for (int c = 0; c < width; ++c)
            if (o.low[c] <= o.high[c])
                w += y + o.low[c] - sky[x + c];
        const int top = y + o.height;
        if (w < best_waste || (w == best_waste && top < best_top)) {
            best_waste = w;
            best_top = top;
            at_x = x;
            at_y = y;
        }
    }
    waste = best_waste;
    return best_waste != LONG_MAX;
}

// Places every chart at the scale, largest first; false when one does not fit.
bool pack_at(const std::vector<PackChart>& charts, const std::vector<Shape>& shapes, const std::vector<size_t>& order,
             double scale, int margin, int size, std::vector<Placement>& at)
{
    std::vector<int> sky(size, 0);
    at.assign(charts.size(), {});
    for (size_t i : order) {
        const Outline up = outline(charts[i], shapes[i], scale, margin);
        const Outline down = turned(up);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        long w0 = 0, w1 = 0;
        const bool fits_up = drop(sky, size, up, x0, y0, w0);
        const bool fits_down = drop(sky, size, down, x1, y1, w1);
        if (!fits_up && !fits_down)
            return false;
        const bool use_down = fits_down && (!fits_up || w1 < w0);
        const Outline& o = use_down ? down : up;
        at[i] = {use_down ? x1 : x0, use_down ? y1 : y0, use_down};
        for (size_t c = 0; c < o.low.size(); ++c)
            if (o.low[c] <= o.high[c])
                sky[at[i].x + c] = std::max(sky[at[i].x + c], at[i].y + o.high[c] + 1);
    }
    return true;
}

}  // namespace

bool pack_charts(std::vector<PackChart>& charts, int margin, int size)
{
    if (size < 1 || margin < 0 || 2 * margin + 1 > size)
        return false;
    std::vector<Shape> shapes(charts.size());
    double total = 0;
    for (size_t i = 0; i < charts.size(); ++i) {
        shapes[i] = shape_chart(charts[i]);
        total += shapes[i].fixed ? 0 : charts[i].area3d;
    }
    std::vector<size_t> order(charts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double sa = shapes[a].fixed ? 0 : shapes[a].w * shapes[a].h, sb = shapes[b].fixed ? 0 : shapes[b].w * shapes[b].h;
        return sa != sb ? sa > sb : a < b;
    });
    // The largest scale that fits, by bisection: no more than the picture's area allows.
    std::vector<Placement> at;
    if (!pack_at(charts, shapes, order, 0.0, margin, size, at))
        return false;
    double lo = 0, hi = total > 0 ? double(size) / std::sqrt(total) : 1.0;
    for (double s = hi / 2; s > hi * 1e-6 && lo == 0; s /= 2) {
        if (pack_at(charts, shapes, order, s, margin, size, at))
            lo = s;
        else
            hi = s;
    }
    while (lo > 0 && hi / lo > 1.003) {
        const double mid = std::sqrt(lo * hi);
        if (pack_at(charts, shapes, order, mid, margin, size, at))
            lo = mid;
        else
            hi = mid;
    }
    pack_at(charts, shapes, order, lo, margin, size, at);
    for (size_t i = 0; i < charts.size(); ++i) {
        const double s = shapes[i].fixed ? 1.0 : lo;
        const double w = std::floor(shapes[i].w * s) + 1 + 2 * margin;
        const Outline o = outline(charts[i], shapes[i], lo, margin);
        for (UV& c : charts[i].uv) {
            double x = c.u * s + margin, y = c.v * s + margin;
            // Turned half round, a point on a pixel's left edge goes just inside its right edge.
            if (at[i].turned) {
                x = w - 1e-6 - x;
                y = o.height - 1e-6 - y;
            }
            c.u = float((at[i].x + x) / size);
            c.v = float((at[i].y + y) / size);
        }
    }
    return true;
}
