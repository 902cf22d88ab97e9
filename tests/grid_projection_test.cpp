// "Put coords": the grid projection, its worked examples and the fast lookup against the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "editing/editing.h"

namespace {

// An object record built in the test; its corners start with coordinates no cell gives.
struct TestObject {
    MeshObject ob;

    TestObject(const std::vector<Point3f>& points, const std::vector<MeshTriangle>& triangles, bool with_uvs = true)
    {
        ob.point_count = static_cast<uint32_t>(points.size());
        ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * (points.size() + 1)));
        std::memcpy(ob.points, points.data(), sizeof(Point3f) * points.size());
        ob.triangle_count = static_cast<uint32_t>(triangles.size());
        ob.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * (triangles.size() + 1)));
        std::memcpy(ob.triangles, triangles.data(), sizeof(MeshTriangle) * triangles.size());
        if (with_uvs) {
            ob.triangle_uvs = static_cast<TriangleUV*>(std::malloc(sizeof(TriangleUV) * (triangles.size() + 1)));
            for (size_t t = 0; t < triangles.size(); ++t)
                for (int k = 0; k < 3; ++k)
                    ob.triangle_uvs[t].corner[k] = {-7.0f - t, -9.0f - k};
        }
    }
    TestObject(const TestObject& other) : TestObject(points_of(other.ob), triangles_of(other.ob), other.ob.triangle_uvs != nullptr)
    {
        if (other.ob.triangle_uvs)
            std::memcpy(ob.triangle_uvs, other.ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count);
    }
    ~TestObject() { CloseObj(ob); }

    static std::vector<Point3f> points_of(const MeshObject& o) { return {o.points, o.points + o.point_count}; }
    static std::vector<MeshTriangle> triangles_of(const MeshObject& o) { return {o.triangles, o.triangles + o.triangle_count}; }

    UV uv(uint32_t t, int k) const { return ob.triangle_uvs[t].corner[k]; }
    bool same_uvs(const TestObject& other) const
    {
        return std::memcmp(ob.triangle_uvs, other.ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count) == 0;
    }
};

// Both ways of projecting, run on copies of the same object; true when they agree bit for bit.
::testing::AssertionResult fast_matches_scan(const TestObject& object, unsigned variant, int divisions,
                                             const Scale3& scale = {})
{
    TestObject fast(object), scan(object);
    siatka(variant, divisions, fast.ob, scale);
    siatka_scan(variant, divisions, scan.ob, scale);
    for (uint32_t t = 0; t < object.ob.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            UV a = fast.uv(t, k), b = scan.uv(t, k);
            if (std::memcmp(&a, &b, sizeof a) != 0)
                return ::testing::AssertionFailure()
                       << "variant " << variant << " divisions " << divisions << " triangle " << t << " corner " << k
                       << ": fast (" << a.u << ", " << a.v << ") scan (" << b.u << ", " << b.v << ")";
        }
    return ::testing::AssertionSuccess();
}

const std::vector<Point3f> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<MeshTriangle> kSquareTriangles = {{{0, 1, 2}}, {{0, 2, 3}}};

void expect_uv(const TestObject& o, uint32_t t, int k, float u, float v)
{
    EXPECT_EQ(o.uv(t, k).u, u) << "triangle " << t << " corner " << k;
    EXPECT_EQ(o.uv(t, k).v, v) << "triangle " << t << " corner " << k;
}

using Projection = int (*)(unsigned, int, MeshObject&, const Scale3&);

class GridProjection : public ::testing::TestWithParam<Projection> {};

INSTANTIATE_TEST_SUITE_P(FastAndScan, GridProjection, ::testing::Values(&siatka, &siatka_scan),
                         [](const auto& info) { return info.index == 0 ? "Fast" : "Scan"; });

TEST_P(GridProjection, UnitSquareTopDownReachesMaximumThroughExtraColumn)
{
    TestObject o(kUnitSquare, kSquareTriangles);
    EXPECT_EQ(GetParam()(0, 100, o.ob, Scale3{}), 0);
    // x 1 and y 1 fall into the extra column and row after the 100th accumulated boundary.
    const float top = 0.99999934f;
    expect_uv(o, 0, 0, 0.0f, 0.0f);
    expect_uv(o, 0, 1, top, 0.0f);
    expect_uv(o, 0, 2, top, top);
    expect_uv(o, 1, 0, 0.0f, 0.0f);
    expect_uv(o, 1, 1, top, top);
    expect_uv(o, 1, 2, 0.0f, top);
}

TEST_P(GridProjection, UnitSquareBottomUpCountsVDown)
{
    TestObject o(kUnitSquare, kSquareTriangles);
    GetParam()(1, 100, o.ob, Scale3{});
    const float top = 0.99999934f, bottom = 6.70552254e-07f;
    expect_uv(o, 0, 0, 0.0f, 1.0f);
    expect_uv(o, 0, 1, top, 1.0f);
    expect_uv(o, 0, 2, top, bottom);
    expect_uv(o, 1, 2, 0.0f, bottom);
}

TEST_P(GridProjection, BoundaryAccumulatedPastCornerPutsItInCellBefore)
{
    TestObject o({{0, 0, 0}, {0.5f, 0.25f, 0}, {1, 1, 0}}, {{{0, 1, 2}}});
    GetParam()(0, 100, o.ob, Scale3{});
    // Column 50; row 24, because the accumulated 25th boundary is 0.25000003.
    expect_uv(o, 0, 1, 0.49999979f, 0.24000004f);
    expect_uv(o, 0, 0, 0.0f, 0.0f);
    expect_uv(o, 0, 2, 0.99999934f, 0.99999934f);
}

TEST_P(GridProjection, PlaneAxesFollowVariant)
{
    // A box 0..8 in x, 0..16 in y, 0..32 in z cut into 8 x 8 cells: steps of 1, 2 and 4 and a
    // K of 1/8, all exact, so every boundary and value below is exact. The points sit at a
    // different eighth on each axis, so a variant that took the wrong axis, or ran v the wrong
    // way, gives another pair. Point 2 lies on boundaries (the cell starting there takes it),
    // point 3 inside its cells; point 1, at the maxima, which the boundaries reach exactly, is
    // in no cell.
    TestObject base({{0, 0, 0}, {8, 16, 32}, {1, 12, 12}, {5.5f, 2.5f, 29}}, {{{0, 1, 2}}, {{3, 3, 0}}});
    // Cells of point 2: x 1, y 6, z 3; of point 3: x 5, y 1, z 7. u counts the cell along the
    // first axis in eighths; v along the second, from 0 up (even variants) or from 1 down.
    const float e = 0.125f;
    struct Case {
        unsigned variant;
        UV p2, p3;
    } cases[] = {
        {0, {1 * e, 6 * e}, {5 * e, 1 * e}},       // u x, v y
        {1, {1 * e, 1 - 6 * e}, {5 * e, 1 - 1 * e}},
        {2, {6 * e, 3 * e}, {1 * e, 7 * e}},       // u y, v z
        {3, {6 * e, 1 - 3 * e}, {1 * e, 1 - 7 * e}},
        {4, {3 * e, 1 * e}, {7 * e, 5 * e}},       // u z, v x
        {5, {3 * e, 1 - 1 * e}, {7 * e, 1 - 5 * e}},
    };
    for (const Case& c : cases) {
        TestObject o(base);
        GetParam()(c.variant, 8, o.ob, Scale3{});
        SCOPED_TRACE(c.variant);
        const float v0 = c.variant % 2 ? 1.0f : 0.0f;
        expect_uv(o, 0, 0, 0.0f, v0);
        expect_uv(o, 0, 1, base.uv(0, 1).u, base.uv(0, 1).v);
        expect_uv(o, 0, 2, c.p2.u, c.p2.v);
        expect_uv(o, 1, 0, c.p3.u, c.p3.v);
        expect_uv(o, 1, 1, c.p3.u, c.p3.v);
        expect_uv(o, 1, 2, 0.0f, v0);
    }
}

TEST_P(GridProjection, LeavesObjectAloneWhenThereIsNoGrid)
{
    TestObject flat(kUnitSquare, kSquareTriangles);  // every z is 0
    struct Case {
        const char* what;
        unsigned variant;
        int divisions;
    } cases[] = {
        {"zero z extent, z first", 4, 100}, {"zero z extent, z first, up", 5, 100},
        {"zero z extent, z second", 2, 100}, {"zero z extent, z second, up", 3, 100},
        {"variant 6", 6, 100}, {"huge variant", 0xffffffffu, 100},
        {"no divisions", 0, 0}, {"negative divisions", 0, -100}, {"too many divisions", 0, kMaxGridDivisions + 1},
    };
    for (const Case& c : cases) {
        TestObject o(flat);
        EXPECT_EQ(GetParam()(c.variant, c.divisions, o.ob, Scale3{}), 0);
        EXPECT_TRUE(o.same_uvs(flat)) << c.what;
    }

    TestObject no_uvs(kUnitSquare, kSquareTriangles, false);
    EXPECT_EQ(GetParam()(0, 100, no_uvs.ob, Scale3{}), 0);
    EXPECT_EQ(no_uvs.ob.triangle_uvs, nullptr);

    MeshObject empty;
    EXPECT_EQ(GetParam()(0, 100, empty, Scale3{}), 0);
}

TEST_P(GridProjection, CornerAtExactlyReachedMaximumKeepsItsCoordinates)
{
    // 0..4 in steps of 1 (4 divisions): the 4th boundary is exactly 4, so x 4 is in no column.
    TestObject o({{0, 0, 0}, {4, 1, 0}, {2, 0.5f, 0}}, {{{0, 1, 2}}});
    TestObject before(o);
    GetParam()(0, 4, o.ob, Scale3{});
    expect_uv(o, 0, 0, 0.0f, 0.0f);
    expect_uv(o, 0, 1, before.uv(0, 1).u, before.uv(0, 1).v);
    expect_uv(o, 0, 2, 0.5f, 0.5f);
}

TEST_P(GridProjection, UnusableCornersAreSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Point 3 is NaN (no part of the extent, in no cell); the second triangle's indices point
    // outside the points.
    TestObject o({{0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {nan, 0.5f, 0}}, {{{0, 1, 3}}, {{-1, 2, 4}}});
    TestObject before(o);
    GetParam()(0, 10, o.ob, Scale3{});
    expect_uv(o, 0, 0, 0.0f, 0.0f);
    expect_uv(o, 0, 2, before.uv(0, 2).u, before.uv(0, 2).v);
    expect_uv(o, 1, 0, before.uv(1, 0).u, before.uv(1, 0).v);
    expect_uv(o, 1, 1, 0.5f, 0.5f);
    expect_uv(o, 1, 2, before.uv(1, 2).u, before.uv(1, 2).v);
}

TEST_P(GridProjection, StepBelowCoordinateResolutionEndsTheWalk)
{
    // At 1e7 the floats are 1 apart: a step of 0.01 never moves the boundary, and a walk that
    // waited for it to reach the maximum would never end. Nothing can be given a cell then.
    TestObject cols({{1e7f, 0, 0}, {1e7f + 1.0f, 1, 0}}, {{{0, 1, 1}}});
    TestObject rows({{0, 1e7f, 0}, {1, 1e7f + 1.0f, 0}}, {{{0, 1, 1}}});
    for (TestObject* o : {&cols, &rows}) {
        TestObject before(*o);
        GetParam()(0, 100, o->ob, Scale3{});
        EXPECT_TRUE(o->same_uvs(before));
    }
}

TEST(GridProjectionScale, DoubleScaleGivesSameCoordinatesUpToRounding)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::vector<Point3f> points(60);
    for (Point3f& p : points)
        p = {coord(rng), coord(rng), coord(rng)};
    std::vector<MeshTriangle> triangles;
    for (int32_t t = 0; t < 20; ++t)
        triangles.push_back({{3 * t, 3 * t + 1, 3 * t + 2}});
    for (unsigned variant = 0; variant < 6; ++variant) {
        TestObject once(points, triangles), twice(points, triangles);
        siatka(variant, 100, once.ob, Scale3{});
        siatka(variant, 100, twice.ob, {2.0f, 2.0f, 2.0f});
        for (uint32_t t = 0; t < 20; ++t)
            for (int k = 0; k < 3; ++k) {
                // Doubling is exact, but the boundaries accumulate from a doubled minimum with a
                // doubled step, so a corner within rounding of a boundary may change cell.
                EXPECT_NEAR(once.uv(t, k).u, twice.uv(t, k).u, 0.0101f);
                EXPECT_NEAR(once.uv(t, k).v, twice.uv(t, k).v, 0.0101f);
            }
    }
}

// The factors come from the caller: the view's scalex, scaley and scalez are not read. With x
// at 52 % the 100 accumulated steps reach the maximum exactly, so the corners at x 1 are in no
// cell; unscaled they lie in the extra column.
TEST(GridProjectionScale, ScaleIsTheParameterNotTheView)
{
    const float factor = 52.0f / 100.0f;
    float boundary = 0.0f;
    for (int i = 0; i < 100; ++i)
        boundary += factor / 100.0f;
    ASSERT_EQ(boundary, factor);

    TestObject plain(kUnitSquare, kSquareTriangles), stretched(kUnitSquare, kSquareTriangles);
    scalex = factor;
    siatka(0, 100, plain.ob, Scale3{});
    scalex = 1.0f;
    siatka(0, 100, stretched.ob, {factor, 1.0f, 1.0f});
    const float top = 0.99999934f;
    expect_uv(plain, 0, 1, top, 0.0f);
    expect_uv(plain, 1, 1, top, top);
    expect_uv(stretched, 0, 1, -7.0f, -10.0f);
    expect_uv(stretched, 1, 1, -8.0f, -10.0f);
    expect_uv(stretched, 1, 2, 0.0f, top);
}

// ---- The fast lookup against the scan ----

// Coordinates that make the walk awkward: exact accumulated boundaries, the maxima, one ulp
// either side of them, negative and huge values, ranges close to the float resolution.
struct Generator {
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    // One axis of the object: a range and a way of filling it.
    std::vector<float> axis(size_t n, int divisions)
    {
        static const float ranges[][2] = {
            {0, 1}, {-1, 1}, {-3, 7}, {-1000, -999}, {1e5f, 1e5f + 1}, {1e7f, 1e7f + 64},
            {-1e30f, 1e30f}, {-3e38f, 3e38f}, {0, 1e-40f}, {2, 2}, {1e7f, 1e7f + 1}, {-5, 0},
        };
        const float* r = ranges[pick(sizeof ranges / sizeof ranges[0])];
        float lo = r[0], hi = r[1];
        if (pick(4) == 0) {
            lo = uniform(-50, 50);
            hi = lo + uniform(0, 20);
        }
        std::vector<float> v(n);
        v[0] = lo;
        if (n > 1)
            v[1] = hi;
        // The boundaries as the walk accumulates them; with scale factors not 1 they only
        // come close to the scaled coordinates, which is another good place to probe.
        std::vector<float> bound{lo};
        float step = (hi - lo) / static_cast<float>(divisions);
        for (int i = 0; i < divisions + 3; ++i)
            bound.push_back(bound.back() + step);
        for (size_t j = 2; j < n; ++j) {
            switch (pick(6)) {
            case 0: v[j] = uniform(lo, hi); break;
            case 1: v[j] = bound[pick(static_cast<int>(bound.size()))]; break;
            case 2: v[j] = std::nextafter(bound[pick(static_cast<int>(bound.size()))], pick(2) ? INFINITY : -INFINITY); break;
            case 3: v[j] = pick(2) ? lo : hi; break;
            case 4: v[j] = v[pick(static_cast<int>(j))]; break;
            default:
                switch (pick(8)) {
                case 0: v[j] = std::numeric_limits<float>::quiet_NaN(); break;
                case 1: v[j] = pick(2) ? INFINITY : -INFINITY; break;
                default: v[j] = std::nextafter(pick(2) ? lo : hi, pick(2) ? INFINITY : -INFINITY); break;
                }
            }
        }
        return v;
    }

    TestObject object(int divisions)
    {
        size_t n = 1 + pick(14);
        std::vector<float> xs = axis(n, divisions), ys = axis(n, divisions), zs = axis(n, divisions);
        std::vector<Point3f> points(n);
        for (size_t j = 0; j < n; ++j)
            points[j] = {xs[j], ys[j], zs[j]};
        std::shuffle(points.begin(), points.end(), rng);  // the extremes need not be points 0 and 1
        std::vector<MeshTriangle> triangles(1 + pick(10));
        for (MeshTriangle& t : triangles)
            for (int32_t& index : t.vertex)
                index = pick(25) == 0 ? (pick(2) ? -1 : static_cast<int32_t>(n)) : pick(static_cast<int>(n));
        return TestObject(points, triangles);
    }

    float scale()
    {
        static const float factors[] = {1.0f, 1.0f, 1.0f, 0.01f, 0.37f, 1.5f, 2.0f, 3.99f, 4.0f};
        return pick(3) == 0 ? uniform(0.01f, 4.0f) : factors[pick(sizeof factors / sizeof factors[0])];
    }
};

TEST(GridProjectionFast, MatchesScanOnRandomObjects)
{
    int written = 0, kept = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        Generator gen(seed);
        static const int divisions_choice[] = {1, 2, 3, 4, 7, 10, 16, 33, 100};
        int divisions = gen.pick(10) == 0 ? 1 + gen.pick(40) : divisions_choice[gen.pick(9)];
        TestObject o = gen.object(divisions);
        const Scale3 scale = {gen.scale(), gen.scale(), gen.scale()};
        unsigned variant = static_cast<unsigned>(gen.pick(7));
        ASSERT_TRUE(fast_matches_scan(o, variant, divisions, scale)) << "seed " << seed;

        TestObject after(o);
        siatka(variant, divisions, after.ob, scale);
        for (uint32_t t = 0; t < o.ob.triangle_count; ++t)
            for (int k = 0; k < 3; ++k)
                (std::memcmp(&after.ob.triangle_uvs[t].corner[k], &o.ob.triangle_uvs[t].corner[k], sizeof(UV)) ? written : kept)++;
    }
    // The generator must reach both outcomes often, or the comparison proves little.
    EXPECT_GT(written, 5000);
    EXPECT_GT(kept, 2000);
}

TEST(GridProjectionFast, MatchesScanOnObjectsOfManyPoints)
{
    // Points are looked up in blocks: an object of many blocks and a part block, its corners on
    // and beside the accumulated boundaries.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Generator gen(seed);
        const size_t n = 1000 + seed * 17;
        std::vector<float> xs = gen.axis(n, 100), ys = gen.axis(n, 100), zs = gen.axis(n, 100);
        std::vector<Point3f> points(n);
        for (size_t j = 0; j < n; ++j)
            points[j] = {xs[j], ys[j], zs[j]};
        std::shuffle(points.begin(), points.end(), gen.rng);
        std::vector<MeshTriangle> triangles(n / 3 + 1);
        for (MeshTriangle& t : triangles)
            for (int32_t& index : t.vertex)
                index = gen.pick(static_cast<int>(n));
        TestObject o(points, triangles);
        for (unsigned variant = 0; variant < 6; ++variant)
            EXPECT_TRUE(fast_matches_scan(o, variant, 100)) << "seed " << seed;
    }
}

TEST(GridProjectionFast, MatchesScanOnEveryAccumulatedBoundary)
{
    // A corner on each accumulated boundary of a 0..1 grid, on its neighbours one ulp away,
    // and at the maxima, in both axes at once.
    for (int divisions : {1, 3, 10, 100}) {
        float step = 1.0f / static_cast<float>(divisions);
        std::vector<float> bound{0.0f};
        for (int i = 0; i < divisions + 1; ++i)
            bound.push_back(bound.back() + step);
        std::vector<Point3f> points{{0, 0, 0}, {1, 1, 0}};
        for (float b : bound)
            for (float c : {std::nextafter(b, -1.0f), b, std::nextafter(b, 2.0f)})
                if (c >= 0 && c <= 1)
                    points.push_back({c, 1.0f - c, 0});
        std::vector<MeshTriangle> triangles;
        for (size_t j = 0; j + 2 < points.size(); j += 3)
            triangles.push_back({{int32_t(j), int32_t(j + 1), int32_t(j + 2)}});
        TestObject o(points, triangles);
        for (unsigned variant : {0u, 1u})
            EXPECT_TRUE(fast_matches_scan(o, variant, divisions));
    }
}

}  // namespace
