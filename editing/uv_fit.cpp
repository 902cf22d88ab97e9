// "Fit UVs": all coordinates scaled and moved into 0..1, keeping their aspect.
#include <algorithm>
#include <cmath>
#include <limits>

#include "uv_projection.h"

namespace {

// Where the fit takes every finite coordinate: c.u becomes (c.u - lo_u) / side, clamped.
struct Fit {
    double lo_u, lo_v, side;

    UV apply(UV c) const
    {
        // Computed in double, so that the far side lands on 1 and not a rounding step past it.
        if (side > 0.0) {
            c.u = static_cast<float>((c.u - lo_u) / side);
            c.v = static_cast<float>((c.v - lo_v) / side);
        }
        return {std::clamp(c.u, 0.0f, 1.0f), std::clamp(c.v, 0.0f, 1.0f)};
    }
};

bool finite(const UV& c)
{
    return std::isfinite(c.u) && std::isfinite(c.v);
}

// The fit of the coordinates' bounding box; false when no coordinate is finite.
bool fit_of(const TriangleUV* uvs, uint32_t triangle_count, Fit& fit)
{
    if (!uvs)
        return false;
    double lo_u = std::numeric_limits<double>::infinity(), lo_v = lo_u, hi_u = -lo_u, hi_v = -lo_u;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (const UV& c : uvs[t].corner) {
            if (!finite(c))
                continue;
            lo_u = std::min(lo_u, static_cast<double>(c.u));
            hi_u = std::max(hi_u, static_cast<double>(c.u));
            lo_v = std::min(lo_v, static_cast<double>(c.v));
            hi_v = std::max(hi_v, static_cast<double>(c.v));
        }
    if (lo_u > hi_u)
        return false;
    fit = {lo_u, lo_v, std::max(hi_u - lo_u, hi_v - lo_v)};
    return true;
}

}  // namespace

int fit_uvs(TriangleUV* uvs, uint32_t triangle_count)
{
    Fit fit;
    if (!fit_of(uvs, triangle_count, fit))
        return -1;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (UV& c : uvs[t].corner)
            if (finite(c))
                c = fit.apply(c);
    return 0;
}

bool fit_uvs_changes(const TriangleUV* uvs, uint32_t triangle_count)
{
    Fit fit;
    if (!fit_of(uvs, triangle_count, fit))
        return false;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (const UV& c : uvs[t].corner) {
            if (!finite(c))
                continue;
            const UV fitted = fit.apply(c);
            if (fitted.u != c.u || fitted.v != c.v)
                return true;
        }
    return false;
}
