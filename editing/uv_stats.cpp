// The statistics of a layout: charts, stretch, angle error, flips, overlap, packing, texel density.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "unwrap.h"
#include "unwrap_geometry.h"
#include "uv_raster.h"

// Measures how well a (u, v) layout fits its 3D surface. uv_stats makes one pass over the
// triangles, gathering winding, pixel coverage and, through measure_triangle and triangle_stretch,
// stretch, angle and density sums; flips wait for a second pass because a chart's winding total is
// complete only after the first. The sums become the final figures at the end. triangle_stretch
// returns false with its outputs unset when the (u, v) area is zero or not finite, so the result
// must be tested before they are read.
bool triangle_stretch(const double p[3][3], const double uv[3][2], double& l2_squared, double& linf)
{
    const double twice = (uv[1][0] - uv[0][0]) * (uv[2][1] - uv[0][1]) - (uv[2][0] - uv[0][0]) * (uv[1][1] - uv[0][1]);
    if (twice == 0.0 || !std::isfinite(twice))
        return false;
    double ss[3], st[3];
    for (int i = 0; i < 3; ++i) {
        // ss and st are the surface's derivatives along u and v. Points (0,0,0), (2,0,0), (0,1,0)
        // on corners (0,0), (1,0), (0,1) give ss = (2,0,0) and st = (0,1,0), so a = 4, b = 0, c =
        // 1, l2_squared = 2.5 and linf = 2.
        ss[i] = (p[0][i] * (uv[1][1] - uv[2][1]) + p[1][i] * (uv[2][1] - uv[0][1]) + p[2][i] * (uv[0][1] - uv[1][1])) / twice;
        st[i] = (p[0][i] * (uv[2][0] - uv[1][0]) + p[1][i] * (uv[0][0] - uv[2][0]) + p[2][i] * (uv[1][0] - uv[0][0])) / twice;
    }
    const double a = ss[0] * ss[0] + ss[1] * ss[1] + ss[2] * ss[2];
    const double b = ss[0] * st[0] + ss[1] * st[1] + ss[2] * st[2];
    const double c = st[0] * st[0] + st[1] * st[1] + st[2] * st[2];
    // Written as a negation so that NaN from bad points is refused too.
    if (!(a + c > 0.0))
        return false;
    l2_squared = (a + c) / 2.0;
    linf = std::sqrt(((a + c) + std::sqrt((a - c) * (a - c) + 4.0 * b * b)) / 2.0);
    return true;
}

bool measure_triangle(const MeshObject& object, uint32_t t, const double uv[3][2], double p[3][3], double& area3d,
                      double& l2_squared, double& linf)
{
    for (int k = 0; k < 3; ++k) {
        const Point3f& x = object.points[object.triangles[t].vertex[k]];
        p[k][0] = x.x;
        p[k][1] = x.y;
        p[k][2] = x.z;
    }
    area3d = 0.5 * triangle_geometry(p[0], p[1], p[2]).twice_area;
    return triangle_stretch(p, uv, l2_squared, linf);
}

namespace {

double angle_between(const double* a, const double* b, int n)
{
    double dot = 0, la = 0, lb = 0;
    for (int i = 0; i < n; ++i) {
        dot += a[i] * b[i];
        la += a[i] * a[i];
        lb += b[i] * b[i];
    }
    // Rounding can push the cosine of parallel edges just past 1, where acos gives NaN; hence the
    // clamp.
    const double c = dot / std::sqrt(la * lb);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace

UvStats uv_stats(const MeshObject& object, int raster)
{
    UvStats s;
    if (object.triangle_count == 0 || !object.triangles || !object.triangle_uvs)
        return s;
    const TriangleAdjacency adjacency = triangle_adjacency(object);
    const std::vector<uint32_t> chart = uv_charts(object, adjacency);
    // Charts are numbered from 0, so the highest number plus one sizes winding.
    for (uint32_t c : chart)
        s.charts = std::max(s.charts, c + 1);
    std::vector<int64_t> winding(s.charts, 0);
    std::vector<int8_t> sign(object.triangle_count, 0);
    raster = std::max(raster, 1);
    std::vector<uint8_t> count(size_t(raster) * raster, 0);
    double sum_l2 = 0, area3d = 0, area_uv = 0, linf = 0, angle_sum = 0;
    double density_sum = 0, density_sum2 = 0;
    uint64_t angles = 0, densities = 0;
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        double q[3][2];
        triangle_uv_corners(object, t, q);
        const double twice_uv = (q[1][0] - q[0][0]) * (q[2][1] - q[0][1]) - (q[2][0] - q[0][0]) * (q[1][1] - q[0][1]);
        if (std::isfinite(twice_uv)) {
            sign[t] = twice_uv > 0 ? 1 : twice_uv < 0 ? -1 : 0;
            winding[chart[t]] += sign[t];
            // The count stops at 2: only covered and covered more than once matter later, and a
            // byte cannot wrap.
            for_each_covered_pixel(q, raster, [&count](size_t i) { count[i] = count[i] < 2 ? count[i] + 1 : 2; });
            s.packing += std::abs(twice_uv) / 2.0;
        }
        // Triangles marked degenerate have already counted towards winding, coverage and packing,
        // but stay out of zero_area and the surface measures.
        if (adjacency.degenerate[t])
            continue;
        double p[3][3];
        double a3, l2sq, gamma;
        if (!std::isfinite(twice_uv) || !measure_triangle(object, t, q, p, a3, l2sq, gamma)) {
            ++s.zero_area;
            continue;
        }
        const double auv = std::abs(twice_uv) / 2.0;
        // Weighted by surface area, so cutting a triangle into smaller ones with the same mapping
        // leaves the sum unchanged.
        sum_l2 += l2sq * a3;
        area3d += a3;
        area_uv += auv;
        linf = std::max(linf, gamma);
        // A length ratio, (u, v) units per surface unit: areas 0.01 and 4 give 0.05.
        const double d = std::sqrt(auv / a3);
        density_sum += d;
        density_sum2 += d * d;
        ++densities;
        for (int k = 0; k < 3; ++k) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const double a[3] = {p[i][0] - p[k][0], p[i][1] - p[k][1], p[i][2] - p[k][2]};
            const double b[3] = {p[j][0] - p[k][0], p[j][1] - p[k][1], p[j][2] - p[k][2]};
            const double au[2] = {q[i][0] - q[k][0], q[i][1] - q[k][1]};
            const double bu[2] = {q[j][0] - q[k][0], q[j][1] - q[k][1]};
            angle_sum += std::abs(angle_between(a, b, 3) - angle_between(au, bu, 2));
            ++angles;
        }
    }
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        // The majority sign decides what is flipped, so a wholly mirrored chart has no flips; a
        // tie takes positive as the majority. Triangles of sign 0 never count.
        const int majority = winding[chart[t]] >= 0 ? 1 : -1;
        if (sign[t] == -majority)
            ++s.flipped;
    }
    if (area3d > 0) {
        // Cancels the layout's overall size: halving every (u, v) doubles the raw stretch and
        // halves this factor.
        const double normaliser = std::sqrt(area_uv / area3d);
        s.l2_stretch = std::sqrt(sum_l2 / area3d) * normaliser;
        s.linf_stretch = linf * normaliser;
    }
    if (angles > 0)
        s.angle_error = angle_sum / double(angles) * 180.0 / std::numbers::pi;
    if (densities > 0) {
        const double mean = density_sum / double(densities);
        // Rounding can leave a tiny negative variance when all densities are equal, and its root
        // would be NaN.
        const double variance = std::max(0.0, density_sum2 / double(densities) - mean * mean);
        s.density_variation = mean > 0 ? std::sqrt(variance) / mean : 0.0;
    }
    uint64_t covered = 0, twice = 0;
    for (uint8_t c : count) {
        covered += c > 0;
        twice += c > 1;
    }
    s.overlap = covered > 0 ? double(twice) / double(covered) : 0.0;
    s.texel_density = texel_density(object, 1024);
    return s;
}
