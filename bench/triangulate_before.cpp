// The triangulator as it was before its per-load budget was removed.
#include "triangulate_before.h"

#include <algorithm>
#include <cmath>

namespace before {
namespace {

// The Newell normal: its direction is the polygon's best-fit plane normal, turned by the
// right-hand rule with the corner order, its length twice the area of the projected outline.
void newell_normal(const Point3f* points, const uint32_t* corners, uint32_t n, double normal[3])
{
    normal[0] = normal[1] = normal[2] = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Point3f& a = points[corners[i]];
        const Point3f& b = points[corners[i + 1 == n ? 0 : i + 1]];
        normal[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
        normal[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
        normal[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
}

struct Vec {
    double x, y, z;
};
Vec sub(const Point3f& a, const Point3f& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether the quad a, b, c, d is convex in its best-fit plane, whose normal is, for four
// corners, the cross product of the diagonals; also true for a quad without area.
bool quad_convex_or_flat(const Point3f& a, const Point3f& b, const Point3f& c, const Point3f& d)
{
    const Vec ab = sub(b, a), bc = sub(c, b), cd = sub(d, c), da = sub(a, d);
    const Vec normal = cross(sub(c, a), sub(d, b));
    const double squared = dot(normal, normal);
    if (!(squared > 0) || !std::isfinite(squared))
        return true;
    return dot(cross(da, ab), normal) > 0 && dot(cross(ab, bc), normal) > 0 && dot(cross(bc, cd), normal) > 0
           && dot(cross(cd, da), normal) > 0;
}

double cross2(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}


}  // namespace


uint32_t BudgetTriangulator::split(const Point3f* points, const uint32_t* corners, uint32_t n, uint32_t* out)
{
    if (n < 3)
        return 0;
    if (n == 3) {
        out[0] = 0, out[1] = 1, out[2] = 2;
        return 1;
    }
    if (n == 4 && quad_convex_or_flat(points[corners[0]], points[corners[1]], points[corners[2]], points[corners[3]])) {
        // A quad is split between its corners 1 and 3, as assimp's importer splits it, so
        // that a quad mesh gives the same triangles whichever of the two reads it.
        const uint32_t quad[6] = {0, 1, 3, 1, 2, 3};
        std::copy(quad, quad + 6, out);
        return 2;
    }
    double normal[3];
    newell_normal(points, corners, n, normal);
    const double squared = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    // A polygon without area has no plane to clip in; a fan gives its n - 2 triangles.
    const bool flat = !(squared > 0) || !std::isfinite(squared);
    if (flat || convex(points, corners, n, normal)) {
        for (uint32_t t = 0; t + 2 < n; ++t) {
            out[3 * t] = 0;
            out[3 * t + 1] = t + 1;
            out[3 * t + 2] = t + 2;
        }
        return n - 2;
    }

    // Corners in a basis (e1, e2) of the plane with e1 x e2 along the normal, so that the
    // outline runs counter-clockwise.
    const double length = std::sqrt(squared);
    const double nx = normal[0] / length, ny = normal[1] / length, nz = normal[2] / length;
    double e1[3];
    if (std::fabs(nx) < 0.6)
        e1[0] = 0, e1[1] = nz, e1[2] = -ny;  // (1, 0, 0) x normal
    else
        e1[0] = -nz, e1[1] = 0, e1[2] = nx;  // (0, 1, 0) x normal
    const double e1_length = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& c : e1)
        c /= e1_length;
    const double e2[3] = {ny * e1[2] - nz * e1[1], nz * e1[0] - nx * e1[2], nx * e1[1] - ny * e1[0]};
    x_.resize(n);
    y_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Point3f& p = points[corners[i]];
        x_[i] = p.x * e1[0] + p.y * e1[1] + p.z * e1[2];
        y_[i] = p.x * e2[0] + p.y * e2[1] + p.z * e2[2];
    }
    clip_ears(n, out);
    return n - 2;
}

bool BudgetTriangulator::convex(const Point3f* points, const uint32_t* corners, uint32_t n, const double normal[3]) const
{
    // Every corner must turn the same way as the outline about the normal; a straight or
    // backward turn is left to the ear clipping, which avoids thin triangles there.
    for (uint32_t i = 0; i < n; ++i) {
        const Point3f& a = points[corners[i == 0 ? n - 1 : i - 1]];
        const Point3f& b = points[corners[i]];
        const Point3f& c = points[corners[i + 1 == n ? 0 : i + 1]];
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
        const double vx = double(c.x) - b.x, vy = double(c.y) - b.y, vz = double(c.z) - b.z;
        const double turn = (uy * vz - uz * vy) * normal[0] + (uz * vx - ux * vz) * normal[1] + (ux * vy - uy * vx) * normal[2];
        if (!(turn > 0))
            return false;
    }
    return true;
}

bool BudgetTriangulator::turns_left(uint32_t a, uint32_t b, uint32_t c) const
{
    return cross2(x_[b] - x_[a], y_[b] - y_[a], x_[c] - x_[b], y_[c] - y_[b]) > 0;
}

bool BudgetTriangulator::is_ear(uint32_t a, uint32_t b, uint32_t c)
{
    if (!turns_left(a, b, c))
        return false;
    const double abx = x_[b] - x_[a], aby = y_[b] - y_[a];
    const double bcx = x_[c] - x_[b], bcy = y_[c] - y_[b];
    // No other corner may lie inside the triangle or on its edges. Corners at the same
    // place as one of its own (a polygon that touches itself there) do not count.
    const double cax = x_[a] - x_[c], cay = y_[a] - y_[c];
    for (uint32_t i = next_[c]; i != a; i = next_[i]) {
        if (work_ == 0)
            return false;
        --work_;
        const double px = x_[i], py = y_[i];
        if ((px == x_[a] && py == y_[a]) || (px == x_[b] && py == y_[b]) || (px == x_[c] && py == y_[c]))
            continue;
        if (cross2(abx, aby, px - x_[a], py - y_[a]) >= 0 && cross2(bcx, bcy, px - x_[b], py - y_[b]) >= 0
            && cross2(cax, cay, px - x_[c], py - y_[c]) >= 0)
            return false;
    }
    return true;
}

void BudgetTriangulator::clip_ears(uint32_t n, uint32_t* out)
{
    prev_.resize(n);
    next_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        prev_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i + 1 == n ? 0 : i + 1;
    }
    // The search starts where a fan from corner 0 would, so that a polygon convex in its
    // plane gets the same triangles either way. A whole round without an ear (degenerate or
    // self-intersecting outlines) lowers the demand: first any corner that turns the right
    // way, then the corner at hand, so that every polygon ends.
    uint32_t v = 1, left = n, t = 0, tried = 0, demand = 2;
    while (left > 3) {
        if (work_ == 0) {
            // Out of work for this load: the rest becomes a fan from the corner at hand.
            for (uint32_t a = next_[v]; next_[a] != v; a = next_[a], ++t) {
                out[3 * t] = v;
                out[3 * t + 1] = a;
                out[3 * t + 2] = next_[a];
            }
            return;
        }
        --work_;
        const uint32_t a = prev_[v], c = next_[v];
        const bool cut = demand == 2 ? is_ear(a, v, c) : demand == 1 ? turns_left(a, v, c) : true;
        if (cut) {
            out[3 * t] = a;
            out[3 * t + 1] = v;
            out[3 * t + 2] = c;
            ++t;
            next_[a] = c;
            prev_[c] = a;
            --left;
            tried = 0;
            demand = 2;
        } else if (++tried >= left) {
            tried = 0;
            --demand;
        }
        v = c;
    }
    out[3 * t] = prev_[v];
    out[3 * t + 1] = v;
    out[3 * t + 2] = next_[v];
}

}  // namespace before
