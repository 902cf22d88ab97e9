// Packing: one texel density, each chart turned to its smallest bounding rectangle, the charts
// placed largest first on a skyline at the largest scale at which all of them fit.
#include <algorithm>
#include <cstring>
#include <climits>
#include <cmath>
#include <thread>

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
    // The edges that can bound the chart, as pairs of indices into its uv: every edge but those
    // between two triangles of one winding that run it both ways. A column's lowest and highest
    // point of the chart lie on them.
    std::vector<uint32_t> edges;
};

uint64_t uv_key(const UV& c)
{
    uint32_t u, v;
    std::memcpy(&u, &c.u, sizeof u);
    std::memcpy(&v, &c.v, sizeof v);
    return (uint64_t(u) << 32) | v;
}

std::vector<uint32_t> bounding_edges(const PackChart& chart)
{
    struct Edge {
        uint64_t lo, hi;
        uint32_t from, to;
        int sign;
        bool forward;
    };
    std::vector<Edge> edges;
    edges.reserve(chart.uv.size());
    for (size_t t = 0; t * 3 < chart.uv.size(); ++t) {
        const UV* c = &chart.uv[t * 3];
        const double twice = double(c[1].u - c[0].u) * (c[2].v - c[0].v) - double(c[2].u - c[0].u) * (c[1].v - c[0].v);
        const int sign = twice > 0 ? 1 : twice < 0 ? -1 : 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = uint32_t(t * 3 + k), b = uint32_t(t * 3 + (k + 1) % 3);
            const uint64_t ka = uv_key(chart.uv[a]), kb = uv_key(chart.uv[b]);
            edges.push_back({std::min(ka, kb), std::max(ka, kb), a, b, sign, ka < kb});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) {
        return l.lo != r.lo ? l.lo < r.lo : l.hi < r.hi;
    });
    std::vector<uint32_t> out;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].lo == edges[i].lo && edges[j].hi == edges[i].hi)
            ++j;
        const bool inner = j - i == 2 && edges[i].forward != edges[i + 1].forward && edges[i].sign != 0 &&
                           edges[i].sign == edges[i + 1].sign;
        for (size_t k = i; k < j && !inner; ++k)
            out.insert(out.end(), {edges[k].from, edges[k].to});
        i = j;
    }
    return out;
}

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
    s.edges = bounding_edges(chart);
    // The size of what is stored, single precision rounding included.
    s.w = s.h = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        chart.uv[i] = {std::max(0.0f, float(p[i].x)), std::max(0.0f, float(p[i].y))};
        s.w = std::max(s.w, double(chart.uv[i].u));
        s.h = std::max(s.h, double(chart.uv[i].v));
    }
    return s;
}

// A chart's outline at one scale: for every pixel column, the lowest and highest pixel row that
// it or its margin touches (a column without either is empty: low above high).
struct Outline {
    std::vector<int> low, high;
    int height = 0;
};

// How far past its pixels a chart is taken to reach: more than the rounding of a coordinate to
// single precision moves a point, even at the largest picture.
constexpr double kSlack = 0.01;

// The rows of the slab x0 <= x <= x0 + w that the segment a, b passes; lo above hi when none.
void slab_rows(const Vec& a, const Vec& b, double x0, double w, double& lo, double& hi)
{
    const Vec& l = a.x <= b.x ? a : b;
    const Vec& r = a.x <= b.x ? b : a;
    const double from = std::max(l.x, x0), to = std::min(r.x, x0 + w);
    if (from > to) {
        lo = HUGE_VAL;
        hi = -HUGE_VAL;
        return;
    }
    auto y_at = [&](double x) { return r.x > l.x ? l.y + (r.y - l.y) * (x - l.x) / (r.x - l.x) : l.y; };
    const double y0 = r.x > l.x ? y_at(from) : std::min(l.y, r.y);
    const double y1 = r.x > l.x ? y_at(to) : std::max(l.y, r.y);
    lo = std::min(y0, y1);
    hi = std::max(y0, y1);
}

// A chart point scaled, turned a quarter round when asked (which keeps the winding) and moved
// by the margin: where it lies in its outline.
Vec outline_point(const UV& c, const Shape& shape, double s, int margin, bool quarter)
{
    const double x = c.u * s, y = c.v * s;
    return quarter ? Vec{shape.h * s - y + margin, x + margin} : Vec{x + margin, y + margin};
}

Outline outline(const PackChart& chart, const Shape& shape, double scale, int margin, bool quarter)
{
    const double s = shape.fixed ? 1.0 : scale;
    const int width = int(std::floor((quarter ? shape.h : shape.w) * s)) + 1 + 2 * margin;
    std::vector<int> low(width, INT32_MAX), high(width, INT32_MIN);
    for (size_t e = 0; e + 1 < shape.edges.size(); e += 2) {
        const Vec a = outline_point(chart.uv[shape.edges[e]], shape, s, margin, quarter);
        const Vec b = outline_point(chart.uv[shape.edges[e + 1]], shape, s, margin, quarter);
        const int c0 = int(std::floor(std::min(a.x, b.x) - kSlack));
        const int c1 = int(std::floor(std::max(a.x, b.x) + kSlack));
        for (int c = std::max(c0, 0); c <= c1 && c < width; ++c) {
            double lo, hi;
            slab_rows(a, b, c - kSlack, 1 + 2 * kSlack, lo, hi);
            if (lo > hi)
                continue;
            low[c] = std::min(low[c], int(std::floor(lo - kSlack)));
            high[c] = std::max(high[c], int(std::floor(hi + kSlack)));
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
    bool quarter = false, turned = false;
};

// What a row of height costs against a pixel of room left below: 1 / kTopWeight of the width.
// Without it the charts pile up where they fit snugly; with it they also stay low.
constexpr long kTopWeight = 4;

// Drops the outline onto the skyline (the first free row of every column) at the column where
// it leaves the least room below it and stays lowest, the lower top first. False when it fits
// nowhere.
bool drop(std::vector<int>& sky, int size, const Outline& o, int& at_x, int& at_y, long& waste)
{
    const int width = int(o.low.size());
    long best_waste = LONG_MAX;
    int best_top = INT32_MAX;
    const int highest = size - o.height;  // the highest row the outline may start at
    auto try_at = [&](int x) {
        int y = 0;
        for (int c = 0; c < width && y <= highest; ++c)
            if (o.low[c] <= o.high[c])
                y = std::max(y, sky[x + c] - o.low[c]);
        if (y > highest)
            return;
        long w = 0;
        for (int c = 0; c < width && w <= best_waste; ++c)
            if (o.low[c] <= o.high[c])
                w += y + o.low[c] - sky[x + c];
        const int top = y + o.height;
        w += long(top) * width / kTopWeight;
        if (w < best_waste || (w == best_waste && top < best_top)) {
            best_waste = w;
            best_top = top;
            at_x = x;
            at_y = y;
        }
    };
    // Every kStride-th column first, then every column around the best of them.
    constexpr int kStride = 4;
    const int last = size - width;
    if (last < 0)
        return false;
    for (int x = 0; x <= last; x += kStride)
        try_at(x);
    if (last % kStride != 0)
        try_at(last);
    if (best_waste != LONG_MAX) {
        const int around = at_x;
        for (int x = std::max(0, around - kStride + 1); x <= std::min(last, around + kStride - 1); ++x)
            if (x != around)
                try_at(x);
    }
    waste = best_waste;
    return best_waste != LONG_MAX;
}

// Places every chart at the scale, largest first, in whichever of its four turns leaves the
// least room below it; false when one does not fit.
bool pack_at(const std::vector<PackChart>& charts, const std::vector<Shape>& shapes, const std::vector<size_t>& order,
             double scale, int margin, int size, std::vector<Placement>& at)
{
    std::vector<int> sky(size, 0);
    at.assign(charts.size(), {});
    for (size_t i : order) {
        Outline turns[4];
        turns[0] = outline(charts[i], shapes[i], scale, margin, false);
        turns[1] = turned(turns[0]);
        turns[2] = outline(charts[i], shapes[i], scale, margin, true);
        turns[3] = turned(turns[2]);
        long best = LONG_MAX;
        int chosen = -1;
        for (int k = 0; k < 4; ++k) {
            int x = 0, y = 0;
            long waste = 0;
            if (drop(sky, size, turns[k], x, y, waste) && waste < best) {
                best = waste;
                chosen = k;
                at[i] = {x, y, k >= 2, (k & 1) != 0};
            }
        }
        if (chosen < 0)
            return false;
        const Outline& o = turns[chosen];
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
    // The largest scale that fits: several scales between the last that fitted and the first that
    // did not are tried at once, one per core, until they are within 0.3 % of each other.
    std::vector<Placement> at;
    if (!pack_at(charts, shapes, order, 0.0, margin, size, at))
        return false;
    double lo = 0, hi = total > 0 ? double(size) / std::sqrt(total) : 1.0;
    const unsigned probes = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // The first scales tried fill 75 % down to 38 % of the picture, as packings mostly do; then
    // halving on.
    double first = 0.75;
    while (lo == 0 ? hi > 1e-9 : hi / lo > 1.004) {
        std::vector<double> scale(probes);
        std::vector<char> fits(probes, 0);
        for (unsigned k = 0; k < probes; ++k)
            scale[k] = lo == 0 ? hi * std::sqrt(first * (1.0 - 0.5 * k / probes))
                               : lo * std::pow(hi / lo, double(k + 1) / (probes + 1));
        first /= 2;
        std::vector<std::thread> pool;
        for (unsigned k = 1; k < probes; ++k)
            pool.emplace_back([&, k] {
                std::vector<Placement> mine;
                fits[k] = pack_at(charts, shapes, order, scale[k], margin, size, mine);
            });
        {
            std::vector<Placement> mine;
            fits[0] = pack_at(charts, shapes, order, scale[0], margin, size, mine);
        }
        for (std::thread& t : pool)
            t.join();
        // Fitting is taken to fall with the scale: the largest scale that fits and the next above.
        double new_lo = lo, new_hi = hi;
        for (unsigned k = 0; k < probes; ++k)
            if (fits[k])
                new_lo = std::max(new_lo, scale[k]);
        for (unsigned k = 0; k < probes; ++k)
            if (!fits[k] && scale[k] > new_lo)
                new_hi = std::min(new_hi, scale[k]);
        if (new_lo == lo && new_hi == hi)
            break;
        lo = new_lo;
        hi = new_hi;
    }
    pack_at(charts, shapes, order, lo, margin, size, at);
    for (size_t i = 0; i < charts.size(); ++i) {
        const double s = shapes[i].fixed ? 1.0 : lo;
        const Outline o = outline(charts[i], shapes[i], lo, margin, at[i].quarter);
        const double width = double(o.low.size());
        for (UV& c : charts[i].uv) {
            Vec p = outline_point(c, shapes[i], s, margin, at[i].quarter);
            if (at[i].turned)
                p = {width - p.x, o.height - p.y};
            c.u = float((at[i].x + p.x) / size);
            c.v = float((at[i].y + p.y) / size);
        }
    }
    return true;
}
