// Box projection: every triangle onto the side of the bounding box its normal faces most, the
// six sides in a 3 x 2 grid of the picture.
#include <algorithm>
#include <cmath>
#include <limits>

#include "uv_projection.h"
#include "uv_wrap.h"

namespace {

// One side of the box as it is seen from outside: the axis and sign of its right and of its up
// direction, and its cell in the grid.
struct Side {
    int right_axis;
    float right_sign;
    int up_axis;
    float up_sign;
    int column, row;
};

// Indexed by 2 * axis + (normal component negative ? 1 : 0).
constexpr Side kSides[6] = {
    {2, -1.0f, 1, 1.0f, 0, 0},  // +X: seen from +x, right is -z
    {2, 1.0f, 1, 1.0f, 0, 1},   // -X
    {0, 1.0f, 2, -1.0f, 1, 0},  // +Y: seen from above, -z at the top
    {0, 1.0f, 2, 1.0f, 1, 1},   // -Y: seen from below, +z at the top
    {0, 1.0f, 1, 1.0f, 2, 0},   // +Z
    {0, -1.0f, 1, 1.0f, 2, 1},  // -Z
};
constexpr float kCellWidth = 1.0f / 3.0f;
constexpr float kCellHeight = 0.5f;

// The scaled corners of a triangle, each coordinate by name: kept out of arrays so that the
// compiler holds them in registers.
struct Corners {
    float x[3], y[3], z[3];
};

int side_of(const Corners& c)
{
    const float ax = c.x[1] - c.x[0], ay = c.y[1] - c.y[0], az = c.z[1] - c.z[0];
    const float bx = c.x[2] - c.x[0], by = c.y[2] - c.y[0], bz = c.z[2] - c.z[0];
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float fx = std::fabs(nx), fy = std::fabs(ny), fz = std::fabs(nz);
    if (fy > fx && fy >= fz)
        return ny < 0.0f ? 3 : 2;
    if (fz > fx && fz > fy)
        return nz < 0.0f ? 5 : 4;
    return nx < 0.0f ? 1 : 0;
}

}  // namespace

uint32_t project_box(MeshObject& object, const Scale3& scale)
{
    if (!object.triangle_uvs || !object.points || !object.triangles)
        return 0;
    const uv_wrap::Bounds bounds = uv_wrap::scaled_bounds(object, scale);
    if (bounds.empty)
        return 0;
    float extent[3];
    for (int i = 0; i < 3; ++i)
        extent[i] = bounds.hi[i] - bounds.lo[i];
    // One scale for all sides: the largest at which each side of the bounds fits its cell.
    float fit = std::numeric_limits<float>::infinity();
    for (const Side& side : kSides) {
        if (extent[side.right_axis] > 0.0f)
            fit = std::min(fit, kCellWidth / extent[side.right_axis]);
        if (extent[side.up_axis] > 0.0f)
            fit = std::min(fit, kCellHeight / extent[side.up_axis]);
    }
    if (!std::isfinite(fit))
        fit = 0.0f;

    // Each side as two affine maps of the scaled point: u = du + pu . p, v = dv + pv . p.
    struct Map {
        float pu[3], du, pv[3], dv;
    };
    Map maps[6];
    for (int i = 0; i < 6; ++i) {
        const Side& side = kSides[i];
        const int r = side.right_axis, up = side.up_axis;
        // The side's left and top edge in the cell, with the side centred in it; u grows from the
        // smallest coordinate along right, v from the largest along up.
        const float left = side.column * kCellWidth + 0.5f * (kCellWidth - extent[r] * fit);
        const float top = side.row * kCellHeight + 0.5f * (kCellHeight - extent[up] * fit);
        const float right_from = side.right_sign > 0.0f ? bounds.lo[r] : bounds.hi[r];
        const float up_from = side.up_sign > 0.0f ? bounds.hi[up] : bounds.lo[up];
        Map& m = maps[i];
        m = {};
        m.pu[r] = side.right_sign * fit;
        m.du = left - right_from * side.right_sign * fit;
        m.pv[up] = -side.up_sign * fit;
        m.dv = top + up_from * side.up_sign * fit;
    }

    // Locals, so that the compiler need not reload them after every store into the coordinates.
    uint32_t count = 0;
    const uint32_t point_count = object.point_count, triangle_count = object.triangle_count;
    const Point3f* const points = object.points;
    const MeshTriangle* const triangles = object.triangles;
    TriangleUV* const uvs = object.triangle_uvs;
    const float sx = scale.x, sy = scale.y, sz = scale.z;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const int32_t* vertex = triangles[t].vertex;
        // Negative indices become huge here and fail the same test.
        if (static_cast<uint32_t>(vertex[0]) >= point_count || static_cast<uint32_t>(vertex[1]) >= point_count ||
            static_cast<uint32_t>(vertex[2]) >= point_count)
            continue;
        Corners c;
        for (int k = 0; k < 3; ++k) {
            const Point3f p = points[vertex[k]];
            c.x[k] = p.x * sx;
            c.y[k] = p.y * sy;
            c.z[k] = p.z * sz;
        }
        const Map& m = maps[side_of(c)];
        float u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = m.du + m.pu[0] * c.x[k] + m.pu[1] * c.y[k] + m.pu[2] * c.z[k];
            v[k] = m.dv + m.pv[0] * c.x[k] + m.pv[1] * c.y[k] + m.pv[2] * c.z[k];
        }
        // A coordinate that is not finite makes both of its corner's values NaN or infinite
        // (0 times infinity is NaN), so this also leaves out triangles on such points.
        if (!(std::isfinite(u[0]) && std::isfinite(u[1]) && std::isfinite(u[2]) && std::isfinite(v[0]) &&
              std::isfinite(v[1]) && std::isfinite(v[2])))
            continue;
        TriangleUV& uv = uvs[t];
        for (int k = 0; k < 3; ++k)
            uv.corner[k] = {std::clamp(u[k], 0.0f, 1.0f), std::clamp(v[k], 0.0f, 1.0f)};
        ++count;
    }
    return count;
}
