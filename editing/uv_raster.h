// The pixels a triangle covers in (u, v), rasterised over the unit square: the one coverage rule
// of the overlap statistic and of the marks of overlapping triangles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "mesh/mesh.h"

namespace uv_raster_detail {

// The edge function of a to b at p, worked out with the end points in one fixed order, so that
// the two triangles beside an edge get exactly opposite values.
inline double edge_value(const double* a, const double* b, double px, double py)
{
    const bool swap = a[0] > b[0] || (a[0] == b[0] && a[1] > b[1]);
    const double* s = swap ? b : a;
    const double* e = swap ? a : b;
    const double value = (e[0] - s[0]) * (py - s[1]) - (e[1] - s[1]) * (px - s[0]);
    return swap ? -value : value;
}

}  // namespace uv_raster_detail

// Triangle t's corners in (u, v), in double precision.
inline void triangle_uv_corners(const MeshObject& object, uint32_t t, double uv[3][2])
{
    for (int k = 0; k < 3; ++k) {
        uv[k][0] = object.triangle_uvs[t].corner[k].u;
        uv[k][1] = object.triangle_uvs[t].corner[k].v;
    }
}

// Calls visit(index) for every pixel of a raster x raster grid over u, v = 0..1 whose centre the
// triangle covers, index = y * raster + x. A centre on an edge belongs to one side only, so
// neighbours that share the edge do not both cover it. A triangle without area covers nothing.
template <typename Visit>
void for_each_covered_pixel(const double uv[3][2], int raster, Visit&& visit)
{
    using uv_raster_detail::edge_value;
    double q[3][2];
    const double twice = (uv[1][0] - uv[0][0]) * (uv[2][1] - uv[0][1]) - (uv[2][0] - uv[0][0]) * (uv[1][1] - uv[0][1]);
    if (!(twice != 0.0) || !std::isfinite(twice))
        return;
    const int order[3] = {0, twice > 0 ? 1 : 2, twice > 0 ? 2 : 1};
    for (int k = 0; k < 3; ++k) {
        q[k][0] = uv[order[k]][0] * raster;
        q[k][1] = uv[order[k]][1] * raster;
    }
    const double lo_x = std::min({q[0][0], q[1][0], q[2][0]}), hi_x = std::max({q[0][0], q[1][0], q[2][0]});
    const double lo_y = std::min({q[0][1], q[1][1], q[2][1]}), hi_y = std::max({q[0][1], q[1][1], q[2][1]});
    const int x0 = std::max(0, int(std::floor(lo_x - 0.5))), x1 = std::min(raster - 1, int(std::ceil(hi_x - 0.5)));
    const int y0 = std::max(0, int(std::floor(lo_y - 0.5))), y1 = std::min(raster - 1, int(std::ceil(hi_y - 0.5)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                const double* a = q[k];
                const double* b = q[(k + 1) % 3];
                const double e = edge_value(a, b, px, py);
                const double dx = b[0] - a[0], dy = b[1] - a[1];
                inside = e > 0 || (e == 0 && (dy > 0 || (dy == 0 && dx < 0)));
            }
            if (inside)
                visit(size_t(y) * raster + x);
        }
}
