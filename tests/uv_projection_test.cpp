// Cylindrical, spherical and box projection and "Fit UVs", on shapes built here. Expected
// coordinates come from the angles, heights and faces the shapes were built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/uv_entries.h"
#include "editing/uv_projection.h"
#include "editing/uv_wrap.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kNoUV = -5.0f;  // no projection gives this

// An object record built in the test; every corner starts at (kNoUV, kNoUV).
struct Shape {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
};

struct Built {
    MeshObject ob;
    explicit Built(const Shape& shape, bool with_uvs = true)
    {
        ob.point_count = static_cast<uint32_t>(shape.points.size());
        ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * (shape.points.size() + 1)));
        std::memcpy(ob.points, shape.points.data(), sizeof(Point3f) * shape.points.size());
        ob.triangle_count = static_cast<uint32_t>(shape.triangles.size());
        ob.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * (shape.triangles.size() + 1)));
        std::memcpy(ob.triangles, shape.triangles.data(), sizeof(MeshTriangle) * shape.triangles.size());
        if (with_uvs) {
            ob.triangle_uvs = static_cast<TriangleUV*>(std::malloc(sizeof(TriangleUV) * (shape.triangles.size() + 1)));
            for (size_t t = 0; t < shape.triangles.size(); ++t)
                for (UV& c : ob.triangle_uvs[t].corner)
                    c = {kNoUV, kNoUV};
        }
    }
    ~Built() { CloseObj(ob); }
    const UV& uv(uint32_t t, int k) const { return ob.triangle_uvs[t].corner[k]; }
};

// A point given along the wrapping axis (h) and the two axes after it (b, c), placed so that h
// lies on the global axis `axis`, b on the next and c on the one after.
Point3f place(int axis, double h, double b, double c, const Point3f& offset)
{
    float p[3];
    p[axis] = static_cast<float>(h);
    p[(axis + 1) % 3] = static_cast<float>(b);
    p[(axis + 2) % 3] = static_cast<float>(c);
    return {p[0] + offset.x, p[1] + offset.y, p[2] + offset.z};
}

// What the test knows about every corner it built: the column of its angle (-1 on the axis), and
// the v it must get.
struct CornerTruth {
    int column;
    double v;
};

struct WrappedShape {
    Shape shape;
    std::vector<std::array<CornerTruth, 3>> truth;
    int columns;
};

// Column i sits at the angle -pi + 2 pi (i + 0.5) / columns: no point lies on the seam, the
// layout's smallest u is 0.5 / columns, and after the move into 0..1 column i is at u i / columns.
double column_angle(int i, int columns)
{
    return -kPi + 2.0 * kPi * (i + 0.5) / columns;
}

// A closed cylinder about `axis`: rows + 1 rings from height -half to +half, radius (rb, rc)
// along b and c (an ellipse when they differ), and a centre point on each cap.
WrappedShape cylinder(int axis, int columns, int rows, double half, double rb, double rc, Point3f offset)
{
    WrappedShape w;
    w.columns = columns;
    auto ring_point = [&](int i, int j) { return j * columns + i; };
    for (int j = 0; j <= rows; ++j) {
        const double h = -half + 2.0 * half * j / rows;
        for (int i = 0; i < columns; ++i) {
            const double a = column_angle(i, columns);
            w.shape.points.push_back(place(axis, h, rb * std::cos(a), rc * std::sin(a), offset));
        }
    }
    const int bottom = static_cast<int>(w.shape.points.size());
    w.shape.points.push_back(place(axis, -half, 0, 0, offset));
    const int top = bottom + 1;
    w.shape.points.push_back(place(axis, half, 0, 0, offset));
    auto v_of_row = [&](int j) { return 1.0 - static_cast<double>(j) / rows; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int n = (i + 1) % columns;
            w.shape.triangles.push_back({{ring_point(i, j), ring_point(n, j), ring_point(n, j + 1)}});
            w.truth.push_back({{{i, v_of_row(j)}, {n, v_of_row(j)}, {n, v_of_row(j + 1)}}});
            w.shape.triangles.push_back({{ring_point(i, j), ring_point(n, j + 1), ring_point(i, j + 1)}});
            w.truth.push_back({{{i, v_of_row(j)}, {n, v_of_row(j + 1)}, {i, v_of_row(j + 1)}}});
        }
    for (int i = 0; i < columns; ++i) {
        const int n = (i + 1) % columns;
        w.shape.triangles.push_back({{bottom, ring_point(n, 0), ring_point(i, 0)}});
        w.truth.push_back({{{-1, 1.0}, {n, 1.0}, {i, 1.0}}});
        w.shape.triangles.push_back({{top, ring_point(i, rows), ring_point(n, rows)}});
        w.truth.push_back({{{-1, 0.0}, {i, 0.0}, {n, 0.0}}});
    }
    return w;
}

// A sphere about `axis` of the given radius: bands latitude bands between the poles, which are
// single points; band boundary j at the latitude -pi/2 + pi j / bands, so v is 1 - j / bands.
WrappedShape sphere(int axis, int columns, int bands, double radius, Point3f offset)
{
    WrappedShape w;
    w.columns = columns;
    w.shape.points.push_back(place(axis, -radius, 0, 0, offset));  // south pole, 0
    for (int j = 1; j < bands; ++j) {
        const double lat = -kPi / 2 + kPi * j / bands;
        for (int i = 0; i < columns; ++i) {
            const double a = column_angle(i, columns);
            w.shape.points.push_back(place(axis, radius * std::sin(lat), radius * std::cos(lat) * std::cos(a),
                                           radius * std::cos(lat) * std::sin(a), offset));
        }
    }
    const int north = static_cast<int>(w.shape.points.size());
    w.shape.points.push_back(place(axis, radius, 0, 0, offset));
    auto ring_point = [&](int i, int j) { return 1 + (j - 1) * columns + i; };
    auto v = [&](int j) { return 1.0 - static_cast<double>(j) / bands; };
    for (int i = 0; i < columns; ++i) {
        const int n = (i + 1) % columns;
        w.shape.triangles.push_back({{0, ring_point(n, 1), ring_point(i, 1)}});
        w.truth.push_back({{{-1, 1.0}, {n, v(1)}, {i, v(1)}}});
        for (int j = 1; j + 1 < bands; ++j) {
            w.shape.triangles.push_back({{ring_point(i, j), ring_point(n, j), ring_point(n, j + 1)}});
            w.truth.push_back({{{i, v(j)}, {n, v(j)}, {n, v(j + 1)}}});
            w.shape.triangles.push_back({{ring_point(i, j), ring_point(n, j + 1), ring_point(i, j + 1)}});
            w.truth.push_back({{{i, v(j)}, {n, v(j + 1)}, {i, v(j + 1)}}});
        }
        w.shape.triangles.push_back({{north, ring_point(i, bands - 1), ring_point(n, bands - 1)}});
        w.truth.push_back({{{-1, 0.0}, {i, v(bands - 1)}, {n, v(bands - 1)}}});
    }
    return w;
}

// The u a wrapped triangle's corners must get: column / columns, except that a triangle that joins
// the last column to the first has its first column at 1 (unwrapped past the seam); a corner on
// the axis sits at the mean of the other two.
std::array<double, 3> expected_u(const std::array<CornerTruth, 3>& truth, int columns)
{
    bool seam = false;
    for (const CornerTruth& a : truth)
        for (const CornerTruth& b : truth)
            if (a.column == 0 && b.column == columns - 1)
                seam = true;
    std::array<double, 3> u{};
    double sum = 0;
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (truth[k].column < 0)
            continue;
        u[k] = (seam && truth[k].column == 0) ? 1.0 : static_cast<double>(truth[k].column) / columns;
        sum += u[k];
        ++n;
    }
    for (int k = 0; k < 3; ++k)
        if (truth[k].column < 0)
            u[k] = sum / n;
    return u;
}

// Every corner within 0..1 and no triangle over more than half the picture in u or in v.
void expect_compact_layout(const Built& b)
{
    for (uint32_t t = 0; t < b.ob.triangle_count; ++t) {
        float lo_u = 2, hi_u = -2, lo_v = 2, hi_v = -2;
        for (int k = 0; k < 3; ++k) {
            const UV& c = b.uv(t, k);
            ASSERT_GE(c.u, 0.0f) << "triangle " << t;
            ASSERT_LE(c.u, 1.0f) << "triangle " << t;
            ASSERT_GE(c.v, 0.0f) << "triangle " << t;
            ASSERT_LE(c.v, 1.0f) << "triangle " << t;
            lo_u = std::min(lo_u, c.u), hi_u = std::max(hi_u, c.u);
            lo_v = std::min(lo_v, c.v), hi_v = std::max(hi_v, c.v);
        }
        ASSERT_LE(hi_u - lo_u, 0.5f) << "triangle " << t << " stretched across the picture";
        ASSERT_LE(hi_v - lo_v, 0.5f) << "triangle " << t << " stretched down the picture";
    }
}

void expect_wrapped(const Built& b, const WrappedShape& w)
{
    for (uint32_t t = 0; t < b.ob.triangle_count; ++t) {
        const std::array<double, 3> u = expected_u(w.truth[t], w.columns);
        for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(b.uv(t, k).u, u[k], 2e-5) << "triangle " << t << " corner " << k;
            ASSERT_NEAR(b.uv(t, k).v, w.truth[t][k].v, 2e-5) << "triangle " << t << " corner " << k;
        }
    }
}

struct WrapCase {
    const char* name;
    int axis;
    Scale3 scale;
    double rb, rc;  // the cross-section's radii along b and c, before the scale
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrapped : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapped, CylinderGetsAngleAndHeight)
{
    const WrapCase& p = GetParam();
    const WrappedShape w = cylinder(p.axis, 16, 5, 1.5, p.rb, p.rc, {3.0f, -2.0f, 7.5f});
    Built b(w.shape);
    EXPECT_EQ(project_cylindrical(b.ob, p.axis, p.scale), b.ob.triangle_count);
    expect_compact_layout(b);
    expect_wrapped(b, w);
}

TEST(SphericalProjection, SphereGetsAngleAndLatitude)
{
    for (int axis : {kAxisX, kAxisY, kAxisZ})
        for (float factor : {1.0f, 3.0f}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << " scale " << factor);
            const WrappedShape w = sphere(axis, 12, 8, 2.0, {-4.0f, 1.0f, 0.25f});
            Built b(w.shape);
            EXPECT_EQ(project_spherical(b.ob, axis, {factor, factor, factor}), b.ob.triangle_count);
            expect_compact_layout(b);
            expect_wrapped(b, w);
        }
}

// The ellipse of radii (0.5, 1) along b and c becomes a circle under the scale 2 along b.
INSTANTIATE_TEST_SUITE_P(Axes, Wrapped,
    ::testing::Values(WrapCase{"X", kAxisX, {}, 1.0, 1.0}, WrapCase{"Y", kAxisY, {}, 1.0, 1.0},
                      WrapCase{"Z", kAxisZ, {}, 1.0, 1.0}, WrapCase{"Uniform", kAxisY, {3.0f, 3.0f, 3.0f}, 1.0, 1.0},
                      WrapCase{"EllipseScaledRoundAboutY", kAxisY, {1.0f, 1.0f, 2.0f}, 0.5, 1.0},
                      WrapCase{"EllipseScaledRoundAboutX", kAxisX, {1.0f, 2.0f, 1.0f}, 0.5, 1.0}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Which way the angle runs and where the front is, for each axis: a cylinder of four columns at
// the angles 45, 135, 225 and 315 degrees (no seam inside a face but the one at the back).
TEST(CylindricalProjection, FrontIsAtTheMiddleAndUGrowsTowardTheAxisAfterNext)
{
    // About Y the front is +z and u grows toward +x; about Z the front is +x, toward +y; about X
    // the front is +y, toward +z. A triangle at the front, seen from outside: u grows to the right.
    struct Case {
        int axis;
        Point3f front, toward;  // a point at the front, and one a little on toward growing u
    };
    const Case cases[] = {
        {kAxisY, {0, 0, 1}, {0.1f, 0, 0.995f}},
        {kAxisZ, {1, 0, 0}, {0.995f, 0.1f, 0}},
        {kAxisX, {0, 1, 0}, {0, 0.995f, 0.1f}},
    };
    for (const Case& c : cases) {
        Shape s;
        // Opposite points keep the centre at the origin; the height axis spans -1..1.
        s.points = {c.front, c.toward, {-c.front.x, -c.front.y, -c.front.z}, {-c.toward.x, -c.toward.y, -c.toward.z}};
        float up[3] = {0, 0, 0};
        up[c.axis] = 1;
        s.points.push_back({up[0], up[1], up[2]});
        s.points.push_back({-up[0], -up[1], -up[2]});
        s.triangles = {{{0, 1, 4}}};
        Built b(s);
        ASSERT_EQ(project_cylindrical(b.ob, c.axis, {}), 1u) << "axis " << c.axis;
        EXPECT_NEAR(b.uv(0, 0).u, 0.5f, 1e-6) << "axis " << c.axis;
        EXPECT_GT(b.uv(0, 1).u, 0.5f) << "axis " << c.axis;
        EXPECT_NEAR(b.uv(0, 1).u, 0.5 + std::atan2(0.1, 0.995) / (2 * kPi), 1e-6) << "axis " << c.axis;
        EXPECT_NEAR(b.uv(0, 0).v, 0.5f, 1e-6) << "axis " << c.axis;
        // The top point: v 0; it lies on the axis, so it takes its neighbours' mean u.
        EXPECT_NEAR(b.uv(0, 2).v, 0.0f, 1e-6) << "axis " << c.axis;
        EXPECT_NEAR(b.uv(0, 2).u, (b.uv(0, 0).u + b.uv(0, 1).u) / 2, 1e-6) << "axis " << c.axis;
    }
}

// A shape that covers only a part of the turn keeps u proportional to the angle: it is moved
// into 0..1 only when a triangle crossed the seam, and never stretched.
TEST(CylindricalProjection, PartOfATurnKeepsItsAngles)
{
    Shape s;
    // About Y, a strip from 150 to 210 degrees (across the seam at the back, 180) and heights
    // 0 and 1; points at 0, 90, 180 and 270 degrees keep the bounds' centre on the axis.
    auto at = [](double degrees, float y) {
        const double a = degrees * kPi / 180;
        return Point3f{static_cast<float>(std::sin(a)), y, static_cast<float>(std::cos(a))};
    };
    s.points = {at(150, 0), at(210, 0), at(150, 1), at(210, 1), at(0, 0), at(90, 0), at(180, 0), at(270, 0)};
    s.triangles = {{{0, 1, 3}}, {{0, 3, 2}}};
    Built b(s);
    ASSERT_EQ(project_cylindrical(b.ob, kAxisY, {}), 2u);
    // 150 degrees is u 150/360 + 0.5 - 1 = 0.9167; 210 degrees is -150 (u 0.0833), unwrapped to
    // 1.0833; the layout then starts at 0.
    const double width = 60.0 / 360;
    EXPECT_NEAR(b.uv(0, 0).u, 0.0, 1e-6);
    EXPECT_NEAR(b.uv(0, 1).u, width, 1e-6);
    EXPECT_NEAR(b.uv(0, 2).u, width, 1e-6);
    EXPECT_NEAR(b.uv(1, 2).u, 0.0, 1e-6);
    EXPECT_NEAR(b.uv(0, 0).v, 1.0, 1e-6);
    EXPECT_NEAR(b.uv(0, 2).v, 0.0, 1e-6);
}

// What cannot be projected is left alone, and does not disturb the rest.
TEST(WrappedProjections, BadInputChangesOnlyWhatCannotBeProjected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto project : {project_cylindrical, project_spherical}) {
        WrappedShape w = cylinder(kAxisY, 8, 2, 1.0, 1.0, 1.0, {0, 0, 0});
        const uint32_t good = static_cast<uint32_t>(w.shape.triangles.size());
        // A triangle naming a point the object lacks, and one on a point that is not finite.
        w.shape.points.push_back({nan, 0, 0});
        w.shape.triangles.push_back({{0, 1, 9999}});
        w.shape.triangles.push_back({{0, 1, -1}});
        w.shape.triangles.push_back({{0, 1, static_cast<int32_t>(w.shape.points.size() - 1)}});
        Built b(w.shape);
        EXPECT_EQ(project(b.ob, kAxisY, {}), good);
        for (uint32_t t = good; t < b.ob.triangle_count; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b.uv(t, k).u, kNoUV);
        // The NaN point does not spoil the bounds: the first triangles are as without it.
        b.ob.triangle_count = good;
        expect_compact_layout(b);

        Built unchanged(w.shape);
        EXPECT_EQ(project(unchanged.ob, 3, {}), 0u);
        EXPECT_EQ(project(unchanged.ob, -1, {}), 0u);
        EXPECT_EQ(unchanged.uv(0, 0).u, kNoUV);
        Built without(w.shape, false);
        EXPECT_EQ(project(without.ob, kAxisY, {}), 0u);
        MeshObject empty;
        EXPECT_EQ(project(empty, kAxisY, {}), 0u);
    }
}

// The projections' own arctangent, against the library's, all the way round and at the axes.
TEST(WrappedProjections, AngleIsAtan2WithinItsBound)
{
    double worst = 0;
    for (int i = 0; i <= 100000; ++i) {
        const double a = -kPi + 2 * kPi * i / 100000;
        for (double r : {1e-3, 1.0, 7e4}) {
            const float y = static_cast<float>(r * std::sin(a)), x = static_cast<float>(r * std::cos(a));
            worst = std::max(worst, std::fabs(uv_wrap::turns(y, x) - std::atan2(static_cast<double>(y), x) / (2 * kPi)));
        }
    }
    EXPECT_LT(worst, 4e-8);
    // Exactly the library's at the axes and the diagonals, and at the origin.
    const struct {
        float y, x;
        double turns;
    } exact[] = {{0, 1, 0}, {1, 0, 0.25}, {0, -1, 0.5}, {-0.0f, -1, -0.5}, {-1, 0, -0.25}, {0, 0, 0}, {1, 1, 0.125}, {-2, -2, -0.375}};
    for (const auto& e : exact)
        EXPECT_NEAR(uv_wrap::turns(e.y, e.x), e.turns, 2e-8) << e.y << ", " << e.x;
}

// ---- Box ----

// A box from lo to hi, two triangles per side wound so that (b - a) x (c - a) points out, with
// the side each triangle belongs to (its cell index 2 * axis + negative).
struct Box {
    Shape shape;
    std::vector<int> side;
};

Box box(Point3f lo, Point3f hi)
{
    Box b;
    const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
    for (int i = 0; i < 8; ++i)
        b.shape.points.push_back({x[i & 1], y[(i >> 1) & 1], z[(i >> 2) & 1]});
    // Corner index bits: 1 x, 2 y, 4 z. Each side as four corners counter-clockwise seen from
    // outside, so that both triangles' normals point out.
    struct Face {
        int side, c[4];
    };
    const Face faces[6] = {
        {0, {1, 3, 7, 5}},  // +X
        {1, {0, 4, 6, 2}},  // -X
        {2, {2, 6, 7, 3}},  // +Y
        {3, {0, 1, 5, 4}},  // -Y
        {4, {4, 5, 7, 6}},  // +Z
        {5, {0, 2, 3, 1}},  // -Z
    };
    for (const Face& f : faces) {
        b.shape.triangles.push_back({{f.c[0], f.c[1], f.c[2]}});
        b.shape.triangles.push_back({{f.c[0], f.c[2], f.c[3]}});
        b.side.push_back(f.side);
        b.side.push_back(f.side);
    }
    return b;
}

struct Vec {
    double x, y, z;
};
double dot(const Point3f& p, const Vec& d)
{
    return p.x * d.x + p.y * d.y + p.z * d.z;
}

// Each side as seen from outside and upright: its right and up directions and its cell.
struct SideView {
    Vec right, up;
    int column, row;
};
const SideView kSideViews[6] = {
    {{0, 0, -1}, {0, 1, 0}, 0, 0},  // +X, seen from +x
    {{0, 0, 1}, {0, 1, 0}, 0, 1},   // -X
    {{1, 0, 0}, {0, 0, -1}, 1, 0},  // +Y, from above, -z at the top
    {{1, 0, 0}, {0, 0, 1}, 1, 1},   // -Y, from below, +z at the top
    {{1, 0, 0}, {0, 1, 0}, 2, 0},   // +Z
    {{-1, 0, 0}, {0, 1, 0}, 2, 1},  // -Z
};

struct BoxCase {
    const char* name;
    Point3f lo, hi;
    double fit;  // the one scale of all sides: the largest at which each fits its cell
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxProjection : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxProjection, EverySideInItsCellSeenFromOutside)
{
    const BoxCase& c = GetParam();
    const Box shape = box(c.lo, c.hi);
    Built b(shape.shape);
    ASSERT_EQ(project_box(b.ob, {}), b.ob.triangle_count);
    const Point3f centre = {(c.lo.x + c.hi.x) / 2, (c.lo.y + c.hi.y) / 2, (c.lo.z + c.hi.z) / 2};
    for (uint32_t t = 0; t < b.ob.triangle_count; ++t) {
        const SideView& view = kSideViews[shape.side[t]];
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = shape.shape.points[shape.shape.triangles[t].vertex[k]];
            const Point3f rel = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
            // The side's middle is the cell's middle; right is +u and up is -v from there.
            const double u = (view.column + 0.5) / 3 + dot(rel, view.right) * c.fit;
            const double v = (view.row + 0.5) / 2 - dot(rel, view.up) * c.fit;
            const UV& got = b.uv(t, k);
            ASSERT_NEAR(got.u, u, 1e-6) << c.name << " triangle " << t << " corner " << k;
            ASSERT_NEAR(got.v, v, 1e-6) << c.name << " triangle " << t << " corner " << k;
            ASSERT_GE(got.u, view.column / 3.0 - 1e-6);
            ASSERT_LE(got.u, (view.column + 1) / 3.0 + 1e-6);
            ASSERT_GE(got.v, view.row / 2.0 - 1e-6);
            ASSERT_LE(got.v, (view.row + 1) / 2.0 + 1e-6);
        }
    }
}

// The cube's sides fill the cells' width (2 * 1/6 = 1/3); the 4 x 2 x 1 box is held by its
// length 4 along x in the 1/3 wide cells of the Y and Z sides (1/12).
INSTANTIATE_TEST_SUITE_P(Shapes, BoxProjection,
    ::testing::Values(BoxCase{"Cube", {-1, -1, -1}, {1, 1, 1}, 1.0 / 6},
                      BoxCase{"CubeAwayFromTheOrigin", {4, -7, 9}, {6, -5, 11}, 1.0 / 6},
                      BoxCase{"LongBox", {-2, -1, -0.5f}, {2, 1, 0.5f}, 1.0 / 12}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(BoxProjectionCorners, WrittenFromTheRules)
{
    // The unit cube -1..1: +Z's corner (1, 1, 1) is its top right, in the top right cell:
    // u = 2/3 + 1/3, v = 1/12 (the square side centred in the 1/2 high cell). -Y's corner
    // (-1, -1, 1) is its top left (seen from below with +z up): u 1/3, v 1/2 + 1/12.
    const Box shape = box({-1, -1, -1}, {1, 1, 1});
    Built b(shape.shape);
    project_box(b.ob, {});
    auto find = [&](int side, int point) -> UV {
        for (uint32_t t = 0; t < b.ob.triangle_count; ++t)
            if (shape.side[t] == side)
                for (int k = 0; k < 3; ++k)
                    if (shape.shape.triangles[t].vertex[k] == point)
                        return b.uv(t, k);
        ADD_FAILURE() << "no corner " << point << " on side " << side;
        return {};
    };
    const UV plus_z = find(4, 7);
    EXPECT_NEAR(plus_z.u, 1.0, 1e-6);
    EXPECT_NEAR(plus_z.v, 1.0 / 12, 1e-6);
    const UV minus_y = find(3, 4);
    EXPECT_NEAR(minus_y.u, 1.0 / 3, 1e-6);
    EXPECT_NEAR(minus_y.v, 0.5 + 1.0 / 12, 1e-6);
    // +X seen from +x: right is -z, so the corner (1, 1, -1) is its top right: u 1/3.
    const UV plus_x = find(0, 3);
    EXPECT_NEAR(plus_x.u, 1.0 / 3, 1e-6);
    EXPECT_NEAR(plus_x.v, 1.0 / 12, 1e-6);
}

TEST(BoxProjectionCorners, ScaleDecidesTheSideAndTheLayout)
{
    // A flat square in the x-y plane, tilted a little toward +x: under no scale its normal
    // faces +Z most; stretched far along z, the tilt makes it face +X.
    Shape s;
    s.points = {{0, 0, 0}, {1, 0, -0.3f}, {1, 1, -0.3f}, {0, 1, 0}};
    s.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    Built plain(s);
    project_box(plain.ob, {});
    for (int k = 0; k < 3; ++k)
        EXPECT_GE(plain.uv(0, k).u, 2.0f / 3) << "in the +Z cell";
    Built stretched(s);
    project_box(stretched.ob, {1.0f, 1.0f, 10.0f});
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(stretched.uv(0, k).u, 1.0f / 3) << "in the +X cell";
        EXPECT_LE(stretched.uv(0, k).v, 0.5f);
    }
}

TEST(BoxProjectionCorners, BadInputChangesOnlyWhatCannotBeProjected)
{
    Box shape = box({-1, -1, -1}, {1, 1, 1});
    const uint32_t good = static_cast<uint32_t>(shape.shape.triangles.size());
    shape.shape.points.push_back({std::numeric_limits<float>::infinity(), 0, 0});
    shape.shape.triangles.push_back({{0, 1, 8}});
    shape.shape.triangles.push_back({{0, 1, 8000}});
    // A degenerate triangle (zero normal) goes to +X.
    shape.shape.triangles.push_back({{0, 0, 0}});
    Built b(shape.shape);
    EXPECT_EQ(project_box(b.ob, {}), good + 1);
    EXPECT_EQ(b.uv(good, 0).u, kNoUV);
    EXPECT_EQ(b.uv(good + 1, 0).u, kNoUV);
    EXPECT_LE(b.uv(good + 2, 0).u, 1.0f / 3);
    EXPECT_LE(b.uv(good + 2, 0).v, 0.5f);
    Built without(shape.shape, false);
    EXPECT_EQ(project_box(without.ob, {}), 0u);
    // A single point: every side collapses to its cell's centre.
    Shape dot_shape;
    dot_shape.points = {{2, 2, 2}};
    dot_shape.triangles = {{{0, 0, 0}}};
    Built one(dot_shape);
    EXPECT_EQ(project_box(one.ob, {}), 1u);
    EXPECT_NEAR(one.uv(0, 0).u, 1.0 / 6, 1e-6);
    EXPECT_NEAR(one.uv(0, 0).v, 0.25, 1e-6);
}

// The list's entries, each the projection its label names.
TEST(ProjectionEntries, EachEntryRunsTheProjectionItNames)
{
    const WrappedShape w = sphere(kAxisY, 12, 8, 2.0, {0.5f, -1.0f, 2.0f});
    const Scale3 scale = {1.0f, 2.0f, 0.5f};
    struct Case {
        const char* label;
        uint32_t (*project)(MeshObject&, const Scale3&);
    } cases[] = {
        {"cylindrical about X", [](MeshObject& o, const Scale3& s) { return project_cylindrical(o, kAxisX, s); }},
        {"cylindrical about Y", [](MeshObject& o, const Scale3& s) { return project_cylindrical(o, kAxisY, s); }},
        {"cylindrical about Z", [](MeshObject& o, const Scale3& s) { return project_cylindrical(o, kAxisZ, s); }},
        {"spherical about X", [](MeshObject& o, const Scale3& s) { return project_spherical(o, kAxisX, s); }},
        {"spherical about Y", [](MeshObject& o, const Scale3& s) { return project_spherical(o, kAxisY, s); }},
        {"spherical about Z", [](MeshObject& o, const Scale3& s) { return project_spherical(o, kAxisZ, s); }},
        {"box (six sides)", [](MeshObject& o, const Scale3& s) { return project_box(o, s); }},
    };
    // The projections follow the six grid entries.
    for (unsigned i = 0; i < 7; ++i) {
        ASSERT_STREQ(uv_entries[6 + i].label, cases[i].label);
        Built by_entry(w.shape), direct(w.shape);
        EXPECT_EQ(run_uv_entry(6 + i, by_entry.ob, scale), cases[i].project(direct.ob, scale));
        EXPECT_EQ(std::memcmp(by_entry.ob.triangle_uvs, direct.ob.triangle_uvs, sizeof(TriangleUV) * w.shape.triangles.size()), 0)
            << cases[i].label;
    }
    // Then the unwraps, and past the table nothing.
    ASSERT_EQ(uv_entries.size(), 16u);
    EXPECT_STREQ(uv_entries[13].label, "unwrap (automatic)");
    EXPECT_STREQ(uv_entries[14].label, "unwrap (keep charts)");
    EXPECT_STREQ(uv_entries[15].label, "pack charts");
    Built untouched(w.shape);
    EXPECT_EQ(run_uv_entry(16, untouched.ob, scale), 0u);
    EXPECT_EQ(untouched.uv(0, 0).u, kNoUV);
}

// The six grid entries: textur's labels, one option (the batch tool's --grid, the panel's
// 100), and siatka of their variant at that many divisions with the scale given.
TEST(ProjectionEntries, GridEntriesRunSiatkaAtTheirDivisions)
{
    const WrappedShape w = sphere(kAxisZ, 10, 6, 1.5, {0.25f, 0.5f, -1.0f});
    const Scale3 scale = {1.5f, 1.0f, 2.0f};
    for (unsigned variant = 0; variant < 6; ++variant) {
        SCOPED_TRACE(variant);
        const UvEntry& entry = uv_entries[variant];
        ASSERT_STREQ(entry.label, textur[variant]);
        ASSERT_EQ(entry.options.size(), 1u);
        const UvOption& grid = entry.options[0];
        EXPECT_STREQ(grid.flag, "--grid");
        EXPECT_EQ(grid.label, nullptr) << "the panel shows no divisions";
        EXPECT_EQ(grid.min, 1.0);
        EXPECT_EQ(grid.max, kMaxGridDivisions);
        EXPECT_EQ(grid.standard, 100.0);
        EXPECT_TRUE(grid.whole);

        for (int divisions : {100, 7}) {
            Built by_entry(w.shape), direct(w.shape);
            UvEntryInput input = standard_input(entry, scale);
            input.option[0] = divisions;
            if (divisions == 100)
                run_uv_entry(variant, by_entry.ob, scale);
            else
                entry.run(entry.variant, by_entry.ob, input);
            siatka(variant, divisions, direct.ob, scale);
            EXPECT_EQ(std::memcmp(by_entry.ob.triangle_uvs, direct.ob.triangle_uvs,
                                  sizeof(TriangleUV) * w.shape.triangles.size()),
                      0)
                << divisions << " divisions";
        }
    }
}

// Labels name one entry each, which find_uv_entry finds; anything else finds none.
TEST(ProjectionEntries, EveryLabelFindsItsOwnEntry)
{
    for (const UvEntry& entry : uv_entries) {
        EXPECT_EQ(find_uv_entry(entry.label), &entry) << entry.label;
        EXPECT_LE(entry.options.size(), static_cast<size_t>(kMaxUvOptions));
    }
    for (const char* other : {"by W", "by X", "box", "", "cylindrical about X "})
        EXPECT_EQ(find_uv_entry(other), nullptr) << other;
    EXPECT_EQ(find_uv_entry(nullptr), nullptr);
}

// ---- Fit UVs ----

TEST(FitUVs, MovesAndScalesIntoTheUnitSquareKeepingAspect)
{
    struct Case {
        const char* name;
        std::vector<UV> in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // 0.4 wide, 0.2 high: scaled by 2.5 from (0.2, 0.1).
        {"Inside", {{0.2f, 0.1f}, {0.6f, 0.1f}, {0.4f, 0.3f}}, {{0, 0}, {1, 0}, {0.5f, 0.5f}}},
        // -2..4 by 1..2: the width 6 becomes 1.
        {"Outside", {{-2, 1}, {4, 2}, {1, 1.5f}}, {{0, 0}, {1, 1.0f / 6}, {0.5f, 0.25f / 3}}},
        // Taller than wide: the height decides.
        {"Tall", {{5, -3}, {5.5f, 1}, {5, 1}}, {{0, 0}, {0.125f, 1}, {0, 1}}},
        // A NaN corner stays, and does not count.
        {"NaNKept", {{0, 0}, {nan, 0.5f}, {2, 2}}, {{0, 0}, {nan, 0.5f}, {1, 1}}},
        // All equal: only clamped.
        {"AllEqual", {{1.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
    };
    for (const Case& c : cases) {
        TriangleUV uv;
        for (int k = 0; k < 3; ++k)
            uv.corner[k] = c.in[k];
        ASSERT_EQ(fit_uvs(&uv, 1), 0) << c.name;
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(c.out[k].u)) {
                EXPECT_TRUE(std::isnan(uv.corner[k].u)) << c.name;
                EXPECT_EQ(uv.corner[k].v, c.out[k].v) << c.name;
                continue;
            }
            EXPECT_NEAR(uv.corner[k].u, c.out[k].u, 1e-6) << c.name << " corner " << k;
            EXPECT_NEAR(uv.corner[k].v, c.out[k].v, 1e-6) << c.name << " corner " << k;
        }
    }
}

TEST(FitUVs, FarSideLandsOnOneAcrossManyTriangles)
{
    // Many triangles whose extent is not a round number: nothing may end past 1 by rounding.
    std::vector<TriangleUV> uvs(1000);
    for (size_t t = 0; t < uvs.size(); ++t)
        for (int k = 0; k < 3; ++k)
            uvs[t].corner[k] = {0.1f + 0.37f * static_cast<float>((t * 3 + k) % 17) / 16, 0.3f + 0.0001f * t};
    ASSERT_EQ(fit_uvs(uvs.data(), static_cast<uint32_t>(uvs.size())), 0);
    float hi_u = 0, hi_v = 0, lo_u = 1, lo_v = 1;
    for (const TriangleUV& t : uvs)
        for (const UV& c : t.corner) {
            hi_u = std::max(hi_u, c.u), hi_v = std::max(hi_v, c.v);
            lo_u = std::min(lo_u, c.u), lo_v = std::min(lo_v, c.v);
        }
    EXPECT_EQ(lo_u, 0.0f);
    EXPECT_EQ(lo_v, 0.0f);
    EXPECT_EQ(hi_u, 1.0f);
    EXPECT_LE(hi_v, 1.0f);
    EXPECT_NEAR(hi_v, 0.1f * 0.999f / 0.37f, 1e-5);  // the aspect: 0.0999 high by 0.37 wide
}

TEST(FitUVs, NothingToFit)
{
    EXPECT_EQ(fit_uvs(nullptr, 3), -1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TriangleUV uv = {{{nan, 0}, {0, nan}, {nan, nan}}};
    EXPECT_EQ(fit_uvs(&uv, 1), -1);
    EXPECT_EQ(uv.corner[0].v, 0.0f);
    EXPECT_EQ(fit_uvs(&uv, 0), -1);
}

}  // namespace
