// Per-triangle stretch and overlap of a layout, and their caches per object version.
#include "uv_distortion.h"

#include <cmath>
#include <limits>

#include "object_version.h"
#include "unwrap.h"
#include "uv_raster.h"

std::vector<float> triangle_stretches(const MeshObject& object)
{
    std::vector<float> stretch;
    if (!object.triangle_uvs || !object.triangles)
        return stretch;
    stretch.assign(object.triangle_count, 1.0f);
    std::vector<double> l2_squared(object.triangle_count, -1.0);
    double area3d = 0, area_uv = 0;
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        if (unusable_triangle(object, t))
            continue;
        double q[3][2], p[3][3], a3, l2sq, linf;
        triangle_uv_corners(object, t, q);
        const double twice_uv = (q[1][0] - q[0][0]) * (q[2][1] - q[0][1]) - (q[2][0] - q[0][0]) * (q[1][1] - q[0][1]);
        if (!std::isfinite(twice_uv) || !measure_triangle(object, t, q, p, a3, l2sq, linf)) {
            stretch[t] = std::numeric_limits<float>::infinity();
            continue;
        }
        l2_squared[t] = l2sq;
        area3d += a3;
        area_uv += std::abs(twice_uv) / 2.0;
    }
    // The whole layout's scale against the 3D surface, as uv_stats normalises its L2.
    const double normaliser = area3d > 0 ? std::sqrt(area_uv / area3d) : 1.0;
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        if (l2_squared[t] >= 0)
            stretch[t] = static_cast<float>(std::sqrt(l2_squared[t]) * normaliser);
    return stretch;
}

std::vector<uint8_t> overlapping_triangles(const MeshObject& object, int raster)
{
    std::vector<uint8_t> marked;
    if (!object.triangle_uvs || !object.triangles)
        return marked;
    marked.assign(object.triangle_count, 0);
    raster = std::max(raster, 1);
    std::vector<uint8_t> count(size_t(raster) * raster, 0);
    double q[3][2];
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        triangle_uv_corners(object, t, q);
        for_each_covered_pixel(q, raster, [&count](size_t i) { count[i] = count[i] < 2 ? count[i] + 1 : 2; });
    }
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        triangle_uv_corners(object, t, q);
        bool shared = false;
        for_each_covered_pixel(q, raster, [&count, &shared](size_t i) { shared = shared || count[i] > 1; });
        marked[t] = shared ? 1 : 0;
    }
    return marked;
}

namespace {

// What a cached result was made from; any difference makes it again.
struct Source {
    const void *points = nullptr, *triangles = nullptr, *uvs = nullptr;
    uint32_t point_count = 0, triangle_count = 0;
    uint64_t version = 0;
    bool operator==(const Source&) const = default;
};

Source source_of(const MeshObject& object)
{
    return {object.points, object.triangles, object.triangle_uvs, object.point_count, object.triangle_count,
            object_version};
}

template <typename T>
struct Cached {
    bool made = false;
    uint64_t generation = 0;
    Source from;
    std::vector<T> value;

    template <typename Make>
    const std::vector<T>& get(const MeshObject& object, Make make)
    {
        const Source now = source_of(object);
        if (!made || !(now == from)) {
            value = make(object);
            from = now;
            made = true;
            ++generation;
        }
        return value;
    }
};

Cached<float> stretches;
Cached<uint8_t> overlaps;

}  // namespace

const std::vector<float>& cached_triangle_stretches(const MeshObject& object)
{
    return stretches.get(object, triangle_stretches);
}

const std::vector<uint8_t>& cached_overlapping_triangles(const MeshObject& object)
{
    return overlaps.get(object, [](const MeshObject& o) { return overlapping_triangles(o); });
}

uint64_t cached_overlaps_generation()
{
    return overlaps.generation;
}
