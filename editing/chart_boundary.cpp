// Whether a flattened chart's boundary crosses itself: a chart without folds whose boundary does
// not cross lies over no part of itself.
#include <algorithm>
#include <cmath>

#include "unwrap.h"

namespace {

// Twice the signed area of triangle a, b, c: positive when c lies left of the line from a to b,
// zero when all three are in line. For (0,0), (1,0), (0,1) it is 1.
double orient(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Tests only the box around a and b, so it answers correctly just for a p already known to be in
// line with them.
bool on_segment(const double* a, const double* b, const double* p)
{
    return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
           p[1] <= std::max(a[1], b[1]);
}

// True when the segments meet; segments that share an end point are not asked.
bool segments_meet(const double* a, const double* b, const double* c, const double* d)
{
    // Strictly opposite signs on both segments mean a true crossing; a zero means an end point in
    // line with the other segment, which counts only if it lies within it.
    const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && on_segment(a, b, c)) || (o2 == 0 && on_segment(a, b, d)) || (o3 == 0 && on_segment(c, d, a)) ||
           (o4 == 0 && on_segment(c, d, b));
}

}  // namespace

// Collects the edges that have no neighbouring face and compares those that share a grid cell.
bool chart_boundary_crosses(const ChartMesh& chart, const std::vector<double>& uv)
{
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    for (size_t f = 0; f < chart.triangles.size(); ++f)
        for (int e = 0; e < 3; ++e)
            if (chart.neighbour[f * 3 + e] < 0)
                edges.emplace_back(chart.corner[f * 3 + e], chart.corner[f * 3 + (e + 1) % 3]);
    // A closed outline of three edges is a triangle, where each pair shares a vertex.
    if (edges.size() < 4)
        return false;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (const auto& [a, b] : edges)
        for (uint32_t v : {a, b})
            for (int i = 0; i < 2; ++i) {
                lo[i] = std::min(lo[i], uv[size_t(v) * 2 + i]);
                hi[i] = std::max(hi[i], uv[size_t(v) * 2 + i]);
            }
    // A grid of about one edge per cell; each edge is entered in every cell its box touches.
    const int cells = std::max(1, int(std::sqrt(double(edges.size()))));
    // The tiny floor avoids dividing by zero when the layout has no width or height. With 16 edges
    // there are 4 cells a side; the largest x computes to about 4 and is clamped to 3.
    const double cw = std::max((hi[0] - lo[0]) / cells, 1e-300), ch = std::max((hi[1] - lo[1]) / cells, 1e-300);
    auto cell = [&](double x, double l, double w) { return std::clamp(int((x - l) / w), 0, cells - 1); };
    std::vector<std::vector<uint32_t>> grid(size_t(cells) * cells);
    for (uint32_t i = 0; i < edges.size(); ++i) {
        const double* a = &uv[size_t(edges[i].first) * 2];
        const double* b = &uv[size_t(edges[i].second) * 2];
        const int x0 = cell(std::min(a[0], b[0]), lo[0], cw), x1 = cell(std::max(a[0], b[0]), lo[0], cw);
        const int y0 = cell(std::min(a[1], b[1]), lo[1], ch), y1 = cell(std::max(a[1], b[1]), lo[1], ch);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                std::vector<uint32_t>& here = grid[size_t(y) * cells + x];
                // Compares only with edges entered earlier. No meeting is missed, because the
                // meeting point lies in both boxes and so in a cell both edges enter.
                for (uint32_t j : here) {
                    const auto [c, d] = edges[j];
                    // Consecutive boundary edges always touch at their common vertex, which is no
                    // crossing. The test goes by vertex number, so different vertices at one
                    // position still count as meeting.
                    if (c == edges[i].first || c == edges[i].second || d == edges[i].first || d == edges[i].second)
                        continue;
                    if (segments_meet(a, b, &uv[size_t(c) * 2], &uv[size_t(d) * 2]))
                        return true;
                }
                here.push_back(i);
            }
    }
    return false;
}
