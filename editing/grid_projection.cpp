// "Put coords": a planar projection of every corner onto a grid over the object's extent.
//
// The grid is defined by a walk: column boundaries start at the smallest coordinate and grow
// by repeated single-precision addition of the step while the previous boundary is below the
// largest coordinate; the rows restart for every column the same way, and u and v accumulate
// alongside. siatka_scan performs that walk literally, testing every corner in every cell.
// siatka records the walk's boundaries once per axis and looks each point's cell up in them,
// which gives exactly the same cell because both use the same float boundaries and the same
// half-open comparisons.
#include <cmath>
#include <cstdint>
#include <vector>

#include "editing.h"

const char* const textur[7] = {"by X up->down", "by X down->up", "by Y up->down", "by Y down->up",
                               "by Z up->down", "by Z down->up", nullptr};

namespace {

// The two axes of the variant's plane, the first-row v and the direction of v.
struct Plane {
    int a1, a2;
    float v0;
    bool down;
};

bool plane_of(unsigned variant, Plane& plane)
{
    static const Plane planes[6] = {
        {0, 1, 0.0f, false}, {0, 1, 1.0f, true},   // x, y
        {1, 2, 0.0f, false}, {1, 2, 1.0f, true},   // y, z
        {2, 0, 0.0f, false}, {2, 0, 1.0f, true},   // z, x
    };
    if (variant > 5)
        return false;
    plane = planes[variant];
    return true;
}

float scaled(const Point3f& p, int axis)
{
    switch (axis) {
    case 0: return p.x * scalex;
    case 1: return p.y * scaley;
    default: return p.z * scalez;
    }
}

// Everything both methods need before the walk.
struct Grid {
    Plane plane;
    float min1, max1, min2, max2;
    float step1, step2;
    float k;
};

bool grid_setup(unsigned variant, int divisions, const MeshObject& object, Grid& g)
{
    if (!plane_of(variant, g.plane))
        return false;
    if (divisions < 1 || divisions > kMaxGridDivisions)
        return false;
    if (object.point_count == 0 || !object.points || !object.triangle_uvs || !object.triangles)
        return false;

    // NaN coordinates take no part in the extent (every comparison with them is false).
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t j = 0; j < object.point_count; ++j) {
        for (int a = 0; a < 3; ++a) {
            float s = scaled(object.points[j], a);
            if (s < lo[a])
                lo[a] = s;
            if (s > hi[a])
                hi[a] = s;
        }
    }
    g.min1 = lo[g.plane.a1];
    g.max1 = hi[g.plane.a1];
    g.min2 = lo[g.plane.a2];
    g.max2 = hi[g.plane.a2];
    g.step1 = (g.max1 - g.min1) / static_cast<float>(divisions);
    g.step2 = (g.max2 - g.min2) / static_cast<float>(divisions);
    g.k = static_cast<float>(1.0 / divisions);
    return true;
}

// Whether the walk goes on after a cell from `from` to `to`. Besides the strict comparison
// with the maximum, the walk ends once a boundary stops growing (a step below half an ulp of
// the coordinates): every later cell would be the same empty one, and the walk would never end.
bool walk_goes_on(float from, float to, float max)
{
    return to < max && to > from;
}

// Corners whose vertex index lies outside the points are not projected.
bool index_valid(const MeshObject& object, int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < object.point_count;
}

// The boundaries and values one axis's walk visits: cell i runs from bound[i] (inclusive) to
// bound[i + 1] (exclusive) and carries value[i]; bound has one entry more than value.
struct Walk {
    std::vector<float> bound;
    std::vector<float> value;

    void run(float min, float max, float step, float first, float k, bool down)
    {
        bound.clear();
        value.clear();
        if (!(min < max))
            return;
        float c = min, u = first;
        bound.push_back(c);
        for (;;) {
            float c_next = c + step;
            float u_next = down ? u - k : u + k;
            value.push_back(u);
            bound.push_back(c_next);
            bool more = walk_goes_on(c, c_next, max);
            c = c_next;
            u = u_next;
            if (!more)
                break;
        }
    }

    // The cell holding s, or -1. bound is non-decreasing (a non-negative step added to a
    // non-decreasing value), so the last bound[i] <= s is found by bisection; only the last
    // bound can be NaN (from -inf + inf), which the range test then refuses.
    int32_t cell_of(float s) const
    {
        size_t n = value.size();
        if (n == 0 || !(bound[0] <= s) || !(s < bound[n]))
            return -1;
        const float* b = bound.data();
        size_t lo = 0, len = n;
        while (len > 1) {
            size_t half = len / 2;
            lo = (b[lo + half] <= s) ? lo + half : lo;
            len -= half;
        }
        return static_cast<int32_t>(lo);
    }
};

}  // namespace

int siatka_scan(unsigned variant, int divisions, MeshObject& object)
{
    Grid g;
    if (!grid_setup(variant, divisions, object, g))
        return 0;
    const Plane& pl = g.plane;

    float c = g.min1, u = 0.0f;
    if (!(c < g.max1))
        return 0;
    for (;;) {
        float c_next = c + g.step1;
        float u_next = u + g.k;
        float r = g.min2, v = pl.v0;
        if (r < g.max2) {
            for (;;) {
                float r_next = r + g.step2;
                float v_next = pl.down ? v - g.k : v + g.k;
                for (uint32_t t = 0; t < object.triangle_count; ++t) {
                    for (int k = 0; k < 3; ++k) {
                        int32_t index = object.triangles[t].vertex[k];
                        if (!index_valid(object, index))
                            continue;
                        float s1 = scaled(object.points[index], pl.a1);
                        float s2 = scaled(object.points[index], pl.a2);
                        if (c <= s1 && s1 < c_next && r <= s2 && s2 < r_next) {
                            object.triangle_uvs[t].corner[k].u = u;
                            object.triangle_uvs[t].corner[k].v = v;
                        }
                    }
                }
                bool more = walk_goes_on(r, r_next, g.max2);
                r = r_next;
                v = v_next;
                if (!more)
                    break;
            }
        }
        bool more = walk_goes_on(c, c_next, g.max1);
        c = c_next;
        u = u_next;
        if (!more)
            break;
    }
    return 0;
}

int siatka(unsigned variant, int divisions, MeshObject& object)
{
    Grid g;
    if (!grid_setup(variant, divisions, object, g))
        return 0;
    const Plane& pl = g.plane;

    Walk cols, rows;
    cols.run(g.min1, g.max1, g.step1, 0.0f, g.k, false);
    rows.run(g.min2, g.max2, g.step2, pl.v0, g.k, pl.down);
    if (cols.value.empty() || rows.value.empty())
        return 0;

    // A corner's cell depends only on its point, so each point is looked up once.
    struct Cell {
        int32_t col, row;
    };
    std::vector<Cell> cell(object.point_count);
    for (uint32_t j = 0; j < object.point_count; ++j) {
        const Point3f& p = object.points[j];
        Cell& c = cell[j];
        c.col = cols.cell_of(scaled(p, pl.a1));
        c.row = c.col < 0 ? -1 : rows.cell_of(scaled(p, pl.a2));
    }

    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        for (int k = 0; k < 3; ++k) {
            int32_t index = tri.vertex[k];
            if (!index_valid(object, index))
                continue;
            const Cell& c = cell[index];
            if (c.row < 0)
                continue;
            object.triangle_uvs[t].corner[k].u = cols.value[c.col];
            object.triangle_uvs[t].corner[k].v = rows.value[c.row];
        }
    }
    return 0;
}
