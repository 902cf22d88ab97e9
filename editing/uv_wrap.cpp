// The part of the cylindrical and spherical projections that works on triangles: the seam.
#include "uv_wrap.h"

#include <algorithm>
#include <utility>

namespace uv_wrap {

Bounds scaled_bounds(const MeshObject& object, const Scale3& scale)
{
    // Locals, so that the extremes stay in registers.
    const float inf = std::numeric_limits<float>::infinity();
    float lx = inf, ly = inf, lz = inf, hx = -inf, hy = -inf, hz = -inf;
    const Point3f* const points = object.points;
    const float sx = scale.x, sy = scale.y, sz = scale.z;
    for (uint32_t j = 0; j < object.point_count; ++j) {
        const float x = points[j].x * sx, y = points[j].y * sy, z = points[j].z * sz;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            continue;
        lx = std::min(lx, x), ly = std::min(ly, y), lz = std::min(lz, z);
        hx = std::max(hx, x), hy = std::max(hy, y), hz = std::max(hz, z);
    }
    Bounds bounds = {{lx, ly, lz}, {hx, hy, hz}};
    bounds.empty = lx > hx;
    return bounds;
}

namespace {

// Moves the u of some of the n (at most 3) corners on by one turn so that together they cover
// the shortest arc of the circle: the cut goes into the widest gap between them, which is the
// seam between 1 and 0 unless a gap inside 0..1 is wider.
void unwrap(float* u[], int n)
{
    if (n < 2)
        return;
    // Sorted by value: at most three, so by exchanges.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && *u[j] < *u[j - 1]; --j)
            std::swap(u[j], u[j - 1]);
    if (n == 2) {
        if (*u[1] - *u[0] > 0.5f)
            *u[0] += 1.0f;
        return;
    }
    const float first = *u[1] - *u[0], second = *u[2] - *u[1], seam = *u[0] + 1.0f - *u[2];
    if (seam >= first && seam >= second)
        return;
    *u[0] += 1.0f;
    if (second > first)
        *u[1] += 1.0f;
}

// A triangle with a corner on the axis or across the seam: unwraps the corners that have an
// angle and gives those on the axis the mean of the others.
void wrap_corners(float u[3])
{
    float* angled[3];
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (u[k] != kOnAxis)
            angled[n++] = &u[k];
    unwrap(angled, n);
    float mean = 0.5f;
    if (n > 0) {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i)
            sum += *angled[i];
        mean = sum / static_cast<float>(n);
    }
    for (int k = 0; k < 3; ++k)
        if (u[k] == kOnAxis)
            u[k] = mean;
}

}  // namespace

uint32_t assign_wrapped(MeshObject& object, const std::vector<PointPlace>& places)
{
    // Locals, so that the compiler need not reload them after every store into the coordinates.
    const uint32_t point_count = object.point_count, triangle_count = object.triangle_count;
    const MeshTriangle* const triangles = object.triangles;
    TriangleUV* const uvs = object.triangle_uvs;
    const PointPlace* const place = places.data();
    std::vector<uint8_t> written(triangle_count, 0);
    uint32_t count = 0;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const int32_t* vertex = triangles[t].vertex;
        // Negative indices become huge here and fail the same test.
        if (static_cast<uint32_t>(vertex[0]) >= point_count || static_cast<uint32_t>(vertex[1]) >= point_count ||
            static_cast<uint32_t>(vertex[2]) >= point_count)
            continue;
        const PointPlace p0 = place[vertex[0]], p1 = place[vertex[1]], p2 = place[vertex[2]];
        float u[3] = {p0.u, p1.u, p2.u};
        if (std::isnan(u[0]) || std::isnan(u[1]) || std::isnan(u[2]))
            continue;
        const float tlo = std::min(u[0], std::min(u[1], u[2]));
        const float thi = std::max(u[0], std::max(u[1], u[2]));
        // Most triangles have three angles within half a turn: nothing to unwrap (the seam is
        // then the widest gap between them).
        if (tlo < 0.0f || thi - tlo > 0.5f)
            wrap_corners(u);
        TriangleUV& uv = uvs[t];
        uv.corner[0] = {u[0], p0.v};
        uv.corner[1] = {u[1], p1.v};
        uv.corner[2] = {u[2], p2.v};
        lo = std::min(lo, std::min(u[0], std::min(u[1], u[2])));
        hi = std::max(hi, std::max(u[0], std::max(u[1], u[2])));
        written[t] = 1;
        ++count;
    }

    // Unwrapped corners lie past 1: move the layout back, shrinking it only when it is wider
    // than the picture.
    if (count == 0 || hi <= 1.0f)
        return count;
    const float span = hi - lo;
    const float factor = span > 1.0f ? 1.0f / span : 1.0f;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        if (!written[t])
            continue;
        for (UV& c : uvs[t].corner)
            c.u = std::clamp((c.u - lo) * factor, 0.0f, 1.0f);
    }
    return count;
}

}  // namespace uv_wrap
