// Splitting polygons into triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "mesh/triangulate.h"

namespace {

struct Split {
    std::vector<uint32_t> positions;  // three per triangle, positions in the corner list
    uint32_t count;
};

Split split(Triangulator& t, const std::vector<Point3f>& points, const std::vector<uint32_t>& corners)
{
    const uint32_t n = static_cast<uint32_t>(corners.size());
    Split s{std::vector<uint32_t>(n >= 3 ? 3 * size_t(n - 2) : 0, 0xFFFFFFFF), 0};
    s.count = t.split(points.data(), corners.data(), n, s.positions.data());
    return s;
}

// Twice the signed area of a triangle in the plane z = 0.
double area2(const Point3f& a, const Point3f& b, const Point3f& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Every position names a corner, and for a flat outline in z = 0 that does not cross itself:
// every triangle turns as the outline turns and together they are exactly as large, so that
// none reaches outside it or covers another.
void expect_split_of_outline(const std::vector<Point3f>& points, const std::vector<uint32_t>& corners, const Split& s)
{
    const size_t n = corners.size();
    ASSERT_EQ(s.count, n - 2);
    double outline = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point3f& a = points[corners[i]];
        const Point3f& b = points[corners[(i + 1) % n]];
        outline += double(a.x) * b.y - double(a.y) * b.x;
    }
    double total = 0;
    for (uint32_t t = 0; t < s.count; ++t) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(s.positions[3 * t + k], n);
        const double a = area2(points[corners[s.positions[3 * t]]], points[corners[s.positions[3 * t + 1]]],
                               points[corners[s.positions[3 * t + 2]]]);
        EXPECT_GT(a * outline, 0) << "triangle " << t << " turns against the outline";
        total += std::fabs(a);
    }
    EXPECT_NEAR(total, std::fabs(outline), 1e-9 * (1 + std::fabs(outline)));
}

// Every position names a corner and every corner is used.
void expect_n_minus_2_triangles_of_its_corners(uint32_t n, const Split& s)
{
    ASSERT_EQ(s.count, n - 2);
    std::set<uint32_t> used;
    for (uint32_t p : s.positions) {
        ASSERT_LT(p, n);
        used.insert(p);
    }
    EXPECT_EQ(used.size(), n);
}

std::vector<uint32_t> identity(uint32_t n)
{
    std::vector<uint32_t> c(n);
    for (uint32_t i = 0; i < n; ++i)
        c[i] = i;
    return c;
}

// A comb: teeth of the given count along the x axis, its back along y = -1.
std::vector<Point3f> comb(uint32_t teeth)
{
    std::vector<Point3f> p;
    for (uint32_t i = 0; i < teeth; ++i) {
        p.push_back({2.0f * i, 0, 0});
        p.push_back({2.0f * i + 1, 10, 0});
    }
    p.push_back({2.0f * teeth, 0, 0});
    p.push_back({2.0f * teeth, -1, 0});
    p.push_back({0, -1, 0});
    return p;
}

}  // namespace

TEST(Triangulate, ConvexPolygonsAreFannedAndQuadsSplitBetweenCorners1And3)
{
    Triangulator t;
    const std::vector<Point3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(split(t, square, {0, 1, 2, 3}).positions, (std::vector<uint32_t>{0, 1, 3, 1, 2, 3}));
    // The positions are places in the corner list, whatever points the corners name.
    EXPECT_EQ(split(t, square, {3, 0, 1, 2}).positions, (std::vector<uint32_t>{0, 1, 3, 1, 2, 3}));
    std::vector<Point3f> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({std::cos(float(i)), std::sin(float(i)), 0.5f * std::cos(float(i))});  // tilted plane
    EXPECT_EQ(split(t, hexagon, identity(6)).positions, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
    EXPECT_EQ(split(t, square, {0, 1, 2}).positions, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(split(t, square, {0, 1}).count, 0u);
}

TEST(Triangulate, ConcaveOutlinesAreSplitInsideThemInEitherWinding)
{
    Triangulator t;
    const std::vector<Point3f> l = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    const std::vector<Point3f> star = [] {
        std::vector<Point3f> p;
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 ? 0.4f : 1.0f, a = 0.6283185f * float(i);
            p.push_back({r * std::cos(a), r * std::sin(a), 0});
        }
        return p;
    }();
    const std::vector<Point3f> teeth = comb(60);
    struct Case {
        const char* what;
        const std::vector<Point3f>& points;
        std::vector<uint32_t> corners;
    } cases[] = {
        {"L from corner 1", l, {1, 2, 3, 4, 5, 0}},
        {"L clockwise", l, {0, 5, 4, 3, 2, 1}},
        {"dart", l, {1, 3, 4, 0}},
        // The only corner that turns the other way is the first: the split between corners 1
        // and 3 would lie outside.
        {"dart from its reflex corner", l, {3, 4, 0, 1}},
        {"dart clockwise from its reflex corner", l, {3, 1, 0, 4}},
        {"star", star, identity(10)},
        {"comb", teeth, identity(uint32_t(teeth.size()))},
        {"comb clockwise", teeth, [&] {
             std::vector<uint32_t> c = identity(uint32_t(teeth.size()));
             return std::vector<uint32_t>(c.rbegin(), c.rend());
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_split_of_outline(c.points, c.corners, split(t, c.points, c.corners));
    }
}

TEST(Triangulate, NonPlanarPolygonsTurnWithTheirBestFitPlane)
{
    // A saddle and a bent L: each triangle's normal points to the side of the outline's
    // Newell normal.
    const std::vector<Point3f> saddle = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}};
    const std::vector<Point3f> bent = {{0, 0, 0}, {2, 0, 0.3f}, {2, 1, 0.3f}, {1, 1, 0}, {1, 2, -0.4f}, {0, 2, 0}};
    Triangulator t;
    for (const auto* points : {&saddle, &bent}) {
        const uint32_t n = uint32_t(points->size());
        const Split s = split(t, *points, identity(n));
        expect_n_minus_2_triangles_of_its_corners(n, s);
        double nx = 0, ny = 0, nz = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const Point3f& a = (*points)[i];
            const Point3f& b = (*points)[(i + 1) % n];
            nx += (double(a.y) - b.y) * (double(a.z) + b.z);
            ny += (double(a.z) - b.z) * (double(a.x) + b.x);
            nz += (double(a.x) - b.x) * (double(a.y) + b.y);
        }
        for (uint32_t k = 0; k < s.count; ++k) {
            const Point3f& a = (*points)[s.positions[3 * k]];
            const Point3f& b = (*points)[s.positions[3 * k + 1]];
            const Point3f& c = (*points)[s.positions[3 * k + 2]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            EXPECT_GT((uy * vz - uz * vy) * nx + (uz * vx - ux * vz) * ny + (ux * vy - uy * vx) * nz, 0) << k;
        }
    }
}

TEST(Triangulate, DegeneratePolygonsEndWithTheirTriangles)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Point3f> same(24, Point3f{-0.85f, 0.45f, 0});
    std::vector<Point3f> line;
    for (int i = 0; i < 7; ++i)
        line.push_back({float(i % 4), float(i % 4), 0});
    const std::vector<Point3f> bowtie = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 2, 0}};
    const std::vector<Point3f> spike = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 1, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Point3f> odd = {{0, 0, 0}, {inf, 0, 0}, {1, nan, 0}, {0, 1, 0}, {-inf, -inf, 0}};
    const std::vector<Point3f> teeth = comb(300);
    struct Case {
        const char* what;
        const std::vector<Point3f>& points;
    } cases[] = {{"coincident", same}, {"collinear", line}, {"bowtie", bowtie}, {"spike", spike},
                 {"infinite and NaN", odd}, {"comb", teeth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t n = uint32_t(c.points.size());
        Triangulator t;
        expect_n_minus_2_triangles_of_its_corners(n, split(t, c.points, identity(n)));
    }
}

TEST(Triangulate, AppendAddsThePolygonsTrianglesAsPointNumbers)
{
    // Five points, of which the quad and the triangle use some in their own order.
    MeshObject o;
    Point3f points[] = {{9, 9, 9}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    MeshTriangle triangles[4] = {};
    o.points = points;
    o.point_count = 5;
    o.triangles = triangles;
    Triangulator t;
    const uint32_t triangle[] = {4, 2, 3};
    EXPECT_EQ(t.append(o, triangle, 3), 1u);
    // The square (2, 3, 4, 1) is split between its corners 1 and 3: (2, 3, 1) and (3, 4, 1).
    const uint32_t square[] = {2, 3, 4, 1};
    EXPECT_EQ(t.append(o, square, 4), 2u);
    EXPECT_EQ(t.append(o, square, 2), 0u);
    ASSERT_EQ(o.triangle_count, 3u);
    const int32_t want[3][3] = {{4, 2, 3}, {2, 3, 1}, {3, 4, 1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(triangles[i].vertex[k], want[i][k]) << i << " " << k;
    EXPECT_EQ(triangles[3].vertex[0], 0);  // nothing past the appended triangles
}
