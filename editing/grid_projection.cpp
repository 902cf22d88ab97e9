// "Put coords": a planar projection of every corner onto a grid over the object's extent.
//
// The grid is defined by a walk: column boundaries start at the smallest coordinate and grow
// by repeated single-precision addition of the step while the previous boundary is below the
// largest coordinate; the rows restart for every column the same way, and u and v accumulate
// alongside. siatka_scan performs that walk literally, testing every corner in every cell.
// siatka records the walk's boundaries once per axis and finds each point's cell among them
// by arithmetic, (s - min) / step, corrected by one cell against the recorded boundaries;
// both use the same float boundaries and the same half-open comparisons, so both give the
// same cell.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "editing.h"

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

// One axis's coordinate and scale factor, chosen once rather than per point.
struct Axis {
    float Point3f::*coordinate;
    float factor;
};

Axis axis(int a, const Scale3& scale)
{
    switch (a) {
    case 0: return {&Point3f::x, scale.x};
    case 1: return {&Point3f::y, scale.y};
    default: return {&Point3f::z, scale.z};
    }
}

// Everything both methods need before the walk.
struct Grid {
    Plane plane;
    Axis first, second;
    float min1, max1, min2, max2;
    float step1, step2;
    float k;
};

bool grid_setup(unsigned variant, int divisions, const MeshObject& object, const Scale3& scale, Grid& g)
{
    if (!plane_of(variant, g.plane))
        return false;
    if (divisions < 1 || divisions > kMaxGridDivisions)
        return false;
    if (object.point_count == 0 || !object.points || !object.triangle_uvs || !object.triangles)
        return false;

    g.first = axis(g.plane.a1, scale);
    g.second = axis(g.plane.a2, scale);

    // NaN coordinates take no part in the extent (every comparison with them is false).
    const Axis first = g.first, second = g.second;
    float lo1 = INFINITY, hi1 = -INFINITY, lo2 = INFINITY, hi2 = -INFINITY;
    const Point3f* points = object.points;
    for (uint32_t j = 0, n = object.point_count; j < n; ++j) {
        float s1 = points[j].*first.coordinate * first.factor;
        float s2 = points[j].*second.coordinate * second.factor;
        lo1 = s1 < lo1 ? s1 : lo1;
        hi1 = s1 > hi1 ? s1 : hi1;
        lo2 = s2 < lo2 ? s2 : lo2;
        hi2 = s2 > hi2 ? s2 : hi2;
    }
    g.min1 = lo1;
    g.max1 = hi1;
    g.min2 = lo2;
    g.max2 = hi2;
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
// bound[i + 1] (exclusive) and carries value[i]; bound has one entry more than value. bound is
// non-decreasing (a non-negative step added to a non-decreasing value); only its last entry
// can be NaN (from -inf + inf), and then the range test refuses every coordinate.
struct Walk {
    std::vector<float> bound;
    std::vector<float> value;
    // The arithmetic guess of a coordinate's cell, and whether the guess is never more than one
    // cell off for this walk (else the cell is searched among the boundaries).
    float origin = 0.0f, per_step = 0.0f, last_cell = 0.0f;
    bool guess_holds = false;

    void run(float min, float max, float step, float first, float k, bool down)
    {
        bound.clear();
        value.clear();
        guess_holds = false;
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
        check_guess(step);
    }

    // (s - min) / step, rounded down and kept inside the cells (a NaN gives 0). It never
    // decreases as s grows (every operation rounds monotonically), which check_guess relies on.
    // Branch-free, so that a block of guesses compiles to vector code.
    int32_t guess(float s) const
    {
        float q = (s - origin) * per_step;
        q = q > 0.0f ? q : 0.0f;
        q = q < last_cell ? q : last_cell;
        return static_cast<int32_t>(q);
    }

    // The accumulated boundaries drift from min + i * step by the rounding of every addition;
    // at ordinary ranges the drift is far below a cell, but a step near the coordinates'
    // resolution (the boundaries then grow by whole ulps) can put the guess many cells off.
    // Since the guess never decreases, testing it at both ends of every cell proves it for
    // every coordinate between them.
    void check_guess(float step)
    {
        if (!(std::isnormal(step) && step > 0.0f) || value.size() > (1u << 24))
            return;
        const int32_t n = static_cast<int32_t>(value.size());
        origin = bound[0];
        per_step = 1.0f / step;
        last_cell = static_cast<float>(n - 1);
        for (int32_t i = 0; i < n; ++i) {
            if (!(bound[i] < bound[i + 1]))
                continue;  // an empty cell holds no coordinate
            int32_t first = guess(bound[i]), last = guess(std::nextafter(bound[i + 1], -INFINITY));
            if (first < i - 1 || last > i + 1)
                return;
        }
        guess_holds = true;
    }

    // The cell holding s, or -1; near is guess(s) when guess_holds.
    int32_t cell_of(float s, int32_t near) const
    {
        size_t n = value.size();
        if (n == 0 || !(bound[0] <= s) || !(s < bound[n]))
            return -1;
        const float* b = bound.data();
        if (guess_holds) {
            // The cell is the guess or one of its neighbours; bound[0] <= s < bound[n] keeps
            // the correction inside the cells.
            near -= s < b[near];
            near += !(s < b[near + 1]);
            return near;
        }
        // The last bound[i] <= s, by bisection.
        size_t lo = 0, len = n;
        while (len > 1) {
            size_t half = len / 2;
            lo = (b[lo + half] <= s) ? lo + half : lo;
            len -= half;
        }
        return static_cast<int32_t>(lo);
    }
};

// What a point in no cell gets: the walk's values are never NaN.
const UV kNoCell = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

// Gives out[j] the coordinates of the cell that point j falls into, or kNoCell. The points go
// in blocks: their coordinates, then all their guesses at once (vector code), then the
// corrections and the values.
void project_points(const Point3f* points, uint32_t count, Axis first, Axis second, const Walk& cols,
                    const Walk& rows, UV* out)
{
    constexpr uint32_t kBlock = 64;
    float s1[kBlock] = {}, s2[kBlock] = {};
    int32_t g1[kBlock], g2[kBlock], inside[kBlock];
    const bool both_guess = cols.guess_holds && rows.guess_holds;
    const float* b1 = cols.bound.data();
    const float* b2 = rows.bound.data();
    const float lo1 = b1[0], hi1 = b1[cols.value.size()], lo2 = b2[0], hi2 = b2[rows.value.size()];
    for (uint32_t base = 0; base < count; base += kBlock) {
        const uint32_t m = std::min(kBlock, count - base);
        for (uint32_t j = 0; j < m; ++j) {
            s1[j] = points[base + j].*first.coordinate * first.factor;
            s2[j] = points[base + j].*second.coordinate * second.factor;
        }
        for (uint32_t j = 0; j < kBlock; ++j) {
            g1[j] = cols.guess(s1[j]);
            g2[j] = rows.guess(s2[j]);
            inside[j] = (lo1 <= s1[j]) & (s1[j] < hi1) & (lo2 <= s2[j]) & (s2[j] < hi2);
        }
        if (!both_guess) {
            for (uint32_t j = 0; j < m; ++j) {
                UV uv = kNoCell;
                int32_t col = cols.cell_of(s1[j], g1[j]);
                int32_t row = rows.cell_of(s2[j], g2[j]);
                if (col >= 0 && row >= 0)
                    uv = {cols.value[col], rows.value[row]};
                out[base + j] = uv;
            }
            continue;
        }
        // The cell is the guess or one of its neighbours. The guess lies inside the cells, so
        // the boundaries read are there even for a point outside the grid, whose cell is then
        // thrown away.
        for (uint32_t j = 0; j < m; ++j) {
            const float x = s1[j], y = s2[j];
            int32_t i = g1[j], k = g2[j];
            i -= x < b1[i];
            i += !(x < b1[i + 1]);
            k -= y < b2[k];
            k += !(y < b2[k + 1]);
            const bool in = inside[j];
            i = in ? i : 0;
            k = in ? k : 0;
            // Selected value by value: a select of the whole pair goes through memory.
            out[base + j].u = in ? cols.value[i] : kNoCell.u;
            out[base + j].v = in ? rows.value[k] : kNoCell.v;
        }
    }
}

}  // namespace

int siatka_scan(unsigned variant, int divisions, MeshObject& object, const Scale3& scale)
{
    Grid g;
    if (!grid_setup(variant, divisions, object, scale, g))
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
                        const Point3f& p = object.points[index];
                        float s1 = p.*g.first.coordinate * g.first.factor;
                        float s2 = p.*g.second.coordinate * g.second.factor;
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

int siatka(unsigned variant, int divisions, MeshObject& object, const Scale3& scale)
{
    Grid g;
    if (!grid_setup(variant, divisions, object, scale, g))
        return 0;
    const Plane& pl = g.plane;

    Walk cols, rows;
    cols.run(g.min1, g.max1, g.step1, 0.0f, g.k, false);
    rows.run(g.min2, g.max2, g.step2, pl.v0, g.k, pl.down);
    if (cols.value.empty() || rows.value.empty())
        return 0;

    // A corner's cell depends only on its point, so each point is looked up once and given
    // the coordinates of its cell.
    const uint32_t point_count = object.point_count;
    std::unique_ptr<UV[]> point_uv(new UV[point_count + size_t{1}]);
    project_points(object.points, point_count, g.first, g.second, cols, rows, point_uv.get());
    point_uv[point_count] = kNoCell;

    // Each corner takes its point's entry as one 64-bit word; a point in no cell, like a vertex
    // index outside the points (sent to the extra entry at the end), leaves the corner alone.
    const MeshTriangle* triangles = object.triangles;
    TriangleUV* corners = object.triangle_uvs;
    const UV* by_point = point_uv.get();
    uint64_t none;
    std::memcpy(&none, &by_point[point_count], sizeof none);
    for (uint32_t t = 0, n = object.triangle_count; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            uint32_t index = static_cast<uint32_t>(triangles[t].vertex[k]);  // negative: too large
            index = index < point_count ? index : point_count;
            uint64_t uv;
            std::memcpy(&uv, &by_point[index], sizeof uv);
            if (uv != none)
                std::memcpy(&corners[t].corner[k], &uv, sizeof uv);
        }
    return 0;
}
