// The sphere around an object and the camera that frames it.
#include "framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Reduces an object's points to a sphere, then derives a size factor and a camera translation from
// it. bounding_sphere filters the points through used_points and finite; view_scale_for turns the
// sphere's radius into a factor; frame_sphere uses that factor for the distance and turns the
// centre as the frame does. No state is kept between calls, so the sphere must be computed again
// after the points or the scale change.
bool finite(const Point3f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Which points the triangles use; empty when no triangle names only points the object has.
std::vector<bool> used_points(const MeshObject& object)
{
    std::vector<bool> used;
    if (!object.triangles || object.triangle_count == 0)
        return used;
    const uint32_t n = object.point_count;
    bool any = false;
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const int32_t* v = object.triangles[t].vertex;
        // The cast makes a negative index huge (-1 becomes 4294967295), so one comparison refuses
        // both ends. One bad corner drops the whole triangle.
        if (static_cast<uint32_t>(v[0]) >= n || static_cast<uint32_t>(v[1]) >= n || static_cast<uint32_t>(v[2]) >= n)
            continue;
        // Sized only at the first good triangle, because bounding_sphere reads an empty vector as
        // leave to count all points.
        if (!any) {
            used.assign(n, false);
            any = true;
        }
        used[v[0]] = used[v[1]] = used[v[2]] = true;
    }
    return used;
}

// 3 x 3 rotation, row major, as glRotatef builds it for a unit axis.
struct Matrix {
    double m[3][3];
};

Matrix turn_about(int axis, double degrees)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Matrix r{};
    // Cyclic order keeps the turn right-handed: for y (axis 1) i is 2 and j is 0, so -s lands in
    // m[2][0] and s in m[0][2].
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[axis][axis] = 1;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

}  // namespace

BoundingSphere bounding_sphere(const MeshObject& object, const Scale3& scale)
{
    BoundingSphere sphere;
    if (!object.points || object.point_count == 0)
        return sphere;
    const std::vector<bool> used = used_points(object);
    auto counts = [&](uint32_t i) { return (used.empty() || used[i]) && finite(object.points[i]); };
    auto scaled = [&](uint32_t i, double out[3]) {
        const Point3f& p = object.points[i];
        out[0] = static_cast<double>(p.x) * scale.x;
        out[1] = static_cast<double>(p.y) * scale.y;
        out[2] = static_cast<double>(p.z) * scale.z;
    };

    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (uint32_t i = 0; i < object.point_count; ++i) {
        if (!counts(i))
            continue;
        double p[3];
        scaled(i, p);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
        any = true;
    }
    if (!any)
        return sphere;
    const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    // A second pass, since the centre is known only once the box is complete. Squares are compared
    // and one root taken at the end: a cube of side 2.2 gives 3 * 1.21 = 3.63, radius about 1.905.
    double largest = 0;
    for (uint32_t i = 0; i < object.point_count; ++i) {
        if (!counts(i))
            continue;
        double p[3];
        scaled(i, p);
        const double dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    sphere.centre = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2])};
    sphere.radius = static_cast<float>(std::sqrt(largest));
    sphere.valid = std::isfinite(sphere.radius);
    return sphere;
}

double view_scale_for(const BoundingSphere& sphere)
{
    // The negated comparison also catches a NaN radius, which a plain <= 0 test would let through.
    if (!sphere.valid || !(sphere.radius > 0))
        return 1.0;
    // A radius of ten times kSampleRadius gives 10, hence a camera distance of 40.
    return std::clamp(sphere.radius / kSampleRadius, 1e-6, 1e9);
}

CameraPosition frame_sphere(const BoundingSphere& sphere, const float spin[3], const float rotation[3])
{
    const double distance = kStartDistance * view_scale_for(sphere);
    // The frame turns a scene point by the camera's spins and then the object's rotation:
    // eye = T + Rx(spin x) Ry(spin y) Rz(spin z) Rx(rot x) Ry(rot y) Rz(rot z) p.
    const Matrix turn = turn_about(0, spin[0]) * turn_about(1, spin[1]) * turn_about(2, spin[2]) *
                        turn_about(0, rotation[0]) * turn_about(1, rotation[1]) * turn_about(2, rotation[2]);
    const double c[3] = {sphere.centre.x, sphere.centre.y, sphere.centre.z};
    double eye[3];
    for (int i = 0; i < 3; ++i)
        eye[i] = turn.m[i][0] * c[0] + turn.m[i][1] * c[1] + turn.m[i][2] * c[2];
    // Solves T + turn * centre = (0, 0, -distance) for T. With no turns, centre (1, 0, 0) and the
    // sample's radius, this is (-1, 0, -4).
    return {static_cast<float>(-eye[0]), static_cast<float>(-eye[1]), static_cast<float>(-distance - eye[2])};
}
