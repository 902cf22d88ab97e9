// Texel density: pixels per scene unit at a chosen picture size, measured and set.
#include <algorithm>
#include <cmath>

#include "unwrap.h"
#include "unwrap_geometry.h"

namespace {

// Twice the 3D area of triangle t, 0 for an index out of range or a point that is not finite.
double twice_area3d(const MeshObject& object, uint32_t t)
{
    for (int32_t v : object.triangles[t].vertex)
        if (v < 0 || uint32_t(v) >= object.point_count)
            return 0.0;
    const double a = triangle_geometry(object, t).twice_area;
    return std::isfinite(a) ? a : 0.0;
}

double twice_area_uv(const TriangleUV& c)
{
    const double a = (double(c.corner[1].u) - c.corner[0].u) * (double(c.corner[2].v) - c.corner[0].v) -
                     (double(c.corner[2].u) - c.corner[0].u) * (double(c.corner[1].v) - c.corner[0].v);
    return std::isfinite(a) ? std::abs(a) : 0.0;
}

double density_of(double twice_uv, double twice_3d, int size)
{
    return twice_3d > 0.0 ? double(size) * std::sqrt(twice_uv / twice_3d) : 0.0;
}

}  // namespace

double texel_density(const MeshObject& object, int size)
{
    if (!object.triangle_uvs || !object.triangles)
        return 0.0;
    double uv = 0.0, area = 0.0;
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const double a = twice_area3d(object, t);
        if (a > 0.0) {
            area += a;
            uv += twice_area_uv(object.triangle_uvs[t]);
        }
    }
    return density_of(uv, area, size);
}

double triangle_texel_density(const MeshObject& object, uint32_t t, int size)
{
    if (!object.triangle_uvs || !object.triangles || t >= object.triangle_count)
        return 0.0;
    return density_of(twice_area_uv(object.triangle_uvs[t]), twice_area3d(object, t), size);
}

bool set_texel_density(MeshObject& object, int size, double density)
{
    const double now = texel_density(object, size);
    if (!(now > 0.0) || !(density > 0.0) || !std::isfinite(density) || !std::isfinite(now))
        return false;
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (const UV& c : object.triangle_uvs[t].corner)
            if (std::isfinite(c.u) && std::isfinite(c.v)) {
                lo[0] = std::min(lo[0], c.u);
                hi[0] = std::max(hi[0], c.u);
                lo[1] = std::min(lo[1], c.v);
                hi[1] = std::max(hi[1], c.v);
            }
    // Density grows with the square root of the (u, v) area, so lengths scale by its ratio.
    const double factor = density / now;
    const double cu = (double(lo[0]) + hi[0]) / 2, cv = (double(lo[1]) + hi[1]) / 2;
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (UV& c : object.triangle_uvs[t].corner) {
            c.u = float(cu + (c.u - cu) * factor);
            c.v = float(cv + (c.v - cv) * factor);
        }
    return true;
}
