// Packing: one texel density, each chart turned to its smallest bounding rectangle, the charts
// placed largest first on a skyline at the largest scale at which all of them fit.
#include <algorithm>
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

struct Segment {
    int x, y, w;
};

// Bottom-left skyline placement of w x h at the lowest top; false when it does not fit.
bool place(std::vector<Segment>& sky, int size, int w, int h, int& at_x, int& at_y)
{
    int best_top = INT32_MAX, best_x = 0, best_y = 0;
    size_t best_i = 0;
    for (size_t i = 0; i < sky.size(); ++i) {
        const int x = sky[i].x;
        if (x + w > size)
            break;
        int y = 0, covered = 0;
        for (size_t j = i; j < sky.size() && covered < w; ++j) {
            y = std::max(y, sky[j].y);
            covered += sky[j].w;
        }
        if (y + h <= size && y + h < best_top) {
            best_top = y + h;
            best_x = x;
            best_y = y;
            best_i = i;
        }
    }
    if (best_top == INT32_MAX)
        return false;
    // The new segment replaces what it covers.
    std::vector<Segment> out;
    out.reserve(sky.size() + 2);
    out.insert(out.end(), sky.begin(), sky.begin() + long(best_i));
    out.push_back({best_x, best_y + h, w});
    const int end = best_x + w;
    for (size_t j = best_i; j < sky.size(); ++j) {
        const int sx = sky[j].x, se = sky[j].x + sky[j].w;
        if (se <= end)
            continue;
        const int nx = std::max(sx, end);
        out.push_back({nx, sky[j].y, se - nx});
    }
    // Neighbours at one height become one segment.
    sky.clear();
    for (const Segment& s : out) {
        if (!sky.empty() && sky.back().y == s.y)
            sky.back().w += s.w;
        else
            sky.push_back(s);
    }
    at_x = best_x;
    at_y = best_y;
    return true;
}

struct Placement {
    int x, y;
};

int pixels(const Shape& s, double scale, bool width)
{
    if (s.fixed)
        return 1;
    const double side = (width ? s.w : s.h) * scale;
    return std::max(1, int(std::ceil(side)));
}

// Places every chart at the scale; false when one does not fit.
bool pack_at(const std::vector<Shape>& shapes, const std::vector<size_t>& order, double scale, int margin, int size,
             std::vector<Placement>& at)
{
    std::vector<Segment> sky{{0, 0, size}};
    at.assign(shapes.size(), {0, 0});
    for (size_t i : order) {
        const int w = pixels(shapes[i], scale, true) + 2 * margin;
        const int h = pixels(shapes[i], scale, false) + 2 * margin;
        if (!place(sky, size, w, h, at[i].x, at[i].y))
            return false;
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
        total += shapes[i].w * shapes[i].h;
    }
    std::vector<size_t> order(charts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double ha = shapes[a].fixed ? 0 : shapes[a].h, hb = shapes[b].fixed ? 0 : shapes[b].h;
        return ha != hb ? ha > hb : a < b;
    });
    std::vector<Placement> at;
    // The largest scale that fits: no more than the picture's area allows, found by halving.
    double hi = total > 0 ? double(size) / std::sqrt(total) : 1.0;
    double lo = 0;
    if (!pack_at(shapes, order, 0.0, margin, size, at))
        return false;
    if (pack_at(shapes, order, hi, margin, size, at))
        lo = hi;
    for (int i = 0; i < 24 && lo < hi; ++i) {
        const double mid = lo == 0 ? hi / 2 : std::sqrt(lo * hi);
        if (pack_at(shapes, order, mid, margin, size, at))
            lo = mid;
        else
            hi = mid;
        if (lo > 0 && hi / lo < 1.001)
            break;
    }
    pack_at(shapes, order, lo, margin, size, at);
    for (size_t i = 0; i < charts.size(); ++i) {
        const double s = shapes[i].fixed ? 1.0 : lo;
        for (UV& c : charts[i].uv) {
            c.u = float((at[i].x + margin + c.u * s) / size);
            c.v = float((at[i].y + margin + c.v * s) / size);
        }
    }
    return true;
}
