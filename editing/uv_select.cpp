// Selection of corners and triangles in the (u, v) plane and the transforms of the selection.
#include "uv_select.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

std::vector<uint8_t> uv_selected;
uint64_t uv_selection_version = 1;

void uv_selection_changed()
{
    ++uv_selection_version;
}

std::string selection_report(const std::vector<uint8_t>& selected)
{
    const SelectionCounts n = count_selection(selected);
    return "Selected: " + std::to_string(n.corners) + (n.corners == 1 ? " corner, " : " corners, ") +
           std::to_string(n.triangles) + (n.triangles == 1 ? " triangle" : " triangles");
}

void fit_selection(std::vector<uint8_t>& selected, uint32_t triangle_count)
{
    const size_t size = static_cast<size_t>(triangle_count) * 3;
    if (selected.size() != size)
        selected.assign(size, 0);
}

SelectionCounts count_selection(const std::vector<uint8_t>& selected)
{
    SelectionCounts counts;
    for (size_t t = 0; t + 2 < selected.size(); t += 3) {
        const int n = selected[t] + selected[t + 1] + selected[t + 2];
        counts.corners += n;
        counts.triangles += n == 3;
    }
    return counts;
}

void select_box(const TriangleUV* uvs, uint32_t triangle_count, double u_lo, double v_lo, double u_hi, double v_hi,
                bool add, std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const UV& p = uvs[t].corner[k];
            // NaN fails every comparison, so it is never inside.
            const bool inside = p.u >= u_lo && p.u <= u_hi && p.v >= v_lo && p.v <= v_hi;
            uint8_t& flag = selected[size_t(t) * 3 + k];
            flag = inside || (add && flag) ? 1 : 0;
        }
}

int64_t corner_near(const TriangleUV* uvs, uint32_t triangle_count, double u, double v, double su, double sv,
                    double radius)
{
    int64_t best = -1;
    double best_d = radius * radius;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const double dx = (uvs[t].corner[k].u - u) * su, dy = (uvs[t].corner[k].v - v) * sv;
            const double d = dx * dx + dy * dy;
            if (d <= best_d) {
                best_d = d;
                best = int64_t(t) * 3 + k;
            }
        }
    return best;
}

int64_t triangle_at(const TriangleUV* uvs, uint32_t triangle_count, double u, double v)
{
    int64_t found = -1;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const UV* c = uvs[t].corner;
        // The point is inside when it lies on the same side of all three edges.
        double side[3];
        for (int k = 0; k < 3; ++k) {
            const UV& p = c[k];
            const UV& q = c[(k + 1) % 3];
            side[k] = (double(q.u) - p.u) * (v - p.v) - (double(q.v) - p.v) * (u - p.u);
        }
        const bool all_pos = side[0] >= 0 && side[1] >= 0 && side[2] >= 0;
        const bool all_neg = side[0] <= 0 && side[1] <= 0 && side[2] <= 0;
        if (all_pos || all_neg)
            found = t;
    }
    return found;
}

void select_point(const TriangleUV* uvs, uint32_t triangle_count, uint64_t c, bool toggle,
                  std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    if (c >= selected.size())
        return;
    const UV at = uvs[c / 3].corner[c % 3];
    const uint8_t value = toggle && selected[c] ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            if (uvs[t].corner[k].u == at.u && uvs[t].corner[k].v == at.v)
                selected[size_t(t) * 3 + k] = value;
}

void select_triangle(uint32_t t, bool toggle, std::vector<uint8_t>& selected)
{
    const size_t first = size_t(t) * 3;
    if (first + 3 > selected.size())
        return;
    const bool all = selected[first] && selected[first + 1] && selected[first + 2];
    const uint8_t value = toggle && all ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    for (int k = 0; k < 3; ++k)
        selected[first + k] = value;
}

namespace {
// The bits of a corner's (u, v): equal coordinates give equal keys (0 and -0 apart, as the
// layout keeps them apart too).
uint64_t point_key(const UV& p)
{
    uint32_t u, v;
    std::memcpy(&u, &p.u, 4);
    std::memcpy(&v, &p.v, 4);
    return (uint64_t(u) << 32) | v;
}
}  // namespace

void select_chart(const TriangleUV* uvs, uint32_t triangle_count, uint32_t t, bool toggle,
                  std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    if (t >= triangle_count)
        return;
    // The triangles at each point, then a walk from t through the points its triangles share.
    std::unordered_multimap<uint64_t, uint32_t> at_point;
    at_point.reserve(size_t(triangle_count) * 3);
    for (uint32_t i = 0; i < triangle_count; ++i)
        for (int k = 0; k < 3; ++k)
            at_point.emplace(point_key(uvs[i].corner[k]), i);
    std::vector<uint8_t> in_chart(triangle_count, 0);
    std::vector<uint32_t> todo{t};
    in_chart[t] = 1;
    while (!todo.empty()) {
        const uint32_t i = todo.back();
        todo.pop_back();
        for (int k = 0; k < 3; ++k) {
            const auto range = at_point.equal_range(point_key(uvs[i].corner[k]));
            for (auto it = range.first; it != range.second; ++it)
                if (!in_chart[it->second]) {
                    in_chart[it->second] = 1;
                    todo.push_back(it->second);
                }
        }
    }
    const size_t first = size_t(t) * 3;
    const bool all = selected[first] && selected[first + 1] && selected[first + 2];
    const uint8_t value = toggle && all ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    for (uint32_t i = 0; i < triangle_count; ++i)
        if (in_chart[i])
            for (int k = 0; k < 3; ++k)
                selected[size_t(i) * 3 + k] = value;
}

bool selection_bounds(const TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected,
                      double* u_lo, double* v_lo, double* u_hi, double* v_hi)
{
    if (selected.size() != size_t(triangle_count) * 3)
        return false;
    double lo_u = std::numeric_limits<double>::infinity(), lo_v = lo_u, hi_u = -lo_u, hi_v = -lo_u;
    bool any = false;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const UV& p = uvs[i / 3].corner[i % 3];
        if (!std::isfinite(p.u) || !std::isfinite(p.v))
            continue;
        any = true;
        lo_u = std::fmin(lo_u, p.u);
        hi_u = std::fmax(hi_u, p.u);
        lo_v = std::fmin(lo_v, p.v);
        hi_v = std::fmax(hi_v, p.v);
    }
    if (any) {
        *u_lo = lo_u;
        *v_lo = lo_v;
        *u_hi = hi_u;
        *v_hi = hi_v;
    }
    return any;
}

uint64_t weld_selection(const MeshTriangle* triangles, TriangleUV* uvs, uint32_t triangle_count,
                        const std::vector<uint8_t>& selected)
{
    if (!triangles || !uvs || selected.size() != size_t(triangle_count) * 3)
        return 0;
    struct Sum {
        double u = 0, v = 0;
        uint64_t n = 0;
    };
    std::unordered_map<int32_t, Sum> sums;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            Sum& s = sums[triangles[i / 3].vertex[i % 3]];
            s.u += uvs[i / 3].corner[i % 3].u;
            s.v += uvs[i / 3].corner[i % 3].v;
            ++s.n;
        }
    uint64_t changed = 0;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            const Sum& s = sums[triangles[i / 3].vertex[i % 3]];
            const UV mean = {static_cast<float>(s.u / s.n), static_cast<float>(s.v / s.n)};
            UV& p = uvs[i / 3].corner[i % 3];
            if (std::memcmp(&p, &mean, sizeof mean) != 0)
                ++changed;
            p = mean;
        }
    return changed;
}

UvAffine uv_move(double du, double dv)
{
    return {1, 0, 0, 1, du, dv};
}

UvAffine uv_rotate(double cu, double cv, double degrees)
{
    double c, s;
    const double quarters = degrees / 90;
    if (quarters == std::floor(quarters)) {
        static const double cosines[4] = {1, 0, -1, 0}, sines[4] = {0, 1, 0, -1};
        const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4) + 4, 4));
        c = cosines[q];
        s = sines[q];
    } else {
        const double r = degrees * (3.14159265358979323846 / 180);
        c = std::cos(r);
        s = std::sin(r);
    }
    // p' = centre + R (p - centre)
    return {c, -s, s, c, cu - c * cu + s * cv, cv - s * cu - c * cv};
}

UvAffine uv_scale(double cu, double cv, double factor)
{
    return {factor, 0, 0, factor, cu - factor * cu, cv - factor * cv};
}

void transform_selection(const TriangleUV* from, TriangleUV* to, uint32_t triangle_count,
                         const std::vector<uint8_t>& selected, const UvAffine& m)
{
    if (selected.size() != size_t(triangle_count) * 3)
        return;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const UV& p = from[i / 3].corner[i % 3];
        UV& q = to[i / 3].corner[i % 3];
        q.u = static_cast<float>(m.a * p.u + m.b * p.v + m.tx);
        q.v = static_cast<float>(m.c * p.u + m.d * p.v + m.ty);
    }
}
