// Packing: one texel density, each chart turned to its smallest bounding rectangle, the charts
// placed largest first on a pixel grid, holes included, at the largest scale at which all fit.
#include <algorithm>
#include <bit>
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
// by the margin: where it lies in its footprint.
Vec outline_point(const UV& c, const Shape& shape, double s, int margin, bool quarter)
{
    const double x = c.u * s, y = c.v * s;
    return quarter ? Vec{shape.h * s - y + margin, x + margin} : Vec{x + margin, y + margin};
}

// A chart's pixels at one scale and turn, grown by the margin: for every row, the runs of
// pixels it covers, and the longest of them.
struct Footprint {
    int width = 0, height = 0;
    std::vector<uint32_t> first_run;  // height + 1 offsets into start and length
    std::vector<int> start, length;
    std::vector<int> widest;  // per row
    int widest_row = 0;
    // The rows in the order they are checked: the widest first, then spread over the height, so
    // that a place that clashes is found out early.
    std::vector<int> order;
};

// The width and height of a chart's footprint.
void footprint_size(const Shape& shape, double s, int margin, bool quarter, int& width, int& height)
{
    width = int(std::floor((quarter ? shape.h : shape.w) * s)) + 1 + 2 * margin;
    height = int(std::floor((quarter ? shape.w : shape.h) * s)) + 1 + 2 * margin;
}

// The pixels of a chart: every triangle lies on or inside its bounding edges, so each pixel it
// touches has pixels of those edges (within kSlack) at or below and above it in its column and at
// or left and right of it in its row. The pixels between those in both their column and their row
// are taken, and then the margin is grown around them. Both half turns of the footprint come from
// one raster: a half turn maps the pixels of the box onto each other.
void footprints(const PackChart& chart, const Shape& shape, double scale, int margin, bool quarter, Footprint out[2])
{
    const double s = shape.fixed ? 1.0 : scale;
    int width, height;
    footprint_size(shape, s, margin, quarter, width, height);
    std::vector<int> low(width, INT32_MAX), high(width, INT32_MIN), left(height, INT32_MAX), right(height, INT32_MIN);
    auto mark = [&](int c, int r0, int r1) {
        low[c] = std::min(low[c], r0);
        high[c] = std::max(high[c], r1);
        for (int r = r0; r <= r1; ++r) {
            left[r] = std::min(left[r], c);
            right[r] = std::max(right[r], c);
        }
    };
    for (size_t e = 0; e + 1 < shape.edges.size(); e += 2) {
        const Vec a = outline_point(chart.uv[shape.edges[e]], shape, s, margin, quarter);
        const Vec b = outline_point(chart.uv[shape.edges[e + 1]], shape, s, margin, quarter);
        const int c0 = std::max(0, int(std::floor(std::min(a.x, b.x) - kSlack)));
        const int c1 = std::min(width - 1, int(std::floor(std::max(a.x, b.x) + kSlack)));
        for (int c = c0; c <= c1; ++c) {
            double lo, hi;
            slab_rows(a, b, c - kSlack, 1 + 2 * kSlack, lo, hi);
            if (lo > hi)
                continue;
            const int r0 = std::max(0, int(std::floor(lo - kSlack)));
            const int r1 = std::min(height - 1, int(std::floor(hi + kSlack)));
            if (r0 <= r1)
                mark(c, r0, r1);
        }
    }
    if (shape.edges.empty())
        for (int c = 0; c < width; ++c)
            mark(c, 0, height - 1);
    // Each row's runs, grown by the margin across.
    std::vector<std::vector<std::pair<int, int>>> across(height);
    for (int r = 0; r < height; ++r)
        for (int c = std::max(0, left[r]); c <= right[r];) {
            if (r < low[c] || r > high[c]) {
                ++c;
                continue;
            }
            int e = c;
            while (e <= right[r] && r >= low[e] && r <= high[e])
                ++e;
            const int from = std::max(0, c - margin), to = std::min(width, e + margin);
            if (!across[r].empty() && across[r].back().second >= from)
                across[r].back().second = to;
            else
                across[r].push_back({from, to});
            c = e;
        }
    // Then up and down: each row takes the runs of the rows within the margin.
    std::vector<std::vector<std::pair<int, int>>> rows(height);
    std::vector<std::pair<int, int>> near;
    for (int r = 0; r < height; ++r) {
        near.clear();
        for (int d = std::max(0, r - margin); d <= std::min(height - 1, r + margin); ++d)
            near.insert(near.end(), across[d].begin(), across[d].end());
        std::sort(near.begin(), near.end());
        for (const auto& run : near)
            if (!rows[r].empty() && rows[r].back().second >= run.first)
                rows[r].back().second = std::max(rows[r].back().second, run.second);
            else
                rows[r].push_back(run);
    }
    for (int half = 0; half < 2; ++half) {
        Footprint& f = out[half];
        f = {};
        f.width = width;
        f.height = height;
        f.widest.assign(height, 0);
        for (int r = 0; r < height; ++r) {
            f.first_run.push_back(uint32_t(f.start.size()));
            const auto& runs = rows[half ? height - 1 - r : r];
            for (size_t k = 0; k < runs.size(); ++k) {
                const auto& run = half ? runs[runs.size() - 1 - k] : runs[k];
                const int from = half ? width - run.second : run.first, to = half ? width - run.first : run.second;
                f.start.push_back(from);
                f.length.push_back(to - from);
                f.widest[r] = std::max(f.widest[r], to - from);
            }
            if (f.widest[r] > f.widest[f.widest_row])
                f.widest_row = r;
        }
        f.first_run.push_back(uint32_t(f.start.size()));
        std::vector<char> seen(height, 0);
        f.order.push_back(f.widest_row);
        seen[f.widest_row] = 1;
        for (int step = int(std::bit_ceil(unsigned(height))); step >= 1; step /= 2)
            for (int r = 0; r < height; r += step)
                if (!seen[r]) {
                    seen[r] = 1;
                    f.order.push_back(r);
                }
    }
}

// The picture's pixels, one bit each, and every row's free runs with the longest of them.
class Occupancy {
public:
    explicit Occupancy(int size)
        : size_(size), words_((size + 63) / 64), bits_(size_t(words_) * size), runs_(size, {{0, size}}),
          longest_(size, size)
    {
    }

    // Lowest, then leftmost, place at which the footprint meets no filled pixel with its top at
    // most top; false when there is none. Only the free runs of the widest row that can hold it
    // are walked.
    bool find(const Footprint& f, int top, int& at_x, int& at_y) const
    {
        if (f.start.empty()) {
            at_x = at_y = 0;
            return f.height <= top;
        }
        const int ar = f.widest_row;
        uint32_t anchor = f.first_run[ar];
        for (uint32_t i = f.first_run[ar]; i < f.first_run[ar + 1]; ++i)
            if (f.length[i] > f.length[anchor])
                anchor = i;
        const int a0 = f.start[anchor], width = f.length[anchor];
        for (int y = 0; y + f.height <= std::min(top, size_); ++y) {
            if (longest_[y + ar] < width)
                continue;
            bool room = true;
            for (size_t k = 1; k < f.order.size() && room; ++k)
                room = longest_[y + f.order[k]] >= f.widest[f.order[k]];
            if (!room)
                continue;
            int x = 0;
            for (const Run& run : runs_[y + ar]) {
                if (run.end - run.start < width)
                    continue;
                const int last = std::min(run.end - width - a0, size_ - f.width);
                for (x = std::max(x, run.start - a0); x <= last;) {
                    const int next = clash(f, x, y);
                    if (next < 0) {
                        at_x = x;
                        at_y = y;
                        return true;
                    }
                    x = std::max(next, x + 1);
                }
            }
        }
        return false;
    }

    void fill(const Footprint& f, int at_x, int at_y)
    {
        for (int r = 0; r < f.height; ++r) {
            const int y = at_y + r;
            uint64_t* row = &bits_[size_t(y) * words_];
            for (uint32_t i = f.first_run[r]; i < f.first_run[r + 1]; ++i) {
                const int from = at_x + f.start[i], last = from + f.length[i] - 1;
                for (int w = from >> 6; w <= last >> 6; ++w)
                    row[w] |= word_mask(w, from, last);
            }
            runs_[y].clear();
            int longest = 0;
            for (int x = first_free(y, 0); x < size_;) {
                const int to = first_filled(y, x);
                runs_[y].push_back({x, to});
                longest = std::max(longest, to - x);
                x = first_free(y, to);
            }
            longest_[y] = longest;
        }
    }

private:
    struct Run {
        int start, end;
    };

    // The first pixel of row y from x on that is filled (or free), or the row's end.
    int first(int y, int x, bool filled) const
    {
        const uint64_t* row = &bits_[size_t(y) * words_];
        const uint64_t flip = filled ? 0 : ~uint64_t(0);
        while (x < size_) {
            const uint64_t w = (row[x >> 6] ^ flip) >> (x & 63);
            if (w)
                return std::min(size_, x + std::countr_zero(w));
            x = (x | 63) + 1;
        }
        return size_;
    }
    int first_filled(int y, int x) const { return first(y, x, true); }
    int first_free(int y, int x) const { return first(y, x, false); }
    // The bits of word w that lie in [from, last].
    static uint64_t word_mask(int w, int from, int last)
    {
        const uint64_t lo = from > w * 64 ? ~uint64_t(0) << (from & 63) : ~uint64_t(0);
        const uint64_t hi = last < w * 64 + 63 ? ~uint64_t(0) >> (63 - (last & 63)) : ~uint64_t(0);
        return lo & hi;
    }
    // True when row y is free from from to last.
    bool row_free(int y, int from, int last) const
    {
        const uint64_t* row = &bits_[size_t(y) * words_];
        for (int w = from >> 6; w <= last >> 6; ++w)
            if (row[w] & word_mask(w, from, last))
                return false;
        return true;
    }
    // -1 when the footprint at (x, y) meets no filled pixel; else the next x at which the run
    // that met one can lie in free pixels (past the picture when none).
    int clash(const Footprint& f, int x, int y) const
    {
        for (int r : f.order) {
            for (uint32_t i = f.first_run[r]; i < f.first_run[r + 1]; ++i) {
                const int from = x + f.start[i];
                if (row_free(y + r, from, from + f.length[i] - 1))
                    continue;
                const std::vector<Run>& free = runs_[y + r];
                auto it = std::upper_bound(free.begin(), free.end(), from,
                                           [](int v, const Run& run) { return v < run.start; });
                for (; it != free.end(); ++it)
                    if (it->end - it->start >= f.length[i])
                        return it->start - f.start[i];
                return size_;
            }
        }
        return -1;
    }

    int size_, words_;
    std::vector<uint64_t> bits_;
    std::vector<std::vector<Run>> runs_;
    std::vector<int> longest_;
};

// The largest side of the grid the charts are placed on: its bits and the footprints stay small.
constexpr int kMaxGrid = 4096;

struct Placement {
    int x = 0, y = 0;
    bool quarter = false, turned = false;
};

// Which place of a chart's four turns is taken: the one whose top, bottom or middle is lowest.
// One rule packs some sets of charts tighter, another others.
enum class Rule { LowestTop, LowestBottom, LowestMiddle };
constexpr Rule kRules[] = {Rule::LowestTop, Rule::LowestBottom, Rule::LowestMiddle};

// Places every chart at the scale, largest first, in whichever of its four turns the rule
// prefers, each at its lowest and then leftmost free place, holes under earlier charts included;
// false when one does not fit.
bool pack_at(const std::vector<PackChart>& charts, const std::vector<Shape>& shapes, const std::vector<size_t>& order,
             double scale, int margin, int size, Rule rule, std::vector<Placement>& at)
{
    Occupancy grid(size);
    at.assign(charts.size(), {});
    Footprint turns[4];
    // How low a place is by the rule, twice over so that a middle stays whole.
    auto key = [rule](int y, int height) {
        return rule == Rule::LowestTop ? 2 * (y + height) : rule == Rule::LowestBottom ? 2 * y : 2 * y + height;
    };
    for (size_t i : order) {
        footprints(charts[i], shapes[i], scale, margin, false, turns);
        footprints(charts[i], shapes[i], scale, margin, true, turns + 2);
        int best = INT32_MAX, best_x = 0, chosen = -1;
        for (int k = 0; k < 4; ++k) {
            const int h = turns[k].height;
            // The highest top at which this turn can still beat the best so far.
            const int top = best == INT32_MAX                 ? size
                            : rule == Rule::LowestTop        ? best / 2
                            : rule == Rule::LowestBottom     ? best / 2 + h
                                                             : (best - h) / 2 + h;
            int x = 0, y = 0;
            if (grid.find(turns[k], std::min(top, size), x, y) &&
                (key(y, h) < best || (key(y, h) == best && x < best_x))) {
                best = key(y, h);
                best_x = x;
                chosen = k;
                at[i] = {x, y, k >= 2, (k & 1) != 0};
            }
        }
        if (chosen < 0)
            return false;
        grid.fill(turns[chosen], at[i].x, at[i].y);
    }
    return true;
}

// The first rule by which every chart fits at the scale, or -1.
int pack_by_any_rule(const std::vector<PackChart>& charts, const std::vector<Shape>& shapes,
                     const std::vector<size_t>& order, double scale, int margin, int size, std::vector<Placement>& at)
{
    for (int r = 0; r < int(std::size(kRules)); ++r)
        if (pack_at(charts, shapes, order, scale, margin, size, kRules[r], at))
            return r;
    return -1;
}

}  // namespace

bool pack_charts(std::vector<PackChart>& charts, int margin, int picture)
{
    if (picture < 1 || margin < 0 || 2 * margin + 1 > picture)
        return false;
    // Above kMaxGrid pixels a side the charts are placed on a coarser grid, whose margin keeps
    // at least the margin in pixels between them and the picture's edge.
    const int size = std::min(picture, kMaxGrid);
    if (size < picture) {
        const double cell = double(picture) / size;
        margin = int(std::ceil((margin + 1) / cell));
    }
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
    if (pack_by_any_rule(charts, shapes, order, 0.0, margin, size, at) < 0)
        return false;
    int lo_rule = 0;
    double lo = 0, hi = total > 0 ? double(size) / std::sqrt(total) : 1.0;
    const unsigned probes = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // The first scales tried fill 75 % down to 38 % of the picture, as packings mostly do; then
    // halving on.
    double first = 0.75;
    while (lo == 0 ? hi > 1e-9 : hi / lo > 1.004) {
        std::vector<double> scale(probes);
        std::vector<int> fits(probes, -1);
        for (unsigned k = 0; k < probes; ++k)
            scale[k] = lo == 0 ? hi * std::sqrt(first * (1.0 - 0.5 * k / probes))
                               : lo * std::pow(hi / lo, double(k + 1) / (probes + 1));
        first /= 2;
        std::vector<std::thread> pool;
        for (unsigned k = 1; k < probes; ++k)
            pool.emplace_back([&, k] {
                std::vector<Placement> mine;
                fits[k] = pack_by_any_rule(charts, shapes, order, scale[k], margin, size, mine);
            });
        {
            std::vector<Placement> mine;
            fits[0] = pack_by_any_rule(charts, shapes, order, scale[0], margin, size, mine);
        }
        for (std::thread& t : pool)
            t.join();
        // Fitting is taken to fall with the scale: the largest scale that fits and the next above.
        double new_lo = lo, new_hi = hi;
        int new_rule = lo_rule;
        for (unsigned k = 0; k < probes; ++k)
            if (fits[k] >= 0 && scale[k] > new_lo) {
                new_lo = scale[k];
                new_rule = fits[k];
            }
        for (unsigned k = 0; k < probes; ++k)
            if (fits[k] < 0 && scale[k] > new_lo)
                new_hi = std::min(new_hi, scale[k]);
        if (new_lo == lo && new_hi == hi)
            break;
        lo = new_lo;
        hi = new_hi;
        lo_rule = new_rule;
    }
    pack_at(charts, shapes, order, lo, margin, size, kRules[lo_rule], at);
    for (size_t i = 0; i < charts.size(); ++i) {
        const double s = shapes[i].fixed ? 1.0 : lo;
        int width, height;
        footprint_size(shapes[i], s, margin, at[i].quarter, width, height);
        for (UV& c : charts[i].uv) {
            Vec p = outline_point(c, shapes[i], s, margin, at[i].quarter);
            if (at[i].turned)
                p = {width - p.x, height - p.y};
            c.u = float((at[i].x + p.x) / size);
            c.v = float((at[i].y + p.y) / size);
        }
    }
    return true;
}
