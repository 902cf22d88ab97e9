// Splitting polygons into triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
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

namespace {

// Outlines in z = 0, counter-clockwise and not crossing themselves, of about n corners.
std::vector<Point3f> star_outline(uint32_t n)
{
    std::vector<Point3f> p;
    for (uint32_t i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? 0.45 : 1.0;
        p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    return p;
}

// A band wound `turns` times around the origin: out along one arm, back along the other.
std::vector<Point3f> spiral_outline(uint32_t n, double turns)
{
    const uint32_t arm = std::max<uint32_t>(n / 2, 2);
    std::vector<Point3f> p;
    for (int side = 0; side < 2; ++side)
        for (uint32_t i = 0; i < arm; ++i) {
            const uint32_t k = side == 0 ? i : arm - 1 - i;
            const double a = 2 * M_PI * turns * k / (arm - 1), r = 1 + a / (2 * M_PI) + (side == 0 ? 0.0 : 0.5);
            p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
        }
    std::reverse(p.begin(), p.end());  // out along the outer arm: counter-clockwise
    return p;
}

// Corners at sorted random angles with random radii: star-shaped about the origin.
std::vector<Point3f> random_outline(uint32_t n, uint32_t seed)
{
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto random = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    std::vector<double> angles(n);
    for (double& a : angles)
        a = 2 * M_PI * random();
    std::sort(angles.begin(), angles.end());
    std::vector<Point3f> p;
    for (double a : angles) {
        const double r = 0.1 + random();
        p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    return p;
}

// Teeth of random heights over a back at y = -1, counter-clockwise.
std::vector<Point3f> random_comb(uint32_t teeth, uint32_t seed)
{
    uint64_t state = seed + 7;
    std::vector<Point3f> p = {{0, -1, 0}, {2.0f * float(teeth), -1, 0}, {2.0f * float(teeth), 0, 0}};
    for (uint32_t i = teeth; i-- > 0;) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        p.push_back({2.0f * float(i) + 1, 1.0f + float(state >> 40) / float(1 << 20), 0});
        p.push_back({2.0f * float(i), 0, 0});
    }
    return p;
}

// Whether (x, y) is inside the outline by the even-odd rule: how many edges a ray towards +x crosses.
bool inside_even_odd(const std::vector<Point3f>& p, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = p[i].x, yi = p[i].y, xj = p[j].x, yj = p[j].y;
        if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj))
            in = !in;
    }
    return in;
}

// Twice the signed (shoelace) area of the outline.
double shoelace2(const std::vector<Point3f>& p)
{
    double sum = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        sum += double(p[j].x) * p[i].y - double(p[j].y) * p[i].x;
    return sum;
}

// The split of a counter-clockwise outline: n - 2 triangles of its corners, none inverted,
// their areas summing to the outline's; the centroids of all triangles (of at most `checked`
// spread over the list, the even-odd test costing n each) lie inside it.
void expect_cut_inside(const std::vector<Point3f>& p, const Split& s, uint32_t checked)
{
    const uint32_t n = uint32_t(p.size());
    ASSERT_EQ(s.count, n - 2);
    const double outline = shoelace2(p);
    ASSERT_GT(outline, 0);
    double total = 0;
    uint32_t inverted = 0;
    for (uint32_t t = 0; t < s.count; ++t) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(s.positions[3 * t + k], n);
        const double a = area2(p[s.positions[3 * t]], p[s.positions[3 * t + 1]], p[s.positions[3 * t + 2]]);
        inverted += !(a > 0);
        total += a;
    }
    EXPECT_EQ(inverted, 0u);
    EXPECT_NEAR(total, outline, 1e-9 * outline);
    const uint32_t step = std::max<uint32_t>(1, s.count / checked);
    uint32_t outside = 0;
    for (uint32_t t = 0; t < s.count; t += step) {
        const Point3f &a = p[s.positions[3 * t]], &b = p[s.positions[3 * t + 1]], &c = p[s.positions[3 * t + 2]];
        outside += !inside_even_odd(p, (double(a.x) + b.x + c.x) / 3, (double(a.y) + b.y + c.y) / 3);
    }
    EXPECT_EQ(outside, 0u);
}

}  // namespace

TEST(Triangulate, SimpleOutlinesOfAnySizeAreCutInsideThem)
{
    struct Case {
        const char* what;
        std::vector<Point3f> outline;
    };
    std::vector<Case> cases;
    for (uint32_t n : {3u, 4u, 5u, 8u, 31u, 64u, 65u, 200u, 1000u, 5000u})
        cases.push_back({"star", star_outline(n)});
    for (uint32_t n : {24u, 40u, 129u, 2000u})
        cases.push_back({"spiral", spiral_outline(n, std::min(4.0, n / 48.0))});
    for (uint32_t seed = 0; seed < 20; ++seed)
        cases.push_back({"random", random_outline(3 + seed * seed * 7, seed)});
    cases.push_back({"random", random_outline(20000, 99)});
    for (uint32_t teeth : {1u, 2u, 33u, 500u, 3000u})
        cases.push_back({"comb", random_comb(teeth, teeth)});
    // The largest: few, and their centroids sampled.
    cases.push_back({"star", star_outline(100000)});
    cases.push_back({"spiral", spiral_outline(100000, 20)});
    cases.push_back({"random", random_outline(40000, 5)});
    cases.push_back({"comb", random_comb(10000, 3)});
    cases.push_back({"comb", random_comb(50000, 8)});
    Triangulator t;
    for (const Case& c : cases) {
        const uint32_t n = uint32_t(c.outline.size());
        SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(n) + " corners");
        const Split s = split(t, c.outline, identity(n));
        expect_cut_inside(c.outline, s, n > 5000 ? 300 : n);
        EXPECT_FALSE(t.crossed());
    }
}

TEST(Triangulate, ManyCopiesOfALargeStarInOneLoadAreAllCutInside)
{
    // The copies once ran a load out of corner tests, after which the rest was fanned.
    std::vector<Point3f> star;
    for (uint32_t i = 0; i < 1023; ++i) {
        const double a = 2 * M_PI * i / 1023, r = i % 2 ? 0.3 : 1.0;
        star.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    Triangulator t;
    for (int copy = 0; copy < 130; ++copy) {
        SCOPED_TRACE(copy);
        expect_cut_inside(star, split(t, star, identity(1023)), copy % 43 == 0 ? 1021 : 20);
    }
}

TEST(Triangulate, OutlinesCrossingThemselvesAreCountedAndStillGetTheirTriangles)
{
    std::vector<Point3f> pentagram;
    for (int i = 0; i < 5; ++i)
        pentagram.push_back({float(std::cos(4 * M_PI * i / 5)), float(std::sin(4 * M_PI * i / 5)), 0});
    // A figure eight with a larger and a smaller loop, and a square whose last corner folds back over it.
    const std::vector<Point3f> eight = {{0, 0, 0}, {2, 1, 0}, {2, -1, 0}, {0, 0, 0.0f}, {-1, 0.5f, 0}, {-1, -0.5f, 0}};
    const std::vector<Point3f> eight_apart = {{0, 0.1f, 0}, {2, 1, 0}, {2, -1, 0}, {0, -0.1f, 0}, {-1, 0.5f, 0},
                                              {-1, -0.5f, 0}};
    const std::vector<Point3f> folded = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 1, 0}, {6, 2, 0}, {0, 3, 0}};
    // Corners at random places: crossing everywhere, and large.
    std::vector<Point3f> scattered;
    uint64_t state = 1;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        scattered.push_back({float(state >> 44) / 1e6f, float((state >> 24) & 0xFFFFF) / 1e6f, 0});
    }
    const std::vector<Point3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}};
    struct Case {
        const char* what;
        const std::vector<Point3f>& points;
        bool crossed;
    } cases[] = {{"pentagram", pentagram, true}, {"figure eight", eight_apart, true}, {"folded square", folded, true},
                 {"scattered", scattered, true}, {"square with a straight corner", square, false}};
    Triangulator t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t n = uint32_t(c.points.size());
        const Split s = split(t, c.points, identity(n));
        expect_n_minus_2_triangles_of_its_corners(n, s);
        EXPECT_EQ(t.crossed(), c.crossed);
    }
    // The eight that touches itself at one corner: whatever is found, n - 2 triangles.
    expect_n_minus_2_triangles_of_its_corners(6, split(t, eight, identity(6)));
}

namespace {

// Whether two edges of the outline that are not neighbours cross at a point inside both: each
// pair tested, the ends of each strictly on either side of the other's line.
bool any_edges_cross(const std::vector<Point3f>& p)
{
    const size_t n = p.size();
    auto side = [](const Point3f& a, const Point3f& b, const Point3f& c) {
        const double s = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        return (s > 0) - (s < 0);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;  // neighbours across the end of the list
            const Point3f &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
            if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
                return true;
        }
    return false;
}

}  // namespace

TEST(Triangulate, OutlinesCountAsCrossingExactlyWhereTwoEdgesCross)
{
    struct Case {
        const char* what;
        std::vector<Point3f> points;
        bool crossed;
    };
    const std::vector<Case> cases = {
        // A square whose outline comes back inside it for a second, smaller round and ends
        // across its own path: every triangle the clipping finds there is an ear.
        {"second round ending inside",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}, {1, 0.5f, 0}},
         true},
        {"second round ending outside",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}, {1, -1, 0}},
         true},
        {"strip through the bottom",
         {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, -1, 0}, {1, -1, 0}, {1, 3, 0}, {0, 3, 0}},
         true},
        // Touching is no crossing: a corner on another, or an edge running back along another.
        {"eight touching at a corner", {{0, 0, 0}, {2, 1, 0}, {2, -1, 0}, {0, 0, 0}, {-1, 0.5f, 0}, {-1, -0.5f, 0}}, false},
        {"corner on an edge", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 0, 0}, {0, 2, 0}}, false},
        {"spike out and back", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 1, 0}, {1, 1, 0}, {0, 1, 0}}, false},
        {"L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, false},
    };
    Triangulator t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(any_edges_cross(c.points), c.crossed);  // the case is what it says
        const uint32_t n = uint32_t(c.points.size());
        expect_n_minus_2_triangles_of_its_corners(n, split(t, c.points, identity(n)));
        EXPECT_EQ(t.crossed(), c.crossed);
    }
    // Random outlines, simple or with neighbouring corners swapped in a few places (which
    // may or may not make two edges cross), around and off the origin, against every pair.
    uint32_t counted[2] = {0, 0};
    for (uint32_t n : {7u, 20u, 63u, 64u, 300u, 2500u})
        for (uint32_t seed = 0; seed < 12; ++seed) {
            std::vector<Point3f> p = random_outline(n, seed * 31 + n);
            uint64_t state = seed + n;
            for (uint32_t swap = 0; swap < seed % 4; ++swap) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                const size_t k = (state >> 33) % (n - 1);
                std::swap(p[k], p[k + 1]);
            }
            if (seed % 3 == 2)
                for (Point3f& q : p)
                    q.x += 0.8f;
            const bool crossing = any_edges_cross(p);
            SCOPED_TRACE(std::to_string(n) + " corners, seed " + std::to_string(seed));
            expect_n_minus_2_triangles_of_its_corners(n, split(t, p, identity(n)));
            EXPECT_EQ(t.crossed(), crossing);
            ++counted[crossing];
        }
    EXPECT_GT(counted[0], 10u);
    EXPECT_GT(counted[1], 10u);
}
