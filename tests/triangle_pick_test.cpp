// Picking a triangle in the 3D view: the hierarchy's ray cast against every triangle tried in
// turn, and picks on a scene against the triangle that the view's projection, worked out
// forwards here, puts under each pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "editing/triangle_pick.h"

namespace {

struct Soup {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
};

// The nearest hit by the plane of each triangle and the signs of the sub-areas about the
// point met: another way than the code's, edges counted as inside. Ties: the lowest index.
int64_t brute_force(const Soup& soup, const PickRay& ray, double* t_out)
{
    int64_t best = -1;
    double best_t = std::numeric_limits<double>::infinity();
    const double* o = ray.origin;
    const double* d = ray.direction;
    for (size_t i = 0; i < soup.triangles.size(); ++i) {
        double c[3][3];
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = soup.triangles[i].vertex[k];
            if (v < 0 || size_t(v) >= soup.points.size()) {
                usable = false;
                break;
            }
            const Point3f& p = soup.points[size_t(v)];
            c[k][0] = p.x, c[k][1] = p.y, c[k][2] = p.z;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                usable = false;
        }
        if (!usable)
            continue;
        auto sub = [](const double* a, const double* b, double* r) {
            for (int j = 0; j < 3; ++j)
                r[j] = a[j] - b[j];
        };
        auto cross = [](const double* a, const double* b, double* r) {
            r[0] = a[1] * b[2] - a[2] * b[1];
            r[1] = a[2] * b[0] - a[0] * b[2];
            r[2] = a[0] * b[1] - a[1] * b[0];
        };
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        double e1[3], e2[3], n[3], w[3];
        sub(c[1], c[0], e1);
        sub(c[2], c[0], e2);
        cross(e1, e2, n);
        const double nd = dot(n, d);
        if (nd == 0)
            continue;
        sub(c[0], o, w);
        const double t = dot(n, w) / nd;
        if (!(t >= ray.t_min && t <= ray.t_max))
            continue;
        const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            double edge[3], to_p[3], s[3];
            sub(c[(k + 1) % 3], c[k], edge);
            sub(p, c[k], to_p);
            cross(edge, to_p, s);
            inside = dot(s, n) >= 0;
        }
        if (inside && t < best_t) {
            best_t = t;
            best = int64_t(i);
        }
    }
    *t_out = best_t;
    return best;
}

Soup random_soup(std::mt19937& rng, size_t count, float size)
{
    std::uniform_real_distribution<float> at(-1, 1), off(-size, size);
    Soup soup;
    for (size_t i = 0; i < count; ++i) {
        const Point3f c = {at(rng), at(rng), at(rng)};
        for (int k = 0; k < 3; ++k)
            soup.points.push_back({c.x + off(rng), c.y + off(rng), c.z + off(rng)});
        const int32_t b = int32_t(3 * i);
        soup.triangles.push_back({{b, b + 1, b + 2}});
    }
    return soup;
}

TEST(TrianglePick, HierarchyMeetsWhatEveryTriangleTriedInTurnMeets)
{
    std::mt19937 rng(20261221);
    std::uniform_real_distribution<double> at(-1.2, 1.2);
    struct Case {
        size_t triangles;
        float size;
    };
    // Empty, a few, many small ones (deep trees), large overlapping ones, and long thin
    // splinters (boxes that overlap a lot).
    const Case cases[] = {{0, 0.1f}, {1, 0.5f}, {7, 0.5f}, {3000, 0.05f}, {400, 0.8f}, {2000, 0.02f}};
    for (const Case& c : cases) {
        Soup soup = random_soup(rng, c.triangles, c.size);
        if (c.triangles == 2000)
            for (size_t i = 0; i < soup.points.size(); i += 3)
                soup.points[i].x += 1.5f;  // one corner of each far off along x
        // Triangles the hierarchy must leave out: a corner beyond the points, and one not finite.
        soup.triangles.push_back({{0, 1, int32_t(soup.points.size())}});
        soup.points.push_back({0, std::numeric_limits<float>::quiet_NaN(), 0});
        soup.points.push_back({1, 1, 1});
        soup.points.push_back({-1, -1, 1});
        const int32_t n = int32_t(soup.points.size());
        soup.triangles.push_back({{n - 3, n - 2, n - 1}});

        TriangleBvh bvh;
        bvh.build(soup.points.data(), uint32_t(soup.points.size()), soup.triangles.data(),
                  uint32_t(soup.triangles.size()));
        EXPECT_EQ(bvh.size(), c.triangles);
        int hits = 0;
        for (int r = 0; r < 400; ++r) {
            PickRay ray;
            // From around the soup towards a point inside it.
            for (int a = 0; a < 3; ++a) {
                ray.origin[a] = at(rng) * 3;
                ray.direction[a] = at(rng) * 0.7 - ray.origin[a];
            }
            ray.t_min = r % 3 == 0 ? 0.5 : 0.0;  // some rays start past what lies near
            ray.t_max = r % 5 == 0 ? 1.0 : 100.0;
            double expected_t = 0, t = 0;
            const int64_t expected = brute_force(soup, ray, &expected_t);
            const int64_t got = bvh.cast(ray, &t);
            ASSERT_EQ(got >= 0, expected >= 0) << c.triangles << " triangles, ray " << r;
            if (expected < 0)
                continue;
            ++hits;
            EXPECT_NEAR(t, expected_t, 1e-9 * (1 + std::fabs(expected_t)));
            // Another triangle only where both are met at the same t.
            if (got != expected) {
                EXPECT_NEAR(t, expected_t, 1e-12) << c.triangles << " triangles, ray " << r;
            }
        }
        if (c.triangles >= 400) {
            EXPECT_GT(hits, 40);  // the rays do meet the soup
        }
    }
}

TEST(TrianglePick, OverlappingTrianglesAtOneDepthGiveTheLowerIndex)
{
    // Two copies of one triangle, and a third in front of them only at x < 0.
    const std::vector<Point3f> points = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-2, -2, 1}, {0.2f, -2, 1}, {-2, 2, 1}};
    const std::vector<MeshTriangle> triangles = {{{3, 4, 5}}, {{0, 1, 2}}, {{2, 1, 0}}};
    TriangleBvh bvh;
    bvh.build(points.data(), 6, triangles.data(), 3);
    struct Case {
        double x, y;
        int64_t expected;
    };
    // From z = 5 looking down -z: the third triangle's plane lies nearer.
    for (const Case& c : {Case{0.5, -0.5, 1}, Case{-0.6, -0.8, 0}, Case{0.9, 0.9, -1}}) {
        PickRay ray;
        ray.origin[0] = c.x, ray.origin[1] = c.y, ray.origin[2] = 5;
        ray.t_max = 100;
        EXPECT_EQ(bvh.cast(ray), c.expected) << c.x << ", " << c.y;
    }
}

// ---- The view's projection, forwards ----

// v turned by degrees about axis, as glRotate turns a point (right-handed).
void turn(double v[3], int axis, double degrees)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double vi = v[i], vj = v[j];
    v[i] = c * vi - s * vj;
    v[j] = s * vi + c * vj;
}

// Where the frame puts an object point: the modelview is T(camera) Rx Ry Rz(spins)
// Rx Ry Rz(rotation) S(scale), so the scale acts first, then z, y, x of the object's rotation,
// then z, y, x of the spins, then the move. Returns the window position (pointer convention,
// y down) and the depth in front of the eye.
struct Projected {
    double x, y, depth;
};
Projected project(const PickCamera& cam, const Point3f& p)
{
    double v[3] = {p.x * double(cam.scale.x), p.y * double(cam.scale.y), p.z * double(cam.scale.z)};
    for (int axis = 2; axis >= 0; --axis)
        turn(v, axis, cam.rotation[axis]);
    for (int axis = 2; axis >= 0; --axis)
        turn(v, axis, cam.spin[axis]);
    for (int a = 0; a < 3; ++a)
        v[a] += cam.camera[a];
    // gluPerspective: x_clip = f / aspect * x, y_clip = f * y, w = -z.
    const double f = 1 / std::tan(cam.fov_y / 2 * std::numbers::pi / 180);
    const double w = -v[2];
    const double ndc_x = f / cam.aspect * v[0] / w, ndc_y = f * v[1] / w;
    const double gl_x = cam.viewport[0] + (ndc_x + 1) / 2 * cam.viewport[2];
    const double gl_y = cam.viewport[1] + (ndc_y + 1) / 2 * cam.viewport[3];
    return {gl_x, cam.window_height - gl_y, w};
}

// The triangle drawn at the centre of pixel (px, py): of the triangles in front of the eye
// whose projected outline holds the centre (not within margin pixels of an edge, else
// *unsure), the one nearest the eye there, depth interpolated as 1 / depth is across the
// screen; -1 for the background.
int64_t drawn_at(const PickCamera& cam, const Soup& soup, int px, int py, double margin, bool* unsure)
{
    const double x = px + 0.5, y = py + 0.5;
    const int* vp = cam.viewport;
    const double gl_y = cam.window_height - y;
    if (x < vp[0] || x >= vp[0] + vp[2] || gl_y < vp[1] || gl_y >= vp[1] + vp[3])
        return -1;
    int64_t best = -1;
    double best_depth = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < soup.triangles.size(); ++i) {
        Projected q[3];
        bool in_front = true;
        for (int k = 0; k < 3; ++k) {
            q[k] = project(cam, soup.points[size_t(soup.triangles[i].vertex[k])]);
            in_front = in_front && q[k].depth >= cam.near_plane && q[k].depth <= cam.far_plane;
        }
        if (!in_front)
            continue;
        const double area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
        if (area == 0)
            continue;
        double b[3];
        bool inside = true, near_edge = false;
        for (int k = 0; k < 3; ++k) {
            const Projected& a = q[(k + 1) % 3];
            const Projected& c = q[(k + 2) % 3];
            b[k] = ((c.x - a.x) * (y - a.y) - (x - a.x) * (c.y - a.y)) / area;
            const double edge = std::hypot(c.x - a.x, c.y - a.y);
            const double distance = std::fabs(b[k] * area) / edge;
            if (b[k] < 0)
                inside = false;
            if (distance < margin)
                near_edge = true;
        }
        if (near_edge)
            *unsure = true;
        if (!inside)
            continue;
        const double depth = 1 / (b[0] / q[0].depth + b[1] / q[1].depth + b[2] / q[2].depth);
        if (depth < best_depth) {
            best_depth = depth;
            best = int64_t(i);
        }
    }
    return best;
}

// A scene: a floor of two triangles, a panel standing over it nearer the eye, a triangle
// beside them, and one behind the eye.
Soup scene()
{
    Soup s;
    s.points = {{-1, -1, 0},  {1, -1, 0},     {1, 1, 0},     {-1, 1, 0},       // floor
                {-0.5f, -0.4f, 0.6f}, {0.6f, -0.3f, 0.6f}, {0, 0.7f, 0.6f},   // panel
                {1.2f, 0.2f, 0.1f}, {1.8f, 0.1f, -0.2f}, {1.5f, 0.9f, 0.0f},  // beside
                {-1, -1, 9}, {1, -1, 9}, {0, 1, 9}};                          // behind the eye
    s.triangles = {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}, {{10, 11, 12}}};
    return s;
}

TEST(TrianglePick, PickGivesTheTriangleTheProjectionPutsUnderThePixel)
{
    const Soup soup = scene();
    TriangleBvh bvh;
    bvh.build(soup.points.data(), uint32_t(soup.points.size()), soup.triangles.data(),
              uint32_t(soup.triangles.size()));
    // Cameras as the view has them: the start, one turned and scaled, one in a wide window
    // (bars left and right of the viewport), one with the planes cutting the scene.
    PickCamera start;
    PickCamera turned;
    turned.camera[0] = 0.3, turned.camera[1] = -0.2, turned.camera[2] = -4.5;
    turned.spin[0] = 20, turned.spin[1] = 335, turned.spin[2] = 10;
    turned.rotation[0] = 30, turned.rotation[1] = 45, turned.rotation[2] = 300;
    turned.scale = {1.5f, 0.8f, 1.2f};
    PickCamera wide = turned;
    wide.viewport[0] = 80, wide.viewport[1] = 0, wide.viewport[2] = 640, wide.viewport[3] = 480;
    wide.window_height = 480;  // an 800 x 480 window
    PickCamera cut;
    cut.rotation[0] = 180;  // the eye looks at the floor's underside, the panel behind it
    cut.far_plane = 4.3;    // past the floor at depth 4: the panel (depth 4.6) is cut off

    int checked = 0;
    for (const PickCamera* cam : {&start, &turned, &wide, &cut}) {
        std::vector<int64_t> seen;
        const int width = cam == &wide ? 800 : 640;
        for (int py = 1; py < cam->window_height; py += 6)
            for (int px = 2; px < width; px += 6) {
                bool unsure = false;
                const int64_t expected = drawn_at(*cam, soup, px, py, 0.01, &unsure);
                if (unsure)
                    continue;
                ASSERT_EQ(pick_triangle(bvh, *cam, px, py), expected) << "pixel " << px << ", " << py;
                ++checked;
                if (std::find(seen.begin(), seen.end(), expected) == seen.end())
                    seen.push_back(expected);
            }
        // The background and the floor show in every camera; the panel in front of the floor
        // and the triangle beside it in the first three.
        EXPECT_NE(std::find(seen.begin(), seen.end(), -1), seen.end());
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), 0) != seen.end() ||
                    std::find(seen.begin(), seen.end(), 1) != seen.end());
        if (cam == &start) {
            EXPECT_EQ(std::find(seen.begin(), seen.end(), 4), seen.end());  // behind the eye
        }
        if (cam != &cut) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), 2), seen.end());
            EXPECT_NE(std::find(seen.begin(), seen.end(), 3), seen.end());
        } else {
            EXPECT_EQ(std::find(seen.begin(), seen.end(), 2), seen.end());
        }
    }
    EXPECT_GT(checked, 20000);
}

TEST(TrianglePick, ClicksOutsideTheViewportOrWithAFlatScaleMissEverything)
{
    const Soup soup = scene();
    TriangleBvh bvh;
    bvh.build(soup.points.data(), uint32_t(soup.points.size()), soup.triangles.data(),
              uint32_t(soup.triangles.size()));
    PickCamera wide;
    wide.viewport[0] = 80, wide.viewport[2] = 640, wide.window_height = 480;
    struct Case {
        int x, y;
        Scale3 scale;
        int64_t expected;
    };
    const Case cases[] = {
        {400, 240, {}, 2},             // the middle: the panel, nearest the eye
        {79, 240, {}, -1},             // the bar left of the viewport
        {720, 240, {}, -1},            // the bar right of it
        {400, 240, {1, 0, 1}, -1},     // a scale of 0 draws nothing to pick
        {90, 10, {}, -1},              // the viewport's corner: background
    };
    for (const Case& c : cases) {
        wide.scale = c.scale;
        EXPECT_EQ(pick_triangle(bvh, wide, c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

}  // namespace
