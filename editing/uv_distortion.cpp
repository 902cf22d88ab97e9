// Per-triangle stretch and overlap of a layout, and their caches per object version.
#include "uv_distortion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "object_version.h"
#include "unwrap.h"
#include "uv_raster.h"

// Measures a layout's triangles in two ways, by stretch and by shared pixels, and keeps the last
// result of each. The stretches take two passes, because the scale that normalises them is known
// only once all areas are summed. The overlaps also take two: one counts the layers on each pixel,
// the other asks each triangle whether it touches a pixel with more than one. The cached functions
// compare addresses, counts and object_version, so coordinates changed in place are noticed only
// once object_version has moved.
std::vector<float> triangle_stretches(const MeshObject& object)
{
    std::vector<float> stretch;
    if (!object.triangle_uvs || !object.triangles)
        return stretch;
    stretch.assign(object.triangle_count, 1.0f);
    // -1 means not measured: the last loop then leaves the triangle's 1 or infinity alone, and its
    // areas are in neither sum.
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
    // For a 3D area of 4 laid out undistorted on a (u, v) area of 1, the L2 stretch is 2 and the
    // normaliser sqrt(1 / 4) = 0.5, which gives 1.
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
    const uint32_t n = object.triangle_count;
    marked.assign(n, 0);
    raster = std::max(raster, 1);
    const size_t pixels = size_t(raster) * raster;
    // A million triangles take a few hundred milliseconds on one core: the triangles are shared
    // out in ranges, each range counting into a raster of its own, summed afterwards.
    const unsigned threads = n < 65536 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::vector<uint8_t>> counts(threads);
    auto range = [&](unsigned i, uint32_t& from, uint32_t& to) {
        // Each range ends where the next begins and the last ends at n: 100000 triangles on 8
        // threads give range 1 the triangles 12500 to 24999. The product is 64-bit because n * 8
        // no longer fits 32 bits from 536870912 triangles on.
        from = uint32_t(uint64_t(n) * i / threads);
        to = uint32_t(uint64_t(n) * (i + 1) / threads);
    };
    // Range 0 runs on the calling thread, and the joins mean that every range is finished before
    // the next step reads its results.
    auto in_parallel = [&](auto work) {
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < threads; ++i)
            pool.emplace_back(work, i);
        work(0u);
        for (std::thread& t : pool)
            t.join();
    };
    in_parallel([&](unsigned i) {
        std::vector<uint8_t>& count = counts[i];
        count.assign(pixels, 0);
        uint32_t from, to;
        range(i, from, to);
        double q[3][2];
        for (uint32_t t = from; t < to; ++t) {
            triangle_uv_corners(object, t, q);
            // Stopping at 2 is enough to tell shared from single, and keeps the byte from wrapping
            // to 0 at 256 layers.
            for_each_covered_pixel(q, raster, [&count](size_t p) { count[p] = count[p] < 2 ? count[p] + 1 : 2; });
        }
    });
    std::vector<uint8_t>& count = counts[0];
    // Two triangles that overlap may lie in different ranges, so the marks can be set only from
    // the sum of all rasters.
    for (unsigned i = 1; i < threads; ++i) {
        for (size_t p = 0; p < pixels; ++p)
            count[p] = uint8_t(std::min(2, count[p] + counts[i][p]));
        std::vector<uint8_t>().swap(counts[i]);
    }
    in_parallel([&](unsigned i) {
        uint32_t from, to;
        range(i, from, to);
        double q[3][2];
        for (uint32_t t = from; t < to; ++t) {
            triangle_uv_corners(object, t, q);
            bool shared = false;
            // The count includes this triangle's own layer, hence more than 1. The threads only
            // read count here, and each writes only its own range of marked.
            for_each_covered_pixel(q, raster, [&count, &shared](size_t p) { shared = shared || count[p] > 1; });
            marked[t] = shared ? 1 : 0;
        }
    });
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

    // Holds one result, so calls that alternate between two objects make it again each time. from
    // and made are set after make returns: if it throws, the old entry stays as it was.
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
    // The lambda supplies the default raster: a function passed by name loses its default
    // arguments, and make gets the object alone.
    return overlaps.get(object, [](const MeshObject& o) { return overlapping_triangles(o); });
}

// Reading this refreshes nothing; call cached_overlapping_triangles first to have the number of
// the current marks.
uint64_t cached_overlaps_generation()
{
    return overlaps.generation;
}
