// What the cylindrical and spherical projections share: the object's scaled bounds, a float
// arctangent, and the unwrapping of u across the seam.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "uv_projection.h"

namespace uv_wrap {

// The smallest and largest scaled coordinate of every axis over the finite points; empty when
// there is none.
struct Bounds {
    float lo[3], hi[3];
    bool empty = true;
};
Bounds scaled_bounds(const MeshObject& object, const Scale3& scale);

// A point's scaled coordinates, x, y and z.
inline void scaled_point(const Point3f& p, const Scale3& scale, float out[3])
{
    out[0] = p.x * scale.x;
    out[1] = p.y * scale.y;
    out[2] = p.z * scale.z;
}

// atan2(y, x) divided by one turn: -0.5 .. 0.5, within 2e-8 of the exact value. A polynomial
// for atan on 0..1 and the octant identities: the library's atan2f is the larger part of a
// projection's time at a million triangles.
inline float turns(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float big = ax > ay ? ax : ay, small = ax > ay ? ay : ax;
    const float a = big > 0.0f ? small / big : 0.0f;
    const float s = a * a;
    // Chebyshev fit of atan(a) / a in s = a^2, largest error 1e-7 radians; evaluated in pairs
    // (Estrin), so that the steps do not all wait for one another.
    const float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    const float q01 = 1.0f - 3.333303630e-01f * s, q23 = 1.999187171e-01f - 1.419779807e-01f * s;
    const float q45 = 1.061837077e-01f - 7.456854731e-02f * s, q67 = 4.213762283e-02f - 1.573124900e-02f * s;
    const float r = (q01 + q23 * s2) + (q45 + q67 * s2) * s4 + 2.766283462e-03f * s8;
    constexpr float kTurn = 6.283185307f;
    float t = r * a / kTurn;  // 0 .. 1/8
    if (ay > ax)
        t = 0.25f - t;
    if (x < 0.0f)
        t = 0.5f - t;
    return std::signbit(y) ? -t : t;
}

// Every point's place before its triangles are looked at: u in 0..1 for a point with an angle,
// kOnAxis for a point on the axis (it has none), NaN for a point that cannot be used; and v.
constexpr float kOnAxis = -1.0f;
struct PointPlace {
    float u, v;
};

// The sizes of the scaled bounds a projection measures its points by: along the wrapping axis,
// the larger across it, and the largest of all three.
struct Frame {
    float height, width, size;
};

// Computes every point's place with point_uv(h, b, c, frame) -> PointPlace, where h, b and c
// are the scaled point's coordinates minus the centre of the bounds along the wrapping axis and
// the two axes after it; then gives every triangle its corners, unwrapped across the seam, and
// moves the layout into 0..1. Returns the triangles written.
template <typename PointFn>
uint32_t wrap(MeshObject& object, int axis, const Scale3& scale, PointFn point_uv);

// Gives the triangles their coordinates from the points' places (see wrap).
uint32_t assign_wrapped(MeshObject& object, const std::vector<PointPlace>& places);

// The places of all points for the wrapping axis H (a constant, so that the coordinates are
// picked without indexing).
template <int H, typename PointFn>
void place_points(const MeshObject& object, const Scale3& scale, const Bounds& bounds, PointFn point_uv,
                  PointPlace* places)
{
    constexpr int B = (H + 1) % 3, C = (H + 2) % 3;
    const Frame frame = {
        bounds.hi[H] - bounds.lo[H],
        std::fmax(bounds.hi[B] - bounds.lo[B], bounds.hi[C] - bounds.lo[C]),
        std::fmax(bounds.hi[H] - bounds.lo[H], std::fmax(bounds.hi[B] - bounds.lo[B], bounds.hi[C] - bounds.lo[C])),
    };
    const float s[3] = {scale.x, scale.y, scale.z};
    const float sh = s[H], sb = s[B], sc = s[C];
    const float ch = bounds.lo[H] * 0.5f + bounds.hi[H] * 0.5f;
    const float cb = bounds.lo[B] * 0.5f + bounds.hi[B] * 0.5f;
    const float cc = bounds.lo[C] * 0.5f + bounds.hi[C] * 0.5f;
    const Point3f* const points = object.points;
    const uint32_t point_count = object.point_count;
    for (uint32_t j = 0; j < point_count; ++j) {
        const float p[3] = {points[j].x, points[j].y, points[j].z};
        const float h = p[H] * sh, b = p[B] * sb, c = p[C] * sc;
        if (!std::isfinite(h) || !std::isfinite(b) || !std::isfinite(c)) {
            places[j] = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
            continue;
        }
        places[j] = point_uv(h - ch, b - cb, c - cc, frame);
    }
}

template <typename PointFn>
uint32_t wrap(MeshObject& object, int axis, const Scale3& scale, PointFn point_uv)
{
    if (!object.triangle_uvs || !object.points || !object.triangles || axis < 0 || axis > 2)
        return 0;
    const Bounds bounds = scaled_bounds(object, scale);
    if (bounds.empty)
        return 0;
    std::vector<PointPlace> places(object.point_count);
    switch (axis) {
    case 0: place_points<0>(object, scale, bounds, point_uv, places.data()); break;
    case 1: place_points<1>(object, scale, bounds, point_uv, places.data()); break;
    default: place_points<2>(object, scale, bounds, point_uv, places.data()); break;
    }
    return assign_wrapped(object, places);
}

}  // namespace uv_wrap
