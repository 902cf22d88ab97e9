// The automatic unwrap, the packing and the layout statistics, on shapes built here. Expected
// values come from the shapes' own geometry: a flat grid is an isometry, a cylinder opens to a
// rectangle of its perimeter by its height, the cube's faces are its charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "editing/object_version.h"
#include "editing/unwrap.h"
#include "editing/uv_distortion.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Shape {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;  // empty: every corner at (0, 0)
};

// An object record that owns copies of the shape's arrays.
struct Built {
    MeshObject ob;
    explicit Built(const Shape& s, bool with_uvs = true)
    {
        ob.point_count = uint32_t(s.points.size());
        ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * (s.points.size() + 1)));
        if (!s.points.empty())
            std::memcpy(ob.points, s.points.data(), sizeof(Point3f) * s.points.size());
        ob.triangle_count = uint32_t(s.triangles.size());
        ob.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * (s.triangles.size() + 1)));
        if (!s.triangles.empty())
            std::memcpy(ob.triangles, s.triangles.data(), sizeof(MeshTriangle) * s.triangles.size());
        if (with_uvs) {
            ob.triangle_uvs = static_cast<TriangleUV*>(std::calloc(s.triangles.size() + 1, sizeof(TriangleUV)));
            if (!s.uvs.empty())
                std::memcpy(ob.triangle_uvs, s.uvs.data(), sizeof(TriangleUV) * s.uvs.size());
        }
    }
    ~Built() { CloseObj(ob); }
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;
};

// An nx x ny grid of unit cells in the x-y plane, two counter-clockwise triangles a cell, with
// (u, v) = (x * su, y) / n when with_uv.
Shape grid(int nx, int ny, double su = 1.0, bool with_uv = true)
{
    Shape s;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            s.points.push_back({float(i), float(j), 0.0f});
    auto at = [&](int i, int j) { return j * (nx + 1) + i; };
    const double n = std::max(nx, ny);
    auto uv = [&](int p) { return UV{float(s.points[p].x * su / n), float(s.points[p].y / n)}; };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            for (const MeshTriangle& t : {MeshTriangle{{at(i, j), at(i + 1, j), at(i + 1, j + 1)}},
                                          MeshTriangle{{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}}) {
                s.triangles.push_back(t);
                if (with_uv)
                    s.uvs.push_back({{uv(t.vertex[0]), uv(t.vertex[1]), uv(t.vertex[2])}});
            }
        }
    }
    return s;
}

// A closed unit cube, its triangles counter-clockwise seen from outside.
Shape cube()
{
    Shape s;
    for (int i = 0; i < 8; ++i)
        s.points.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        s.triangles.push_back({{q[0], q[1], q[2]}});
        s.triangles.push_back({{q[0], q[2], q[3]}});
    }
    return s;
}

// An open cylinder about z of radius 1 and the given height, n sides and m rings, outward
// facing, with (u, v) = (side / n, ring / m): one seam where side n meets side 0.
Shape cylinder(int n, int m, double height)
{
    Shape s;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i < n; ++i)
            s.points.push_back({float(std::cos(2 * kPi * i / n)), float(std::sin(2 * kPi * i / n)),
                                float(height * j / m)});
    auto at = [&](int i, int j) { return j * n + i % n; };
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            const int c[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            auto uv = [&](int k) { return UV{float(double(c[k][0]) / n), float(double(c[k][1]) / m)}; };
            s.triangles.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            s.uvs.push_back({{uv(0), uv(1), uv(2)}});
            s.triangles.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
            s.uvs.push_back({{uv(0), uv(2), uv(3)}});
        }
    return s;
}

// The upper half of a unit sphere, outward facing, with a pole point on top.
Shape hemisphere(int rings, int sides)
{
    Shape s;
    for (int j = 0; j < rings; ++j) {
        const double lat = kPi / 2 * j / rings;
        for (int i = 0; i < sides; ++i) {
            const double lon = 2 * kPi * i / sides;
            s.points.push_back({float(std::cos(lat) * std::cos(lon)), float(std::cos(lat) * std::sin(lon)),
                                float(std::sin(lat))});
        }
    }
    const int pole = int(s.points.size());
    s.points.push_back({0, 0, 1});
    auto at = [&](int i, int j) { return j * sides + i % sides; };
    for (int j = 0; j + 1 < rings; ++j)
        for (int i = 0; i < sides; ++i) {
            s.triangles.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            s.triangles.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
        }
    for (int i = 0; i < sides; ++i)
        s.triangles.push_back({{at(i, rings - 1), at(i + 1, rings - 1), pole}});
    return s;
}

double signed_uv_area(const TriangleUV& t)
{
    const UV* c = t.corner;
    return 0.5 * ((double(c[1].u) - c[0].u) * (double(c[2].v) - c[0].v) - (double(c[2].u) - c[0].u) * (double(c[1].v) - c[0].v));
}

double area3d(const MeshObject& o, uint32_t t)
{
    const Point3f& a = o.points[o.triangles[t].vertex[0]];
    const Point3f& b = o.points[o.triangles[t].vertex[1]];
    const Point3f& c = o.points[o.triangles[t].vertex[2]];
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Every triangle with a 3D area has a positive (u, v) area and every corner lies in 0..1.
void expect_laid_out(const MeshObject& o)
{
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        if (area3d(o, t) > 0) {
            EXPECT_GT(signed_uv_area(o.triangle_uvs[t]), 0.0) << "triangle " << t;
        }
        for (const UV& c : o.triangle_uvs[t].corner) {
            EXPECT_GE(c.u, 0.0f);
            EXPECT_LE(c.u, 1.0f);
            EXPECT_GE(c.v, 0.0f);
            EXPECT_LE(c.v, 1.0f);
        }
    }
}

// ---- Statistics ----

TEST(UvStats, FlatGridWithItsOwnCoordinatesHasNoStretch)
{
    Built b(grid(4, 4));
    const UvStats s = uv_stats(b.ob);
    EXPECT_EQ(s.charts, 1u);
    EXPECT_NEAR(s.l2_stretch, 1.0, 1e-6);
    EXPECT_NEAR(s.linf_stretch, 1.0, 1e-6);
    EXPECT_NEAR(s.angle_error, 0.0, 1e-4);
    EXPECT_EQ(s.flipped, 0u);
    EXPECT_NEAR(s.packing, 1.0, 1e-6);  // the grid fills the unit square
    EXPECT_NEAR(s.density_variation, 0.0, 1e-6);
    EXPECT_NEAR(s.texel_density, 1024.0 / 4, 1e-3);  // 4 scene units across 1024 pixels
    EXPECT_DOUBLE_EQ(s.overlap, 0.0);
}

// u at half scale: the map from (u, v) to 3D stretches u by 2, so (a + c) / 2 = (4 + 1) / 2 and,
// with the (u, v) area half the 3D area, L2 = sqrt(2.5 * 0.5); Linf = 2 * sqrt(0.5).
TEST(UvStats, GridWithUHalvedHasTheStretchOfItsScales)
{
    Built b(grid(4, 4, 0.5));
    const UvStats s = uv_stats(b.ob);
    EXPECT_NEAR(s.l2_stretch, std::sqrt(1.25), 1e-6);
    EXPECT_NEAR(s.linf_stretch, 2.0 * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(s.packing, 0.5, 1e-6);
    // Right angles stay right; the 45 degree corners become atan(0.5) and atan(2).
    const double small = std::atan(0.5) * 180 / kPi;
    EXPECT_NEAR(s.angle_error, (0 + 2 * (45 - small)) / 3, 1e-4);
}

// One triangle covers all 64 pixel centres of an 8 x 8 raster, a second lies on one of them.
TEST(UvStats, TwoStackedTrianglesOverlapAtTheirSharedPixels)
{
    Shape s;
    s.points = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0.2f, 0, 1}, {0, 0.2f, 1}};
    s.triangles = {{{0, 1, 2}}, {{3, 4, 5}}};
    s.uvs = {{{{0, 0}, {2, 0}, {0, 2}}}, {{{0, 0}, {0.2f, 0}, {0, 0.2f}}}};
    Built b(s);
    const UvStats st = uv_stats(b.ob, 8);
    EXPECT_DOUBLE_EQ(st.overlap, 1.0 / 64);
    EXPECT_EQ(st.charts, 2u);
    // A grid's neighbours share edges through pixel centres and still cover each pixel once.
    Built g(grid(8, 8));
    EXPECT_DOUBLE_EQ(uv_stats(g.ob, 8).overlap, 0.0);
    EXPECT_DOUBLE_EQ(uv_stats(g.ob, 16).overlap, 0.0);
}

// Moving the grid's middle point past the right edge turns the triangles whose far edge it
// crosses: in a 2 x 2 grid those are the two beside the edge x = 2 that touch the middle point.
TEST(UvStats, TrianglesFoldedOverCountAsFlipped)
{
    Shape s = grid(2, 2);
    for (TriangleUV& t : s.uvs)
        for (UV& c : t.corner)
            if (c.u == 0.5f && c.v == 0.5f)
                c.u = 1.25f;
    Built b(s);
    const UvStats st = uv_stats(b.ob);
    EXPECT_EQ(st.charts, 1u);
    EXPECT_EQ(st.flipped, 2u);
}

// ---- Per-triangle stretch and overlap ----

// Each triangle's L2 is its own sqrt((a + c) / 2) times sqrt(whole (u, v) area / whole 3D area).
// A 4 x 4 grid at (u, v) = (x, y) / 4 has a + c = 16 + 16 and an area ratio of 1/16: 1 each.
// With u halved everywhere: a + c = 64 + 16, ratio 1/32, so sqrt(40 / 32) = sqrt(1.25) each.
// With u halved only for x >= 2: the ratio is (1/16 + 1/32) / 2 = 3/64, so the left half gets
// sqrt(16 * 3/64) = sqrt(0.75) and the right half sqrt(40 * 3/64) = sqrt(1.875).
TEST(TriangleStretch, EachTriangleAgainstTheObjectsMeanDensity)
{
    struct Case {
        const char* name;
        double su_left, su_right;
        double left, right;
    } cases[] = {
        {"own coordinates", 1.0, 1.0, 1.0, 1.0},
        {"u halved", 0.5, 0.5, std::sqrt(1.25), std::sqrt(1.25)},
        {"u halved on the right", 1.0, 0.5, std::sqrt(0.75), std::sqrt(1.875)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape s = grid(4, 4);
        for (size_t t = 0; t < s.triangles.size(); ++t) {
            const bool right = s.points[s.triangles[t].vertex[0]].x >= 2;
            for (int k = 0; k < 3; ++k)
                s.uvs[t].corner[k].u = float(s.points[s.triangles[t].vertex[k]].x * (right ? c.su_right : c.su_left) / 4);
        }
        Built b(s);
        const std::vector<float> stretch = triangle_stretches(b.ob);
        ASSERT_EQ(stretch.size(), s.triangles.size());
        for (size_t t = 0; t < stretch.size(); ++t) {
            const bool right = s.points[s.triangles[t].vertex[0]].x >= 2;
            EXPECT_NEAR(stretch[t], right ? c.right : c.left, 1e-5) << "triangle " << t;
        }
    }
}

// A triangle squashed to a line in (u, v) is stretched without bound; one without a 3D area has
// nothing to stretch; without coordinates there is nothing to measure.
TEST(TriangleStretch, FlatInUvIsInfiniteAndFlatIn3dIsNone)
{
    Shape s = grid(2, 1);
    s.uvs[0].corner[2] = s.uvs[0].corner[1];
    s.points.push_back({5, 5, 0});
    s.triangles.push_back({{int32_t(s.points.size() - 1), int32_t(s.points.size() - 1), 0}});
    s.uvs.push_back({{{0, 0}, {0.5f, 0}, {0, 0.5f}}});
    Built b(s);
    const std::vector<float> stretch = triangle_stretches(b.ob);
    ASSERT_EQ(stretch.size(), 5u);
    EXPECT_TRUE(std::isinf(stretch[0]));
    EXPECT_EQ(stretch[4], 1.0f);
    Built bare(grid(2, 2), false);
    EXPECT_TRUE(triangle_stretches(bare.ob).empty());
}

// At 8 x 8 pixels over the unit square: a triangle and a smaller one laid on it share pixel
// centres, a third one far from both shares none, and a grid's neighbours meet only at edges.
TEST(OverlappingTriangles, StackedOnesAreMarkedOneApartIsNot)
{
    Shape s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    s.triangles = {{{0, 1, 2}}, {{3, 4, 5}}, {{6, 7, 8}}};
    s.uvs = {{{{0, 0}, {0.5f, 0}, {0, 0.5f}}},
             {{{0.05f, 0.05f}, {0.3f, 0.05f}, {0.05f, 0.3f}}},
             {{{0.6f, 0.6f}, {0.95f, 0.6f}, {0.6f, 0.95f}}}};
    Built b(s);
    EXPECT_EQ(overlapping_triangles(b.ob, 8), (std::vector<uint8_t>{1, 1, 0}));
    Built g(grid(8, 8));
    EXPECT_EQ(overlapping_triangles(g.ob, 8), std::vector<uint8_t>(128, 0));
    EXPECT_EQ(overlapping_triangles(g.ob, 16), std::vector<uint8_t>(128, 0));

    // A large grid at 4 x 4 pixels a cell, shared out among threads, and a copy of one of its
    // triangles laid over it at the end: the copy and its original, and nothing else.
    Shape big = grid(256, 256);
    const size_t original = 2 * (100 * 256 + 37);
    big.triangles.push_back(big.triangles[original]);
    big.uvs.push_back(big.uvs[original]);
    Built large(big);
    std::vector<uint8_t> expected(big.triangles.size(), 0);
    expected[original] = expected.back() = 1;
    EXPECT_EQ(overlapping_triangles(large.ob, 1024), expected);

    // The cached marks follow the object's changes, at the overlap statistic's 1024 pixels.
    EXPECT_EQ(cached_overlapping_triangles(b.ob), (std::vector<uint8_t>{1, 1, 0}));
    for (UV& c : b.ob.triangle_uvs[1].corner)
        c.u += 0.55f;
    object_changed();
    EXPECT_EQ(cached_overlapping_triangles(b.ob), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(UvStats, NoTrianglesOrNoCoordinatesGiveZeros)
{
    Built none(Shape{});
    EXPECT_EQ(uv_stats(none.ob).charts, 0u);
    Built bare(grid(2, 2), false);
    EXPECT_EQ(uv_stats(bare.ob).charts, 0u);
    EXPECT_EQ(uv_stats(bare.ob).l2_stretch, 0.0);
}

// ---- Charts ----

TEST(Charts, ClosedCubeGetsOneChartPerSideCoveringEveryTriangleOnce)
{
    Built b(cube());
    const TriangleAdjacency adjacency = triangle_adjacency(b.ob);
    for (int32_t n : adjacency.neighbour)
        EXPECT_GE(n, 0);  // closed: every edge has its neighbour
    const std::vector<uint32_t> chart = grow_charts(b.ob, adjacency, kUnwrapDefaultAngle);
    ASSERT_EQ(chart.size(), 12u);
    std::set<uint32_t> ids(chart.begin(), chart.end());
    EXPECT_EQ(ids.size(), 6u);
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(chart[side * 2], chart[side * 2 + 1]) << "side " << side;

    ASSERT_EQ(unwrap(b.ob, {}), 6);
    const UvStats s = uv_stats(b.ob);
    EXPECT_EQ(s.charts, 6u);
    EXPECT_EQ(s.flipped, 0u);
    EXPECT_DOUBLE_EQ(s.overlap, 0.0);
    EXPECT_NEAR(s.l2_stretch, 1.0, 1e-4);
    expect_laid_out(b.ob);
}

TEST(Charts, AClosedSurfaceIsNoDiscAndSplitsIntoConnectedHalves)
{
    Built b(cube());
    const TriangleAdjacency adjacency = triangle_adjacency(b.ob);
    std::vector<uint32_t> all(12);
    for (uint32_t t = 0; t < 12; ++t)
        all[t] = t;
    const ChartMesh whole = chart_mesh(b.ob, adjacency, all);
    EXPECT_EQ(whole.vertex_count, 8u);
    EXPECT_FALSE(chart_is_disc(whole));
    std::vector<uint32_t> first, second;
    split_chart(whole, first, second);
    EXPECT_EQ(first.size() + second.size(), 12u);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    // One side is a disc; the cylinder's ring without its seam is not (two boundaries).
    EXPECT_TRUE(chart_is_disc(chart_mesh(b.ob, adjacency, {0, 1})));
    Built c(cylinder(8, 2, 1.0));
    const TriangleAdjacency ring_adjacency = triangle_adjacency(c.ob);
    std::vector<uint32_t> ring(c.ob.triangle_count);
    for (uint32_t t = 0; t < ring.size(); ++t)
        ring[t] = t;
    EXPECT_FALSE(chart_is_disc(chart_mesh(c.ob, ring_adjacency, ring)));
}

// Keep charts: the cylinder's one seam cuts it into one chart, which opens to a rectangle of
// the polygon's perimeter by the height, filled by the triangles.
TEST(Unwrap, CylinderWithOneSeamOpensToARectangle)
{
    const int n = 12;
    const double height = 1.5;
    Built b(cylinder(n, 3, height));
    UnwrapOptions keep;
    keep.keep_charts = true;
    ASSERT_EQ(unwrap(b.ob, keep), 1);
    const UvStats s = uv_stats(b.ob);
    EXPECT_EQ(s.charts, 1u);
    EXPECT_NEAR(s.l2_stretch, 1.0, 1e-4);
    EXPECT_NEAR(s.angle_error, 0.0, 1e-2);
    float lo_u = 1, hi_u = 0, lo_v = 1, hi_v = 0;
    for (uint32_t t = 0; t < b.ob.triangle_count; ++t)
        for (const UV& c : b.ob.triangle_uvs[t].corner) {
            lo_u = std::min(lo_u, c.u), hi_u = std::max(hi_u, c.u);
            lo_v = std::min(lo_v, c.v), hi_v = std::max(hi_v, c.v);
        }
    const double perimeter = n * 2 * std::sin(kPi / n);
    EXPECT_NEAR((hi_u - lo_u) / (hi_v - lo_v), perimeter / height, 1e-3);
    EXPECT_NEAR(s.packing, (hi_u - lo_u) * (hi_v - lo_v), 1e-4);
    expect_laid_out(b.ob);
}

TEST(Unwrap, FlatGridFlattensWithoutStretch)
{
    Built b(grid(10, 6, 1.0, false));
    ASSERT_EQ(unwrap(b.ob, {}), 1);
    const UvStats s = uv_stats(b.ob);
    EXPECT_NEAR(s.l2_stretch, 1.0, 1e-4);
    EXPECT_NEAR(s.linf_stretch, 1.0, 1e-3);
    EXPECT_NEAR(s.density_variation, 0.0, 1e-3);
    EXPECT_EQ(s.flipped, 0u);
    expect_laid_out(b.ob);
}

TEST(Unwrap, HemisphereFlattensWithoutAFlipOrOverlap)
{
    Built b(hemisphere(12, 32));
    for (float angle : {66.0f, 180.0f}) {
        UnwrapOptions o;
        o.angle = angle;
        ASSERT_GT(unwrap(b.ob, o), 0) << angle;
        const UvStats s = uv_stats(b.ob);
        EXPECT_EQ(s.flipped, 0u) << angle;
        EXPECT_EQ(s.zero_area, 0u) << angle;
        EXPECT_DOUBLE_EQ(s.overlap, 0.0) << angle;
        EXPECT_LT(s.l2_stretch, 1.06) << angle;
        expect_laid_out(b.ob);
    }
}

// Bad triangles next to good ones: no area, an edge of three triangles, a point no triangle
// uses, an index past the points, a point that is not finite.
TEST(Unwrap, DegenerateInputGetsCoordinatesWithoutAFlip)
{
    Shape s = grid(3, 3, 1.0, false);
    const int32_t base = int32_t(s.points.size());
    s.points.push_back({0.5f, 0.5f, 1.0f});                    // a third triangle on the edge 0-1
    s.points.push_back({7, 7, 7});                             // used by no triangle
    s.points.push_back({std::nanf(""), 0, 0});                  // not finite
    s.triangles.push_back({{0, 1, base}});
    s.triangles.push_back({{1, 1, 2}});                         // two corners on one point
    s.triangles.push_back({{0, 1, 2}});                         // three points on a line
    s.triangles.push_back({{0, 1, base + 2}});
    s.triangles.push_back({{0, 1, base + 40}});                 // past the points
    Built b(s);
    ASSERT_GT(unwrap(b.ob, {}), 0);
    const UvStats st = uv_stats(b.ob);
    EXPECT_EQ(st.flipped, 0u);
    EXPECT_EQ(st.zero_area, 0u);
    EXPECT_DOUBLE_EQ(st.overlap, 0.0);
    for (uint32_t t = 0; t < 19; ++t)
        EXPECT_GT(signed_uv_area(b.ob.triangle_uvs[t]), 0.0) << t;
    for (uint32_t t = 19; t < b.ob.triangle_count; ++t)
        EXPECT_EQ(signed_uv_area(b.ob.triangle_uvs[t]), 0.0) << t;

    Built empty(Shape{});
    EXPECT_EQ(unwrap(empty.ob, {}), 0);
    EXPECT_EQ(pack_uv(empty.ob, {}), 0);
    Built bare(grid(2, 2), false);
    EXPECT_EQ(unwrap(bare.ob, {}), -1);
    EXPECT_EQ(bare.ob.triangle_uvs, nullptr);
}

// Triangle soups on a small lattice: repeated points, edges of many triangles, triangles facing
// apart, slivers and zero areas. Every run gives coordinates without a flip or an overlap.
TEST(Unwrap, TriangleSoupsNeverFlipOrOverlap)
{
    uint32_t seed = 7;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int run = 0; run < 12; ++run) {
        Shape s;
        const uint32_t points = 6 + next(30), triangles = 1 + next(80);
        for (uint32_t i = 0; i < points; ++i)
            s.points.push_back({float(next(4)), float(next(4)), float(next(3))});
        for (uint32_t t = 0; t < triangles; ++t)
            s.triangles.push_back({{int32_t(next(points)), int32_t(next(points)), int32_t(next(points))}});
        for (bool keep : {false, true}) {
            Built b(s);
            UnwrapOptions o;
            o.keep_charts = keep;
            o.angle = float(20 + next(160));
            ASSERT_GE(unwrap(b.ob, o), 0) << run;
            const UvStats st = uv_stats(b.ob);
            EXPECT_EQ(st.flipped, 0u) << run;
            EXPECT_EQ(st.zero_area, 0u) << run;
            EXPECT_DOUBLE_EQ(st.overlap, 0.0) << run;
            expect_laid_out(b.ob);
            ASSERT_GE(pack_uv(b.ob, o), 0) << run;
            EXPECT_DOUBLE_EQ(uv_stats(b.ob).overlap, 0.0) << run;
        }
    }
}

TEST(Unwrap, BadOptionsAreRefusedWithAReasonAndChangeNothing)
{
    struct Case {
        UnwrapOptions options;
        const char* says;
    } cases[] = {
        {{0.5f, 2, 1024}, "angle"}, {{200.0f, 2, 1024}, "angle"}, {{std::nanf(""), 2, 1024}, "angle"},
        {{66.0f, -1, 1024}, "margin"}, {{66.0f, 65, 1024}, "margin"}, {{66.0f, 10, 16}, "margin"},
        {{66.0f, 2, 8}, "size"}, {{66.0f, 2, 20000}, "size"},
    };
    Shape g = grid(2, 2);
    for (const Case& c : cases) {
        const std::string error = unwrap_options_error(c.options);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        Built b(g);
        EXPECT_EQ(unwrap(b.ob, c.options), -1);
        EXPECT_EQ(pack_uv(b.ob, c.options), -1);
        EXPECT_EQ(std::memcmp(b.ob.triangle_uvs, g.uvs.data(), sizeof(TriangleUV) * g.uvs.size()), 0);
    }
    EXPECT_EQ(unwrap_options_error({}), "");
}

// Keep charts: two islands of the grid's coordinates stay two charts, each flattened again.
TEST(Unwrap, KeepChartsTakesTheSeamsFromTheCoordinates)
{
    Shape s = grid(4, 2);
    for (size_t t = 0; t < s.uvs.size(); ++t)
        if ((t / 2) % 4 >= 2)
            for (UV& c : s.uvs[t].corner)
                c.u += 2.0f;  // the right half moved apart
    Built b(s);
    UnwrapOptions keep;
    keep.keep_charts = true;
    ASSERT_EQ(unwrap(b.ob, keep), 2);
    const UvStats st = uv_stats(b.ob);
    EXPECT_EQ(st.charts, 2u);
    EXPECT_NEAR(st.l2_stretch, 1.0, 1e-4);
    expect_laid_out(b.ob);
}

// ---- Packing ----

// True when the triangle and the pixel square [x, x + 1] x [y, y + 1] share more than an edge:
// no axis of the square and no edge normal of the triangle separates them.
bool touches(const double q[3][2], double x, double y)
{
    const double box[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    auto apart = [&](double ax, double ay) {
        double lo1 = HUGE_VAL, hi1 = -HUGE_VAL, lo2 = HUGE_VAL, hi2 = -HUGE_VAL;
        for (int k = 0; k < 3; ++k)
            lo1 = std::min(lo1, q[k][0] * ax + q[k][1] * ay), hi1 = std::max(hi1, q[k][0] * ax + q[k][1] * ay);
        for (const auto& p : box)
            lo2 = std::min(lo2, p[0] * ax + p[1] * ay), hi2 = std::max(hi2, p[0] * ax + p[1] * ay);
        return hi1 <= lo2 || hi2 <= lo1;
    };
    if (apart(1, 0) || apart(0, 1))
        return false;
    for (int k = 0; k < 3; ++k)
        if (apart(-(q[(k + 1) % 3][1] - q[k][1]), q[(k + 1) % 3][0] - q[k][0]))
            return false;
    return true;
}

// Each chart's pixels (every pixel a triangle touches), grown by the margin on every side, on a
// raster of the picture: no pixel has two owners and no chart's margin leaves the picture.
void expect_apart(const std::vector<PackChart>& charts, int margin, int size)
{
    std::vector<int> owner(size_t(size) * size, -1);
    for (size_t c = 0; c < charts.size(); ++c) {
        std::set<size_t> mine;
        for (size_t t = 0; t * 3 < charts[c].uv.size(); ++t) {
            double q[3][2];
            for (int k = 0; k < 3; ++k) {
                const UV& p = charts[c].uv[t * 3 + k];
                ASSERT_TRUE(p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1) << p.u << " " << p.v;
                q[k][0] = double(p.u) * size;
                q[k][1] = double(p.v) * size;
            }
            const int x0 = int(std::floor(std::min({q[0][0], q[1][0], q[2][0]})));
            const int x1 = int(std::floor(std::max({q[0][0], q[1][0], q[2][0]})));
            const int y0 = int(std::floor(std::min({q[0][1], q[1][1], q[2][1]})));
            const int y1 = int(std::floor(std::max({q[0][1], q[1][1], q[2][1]})));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    if (!touches(q, x, y))
                        continue;
                    for (int dy = -margin; dy <= margin; ++dy)
                        for (int dx = -margin; dx <= margin; ++dx) {
                            ASSERT_TRUE(x + dx >= 0 && y + dy >= 0 && x + dx < size && y + dy < size)
                                << "chart " << c << " at the edge, pixel " << x << " " << y << " margin " << margin;
                            mine.insert(size_t(y + dy) * size + x + dx);
                        }
                }
        }
        for (size_t p : mine) {
            ASSERT_EQ(owner[p], -1) << "charts " << owner[p] << " and " << c << " at pixel " << p;
            owner[p] = int(c);
        }
    }
}

TEST(Packing, ChartsKeepTheirMarginsApartAndOneDensity)
{
    // Charts of many sizes and shapes: squares, thin strips, lone triangles, given at odd scales,
    // turns and places.
    std::vector<PackChart> charts;
    uint32_t seed = 12345;
    auto random = [&] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < 60; ++i) {
        PackChart c;
        const double w = 0.2 + 3 * random(), h = i % 5 == 0 ? 0.05 : 0.2 + 2 * random();
        const double turn = random() * 2 * kPi, scale = 0.1 + 5 * random(), du = 10 * random(), dv = -5 * random();
        auto at = [&](double x, double y) {
            return UV{float(du + scale * (x * std::cos(turn) - y * std::sin(turn))),
                      float(dv + scale * (x * std::sin(turn) + y * std::cos(turn)))};
        };
        c.triangles = {uint32_t(i * 2)};
        c.uv = {at(0, 0), at(w, 0), at(w, h)};
        c.area3d = w * h / 2;
        if (i % 3 != 0) {
            c.triangles.push_back(uint32_t(i * 2 + 1));
            c.uv.insert(c.uv.end(), {at(0, 0), at(w, h), at(0, h)});
            c.area3d = w * h;
        }
        charts.push_back(c);
    }
    for (int margin : {0, 2, 5}) {
        std::vector<PackChart> packed = charts;
        ASSERT_TRUE(pack_charts(packed, margin, 256)) << margin;
        expect_apart(packed, margin, 256);
        // One texel density: (u, v) area over 3D area is the same for every chart.
        std::vector<double> density;
        double used = 0;
        for (const PackChart& c : packed) {
            double a = 0;
            for (size_t t = 0; t * 3 < c.uv.size(); ++t) {
                const TriangleUV tri{{c.uv[t * 3], c.uv[t * 3 + 1], c.uv[t * 3 + 2]}};
                EXPECT_GT(signed_uv_area(tri), 0.0);  // turned, never mirrored
                a += signed_uv_area(tri);
            }
            density.push_back(a / c.area3d);
            used += a;
        }
        for (double d : density)
            EXPECT_NEAR(d / density[0], 1.0, 1e-3);
        EXPECT_GT(used, 0.2) << margin;  // the charts take a fair part of the picture
    }
    std::vector<PackChart> bad = charts;
    EXPECT_FALSE(pack_charts(bad, 2, 0));
    EXPECT_FALSE(pack_charts(bad, 3, 6));
}

// A chart of square cells of the given side, at one texel density (its 3D area is its (u, v) area).
PackChart cell_chart(const std::vector<std::pair<int, int>>& cells, double side, uint32_t first_triangle)
{
    PackChart c;
    for (auto [x, y] : cells) {
        const float u0 = float(x * side), v0 = float(y * side), u1 = float((x + 1) * side), v1 = float((y + 1) * side);
        c.uv.insert(c.uv.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}});
        c.triangles.insert(c.triangles.end(), {first_triangle, first_triangle + 1});
        first_triangle += 2;
    }
    c.area3d = double(cells.size()) * side * side;
    return c;
}

// A 3 x 3 block without two opposite corners has, in each of its turns, one cut corner under an
// overhang. Two small squares fit the cut corners, so the block can take the picture (64 pixels,
// margin 1: its 3 units get up to 61 pixels, 0.95 of the side); a square beside or above it would
// leave the block at most (64 - 2 * 3) / 3.6 pixels a unit, 0.81 of the side.
TEST(Packing, SmallChartsFillTheCutCornersOfALargeOne)
{
    std::vector<PackChart> charts = {
        cell_chart({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}, 1.0, 0),
        cell_chart({{0, 0}}, 0.6, 14),
        cell_chart({{0, 0}}, 0.6, 16),
    };
    ASSERT_TRUE(pack_charts(charts, 1, 64));
    expect_apart(charts, 1, 64);
    auto box = [](const PackChart& c, double b[4]) {
        b[0] = b[1] = HUGE_VAL;
        b[2] = b[3] = -HUGE_VAL;
        for (const UV& p : c.uv) {
            b[0] = std::min(b[0], double(p.u)), b[1] = std::min(b[1], double(p.v));
            b[2] = std::max(b[2], double(p.u)), b[3] = std::max(b[3], double(p.v));
        }
    };
    double block[4];
    box(charts[0], block);
    EXPECT_GT(block[2] - block[0], 0.9);
    EXPECT_GT(block[3] - block[1], 0.9);
    for (int k = 1; k <= 2; ++k) {
        double square[4];
        box(charts[k], square);
        EXPECT_TRUE(square[0] >= block[0] && square[1] >= block[1] && square[2] <= block[2] && square[3] <= block[3])
            << "square " << k << " lies outside the block's box";
    }
}

// Pack charts: stacked copies of one chart are moved apart, each keeping its shape.
TEST(Packing, PackChartsSeparatesStackedChartsWithoutReshapingThem)
{
    Shape s = grid(3, 3);
    const Shape again = grid(3, 3);
    const int32_t offset = int32_t(s.points.size());
    for (const Point3f& p : again.points)
        s.points.push_back({p.x, p.y, p.z + 5});
    for (MeshTriangle t : again.triangles) {
        for (int32_t& v : t.vertex)
            v += offset;
        s.triangles.push_back(t);
    }
    s.uvs.insert(s.uvs.end(), again.uvs.begin(), again.uvs.end());
    Built b(s);
    EXPECT_GT(uv_stats(b.ob).overlap, 0.9);
    ASSERT_EQ(pack_uv(b.ob, {}), 2);
    const UvStats st = uv_stats(b.ob);
    EXPECT_EQ(st.charts, 2u);
    EXPECT_DOUBLE_EQ(st.overlap, 0.0);
    EXPECT_NEAR(st.l2_stretch, 1.0, 1e-4);
    EXPECT_EQ(st.flipped, 0u);
    expect_laid_out(b.ob);
}

// Cancelled before it starts, a run changes nothing bit for bit and says so; a run let go
// moves its share done to the end.
TEST(Unwrap, CancelLeavesTheObjectAsItWasAndARunEndsAtAllDone)
{
    const Shape g = grid(6, 6);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Built b(g);
        UnwrapControl control;
        control.cancel = true;
        UnwrapOptions options;
        options.keep_charts = keep;
        options.control = &control;
        EXPECT_EQ(unwrap(b.ob, options), kUnwrapCancelled);
        EXPECT_EQ(pack_uv(b.ob, options), kUnwrapCancelled);
        EXPECT_EQ(std::memcmp(b.ob.triangle_uvs, g.uvs.data(), sizeof(TriangleUV) * g.uvs.size()), 0);
        control.cancel = false;
        EXPECT_EQ(unwrap(b.ob, options), 1);
        EXPECT_FLOAT_EQ(control.done.load(), 1.0f);
    }
}

// Texel density is pixels per scene unit: a unit square mapped onto the whole picture has as
// many pixels per unit as the picture is wide; setting it scales the layout about its centre.
TEST(TexelDensity, UnitSquareOnTheWholePictureHasThePictureWidth)
{
    Shape square;
    square.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    square.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    square.uvs = {{{{0, 0}, {1, 0}, {1, 1}}}, {{{0, 0}, {1, 1}, {0, 1}}}};
    Built b(square);
    EXPECT_NEAR(texel_density(b.ob, 1024), 1024.0, 1e-9);
    EXPECT_NEAR(texel_density(b.ob, 512), 512.0, 1e-9);
    EXPECT_NEAR(triangle_texel_density(b.ob, 1, 1024), 1024.0, 1e-9);
    EXPECT_EQ(triangle_texel_density(b.ob, 2, 1024), 0.0);  // past the triangles
    EXPECT_NEAR(uv_stats(b.ob).texel_density, 1024.0, 1e-9);

    // Doubling the density doubles every length about the layout's centre (0.5, 0.5); halving
    // it from there gives the square back.
    struct Case {
        double density, lo, hi;
    } cases[] = {{2048, -0.5, 1.5}, {1024, 0.0, 1.0}, {512, 0.25, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        ASSERT_TRUE(set_texel_density(b.ob, 1024, c.density));
        EXPECT_NEAR(texel_density(b.ob, 1024), c.density, 1e-3);
        const TriangleUV& t = b.ob.triangle_uvs[0];
        EXPECT_NEAR(t.corner[0].u, c.lo, 1e-6);
        EXPECT_NEAR(t.corner[0].v, c.lo, 1e-6);
        EXPECT_NEAR(t.corner[2].u, c.hi, 1e-6);
        EXPECT_NEAR(t.corner[2].v, c.hi, 1e-6);
    }

    // A triangle of half the (u, v) area in a second, 2 x 2 square: its own density differs, the
    // object's is over the summed areas.
    Shape two = square;
    two.points.insert(two.points.end(), {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}});
    two.triangles.push_back({{4, 5, 6}});
    two.uvs.push_back({{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}}});
    Built c(two);
    EXPECT_NEAR(triangle_texel_density(c.ob, 2, 1024), 1024.0 * 0.5 / 2.0, 1e-6);
    EXPECT_NEAR(texel_density(c.ob, 1024), 1024.0 * std::sqrt((1.0 + 0.125) / (1.0 + 2.0)), 1e-6);

    // Nothing to scale: coordinates without area, a density that is no positive number.
    const std::vector<TriangleUV> before(c.ob.triangle_uvs, c.ob.triangle_uvs + 3);
    EXPECT_FALSE(set_texel_density(c.ob, 1024, 0.0));
    EXPECT_FALSE(set_texel_density(c.ob, 1024, std::nan("")));
    EXPECT_EQ(std::memcmp(c.ob.triangle_uvs, before.data(), sizeof(TriangleUV) * 3), 0);
    for (uint32_t t = 0; t < 3; ++t)
        c.ob.triangle_uvs[t] = {{{0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}}};
    EXPECT_EQ(texel_density(c.ob, 1024), 0.0);
    EXPECT_FALSE(set_texel_density(c.ob, 1024, 100.0));
}

}  // namespace
