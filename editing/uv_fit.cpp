// "Fit UVs": all coordinates scaled and moved into 0..1, keeping their aspect.
#include <algorithm>
#include <cmath>
#include <limits>

#include "uv_projection.h"

int fit_uvs(TriangleUV* uvs, uint32_t triangle_count)
{
    if (!uvs)
        return -1;
    double lo_u = std::numeric_limits<double>::infinity(), lo_v = lo_u, hi_u = -lo_u, hi_v = -lo_u;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (const UV& c : uvs[t].corner) {
            if (!std::isfinite(c.u) || !std::isfinite(c.v))
                continue;
            lo_u = std::min(lo_u, static_cast<double>(c.u));
            hi_u = std::max(hi_u, static_cast<double>(c.u));
            lo_v = std::min(lo_v, static_cast<double>(c.v));
            hi_v = std::max(hi_v, static_cast<double>(c.v));
        }
    if (lo_u > hi_u)
        return -1;
    const double side = std::max(hi_u - lo_u, hi_v - lo_v);
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (UV& c : uvs[t].corner) {
            if (!std::isfinite(c.u) || !std::isfinite(c.v))
                continue;
            // Computed in double, so that the far side lands on 1 and not a rounding step past it.
            if (side > 0.0) {
                c.u = static_cast<float>((c.u - lo_u) / side);
                c.v = static_cast<float>((c.v - lo_v) / side);
            }
            c.u = std::clamp(c.u, 0.0f, 1.0f);
            c.v = std::clamp(c.v, 0.0f, 1.0f);
        }
    return 0;
}
