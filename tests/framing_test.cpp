// Framing arithmetic: the sphere around an object, the object's size against the sample cube,
// and the camera that puts the sphere's centre straight ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "editing/framing.h"
#include "resources/start_pictures.h"

namespace {

// Holds a record for the length of one table row: the constructor copies the lists into malloc'd
// arrays, and the destructor hands the record to CloseObj.
struct Object {
    MeshObject record;
    Object(const std::vector<Point3f>& points, const std::vector<MeshTriangle>& triangles)
    {
        record.point_count = static_cast<uint32_t>(points.size());
        // The extra byte keeps the request above zero for an empty list, for which malloc may
        // return null.
        record.points = static_cast<Point3f*>(malloc(points.size() * sizeof(Point3f) + 1));
        memcpy(record.points, points.data(), points.size() * sizeof(Point3f));
        record.triangle_count = static_cast<uint32_t>(triangles.size());
        record.triangles = static_cast<MeshTriangle*>(malloc(triangles.size() * sizeof(MeshTriangle) + 1));
        // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
        // Every row has at least one point, but several have no triangles.
        if (!triangles.empty())
            memcpy(record.triangles, triangles.data(), triangles.size() * sizeof(MeshTriangle));
    }
    ~Object() { CloseObj(record); }
};

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// The centre is the middle of the box around the points that count, the radius the distance from
// there to the farthest of them. In the row with the unused point the box runs -1 to 1 in x and 0
// to 1 in y, so the centre is (0, 0.5, 0) and the corners at x = -1 and 1 give sqrt(1 + 0.25). A
// triangle with a missing index drops out whole, while one with a corner that is not finite still
// brings in its other corners.
TEST(BoundingSphere, CentreOfTheBoxRadiusToTheFarthestUsedPoint)
{
    struct Case {
        const char* what;
        std::vector<Point3f> points;
        std::vector<MeshTriangle> triangles;
        // Factors for each axis, applied before measuring: (1, 1, 1) scaled by 2, 0.5 and 1 lies
        // sqrt(4 + 0.25 + 1) from the centre.
        float sx, sy, sz;
        bool valid;
        Point3f centre;
        float radius;
    } cases[] = {
        {"cube corners off the origin",
         {{9, -1, -6}, {11, 1, -4}, {9, 1, -6}, {11, -1, -4}},
         {{{0, 1, 2}}, {{1, 2, 3}}},
         1, 1, 1, true, {10, 0, -5}, std::sqrt(3.0f)},
        // The box's middle, not the mean: three points at one end do not pull the centre.
        {"box middle, not the mean", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {{{0, 1, 3}}, {{2, 1, 3}}}, 1, 1, 1,
         true, {2, 0, 0}, 2},
        {"a point no triangle uses does not count",
         {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {500, 500, 500}},
         {{{0, 1, 2}}},
         1, 1, 1, true, {0, 0.5f, 0}, std::sqrt(1.25f)},
        {"without triangles every point counts", {{-1, 0, 0}, {3, 0, 0}}, {}, 1, 1, 1, true, {1, 0, 0}, 2},
        {"a triangle naming a missing point is left out",
         {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {100, 0, 0}},
         {{{0, 1, 2}}, {{3, 1, 7}}},
         1, 1, 1, true, {0, 0.5f, 0}, std::sqrt(1.25f)},
        {"only bad triangles: every point", {{-2, 0, 0}, {2, 0, 0}}, {{{0, 1, 5}}}, 1, 1, 1, true, {0, 0, 0}, 2},
        {"points that are not finite are left out",
         {{-1, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {0, inf, 0}},
         {{{0, 1, 2}}, {{0, 1, 3}}},
         1, 1, 1, true, {0, 0, 0}, 1},
        {"scaled as the view scales", {{-1, -1, -1}, {1, 1, 1}}, {}, 2, 0.5f, 1, true, {0, 0, 0}, std::sqrt(5.25f)},
        {"a single point", {{3, 4, 5}}, {}, 1, 1, 1, true, {3, 4, 5}, 0},
        {"nothing finite", {{nan, 0, 0}}, {}, 1, 1, 1, false, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Object o(c.points, c.triangles);
        const BoundingSphere s = bounding_sphere(o.record, {c.sx, c.sy, c.sz});
        EXPECT_EQ(s.valid, c.valid) << c.what;
        // Without a valid sphere the centre and radius are not compared.
        if (!c.valid)
            continue;
        EXPECT_FLOAT_EQ(s.centre.x, c.centre.x) << c.what;
        EXPECT_FLOAT_EQ(s.centre.y, c.centre.y) << c.what;
        EXPECT_FLOAT_EQ(s.centre.z, c.centre.z) << c.what;
        EXPECT_FLOAT_EQ(s.radius, c.radius) << c.what;
    }
    // A record without points gives no sphere either.
    MeshObject empty;
    EXPECT_FALSE(bounding_sphere(empty).valid);
}

// The unit is 1.1 * sqrt(3), about 1.905, so a radius of 1000 gives about 525. The last two rows
// show the result held between 1e-6 and 1e9.
TEST(ViewScale, TheObjectsRadiusInRadiiOfTheSampleCube)
{
    struct Case {
        bool valid;
        float radius;
        double scale;
    } cases[] = {
        {true, 1.1f * std::sqrt(3.0f), 1.0},
        {true, 0.01f, 0.01 / (1.1 * std::sqrt(3.0))},
        {true, 1000, 1000 / (1.1 * std::sqrt(3.0))},
        {true, 0, 1},      // no extent: the start view
        {false, 5, 1},     // no sphere: the start view
        {true, 1e-30f, 1e-6},
        {true, 1e30f, 1e9},
    };
    for (const Case& c : cases) {
        BoundingSphere s;
        s.valid = c.valid;
        s.radius = c.radius;
        // The tolerance is relative, since the expected scales span fifteen orders of magnitude.
        EXPECT_NEAR(view_scale_for(s), c.scale, c.scale * 1e-6) << c.radius;
    }
}

TEST(FrameSphere, PutsTheCentreStraightAheadAtTheScaledStartDistance)
{
    // Turns written out from glRotate's rule for 90 degrees:
    // about x (x, y, z) -> (x, -z, y); about y (x, y, z) -> (z, y, -x); about z (x, y, z) -> (-y, x, z).
    const double d = 4.0 * 2.0 / (1.1 * std::sqrt(3.0));  // a sphere of radius 2
    struct Case {
        const char* what;
        Point3f centre;
        // Degrees about x, y and z: spin turns the camera, rotation the object.
        float spin[3], rotation[3];
        Point3f expected;
    } cases[] = {
        {"no turn", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {-1, -2, static_cast<float>(-d - 3)}},
        {"camera about x", {0, 0, 2}, {90, 0, 0}, {0, 0, 0}, {0, 2, static_cast<float>(-d)}},
        {"camera about y", {1, 0, 0}, {0, 90, 0}, {0, 0, 0}, {0, 0, static_cast<float>(-d + 1)}},
        {"camera about z", {0, 3, 0}, {0, 0, 90}, {0, 0, 0}, {3, 0, static_cast<float>(-d)}},
        {"object about y", {1, 0, 0}, {0, 0, 0}, {0, 90, 0}, {0, 0, static_cast<float>(-d + 1)}},
        // The object turns first (about x: (0, 1, 0) -> (0, 0, 1)), then the camera (about y:
        // (0, 0, 1) -> (1, 0, 0)).
        {"camera y after object x", {0, 1, 0}, {0, 90, 0}, {90, 0, 0}, {-1, 0, static_cast<float>(-d)}},
        // Camera spins in the frame's order x, y, z: z first on the point.
        {"camera z then y then x", {1, 0, 0}, {90, 90, 90}, {0, 0, 0}, {0, 0, static_cast<float>(-d - 1)}},
    };
    // Each expected position is the turned centre negated, then moved back by d along z. For
    // "camera about y", (1, 0, 0) turns to (0, 0, -1), which gives z = 1 - d.
    for (const Case& c : cases) {
        BoundingSphere s;
        s.valid = true;
        s.centre = c.centre;
        // Has to match the radius that d is worked out from.
        s.radius = 2;
        const CameraPosition at = frame_sphere(s, c.spin, c.rotation);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5) << c.what;
        EXPECT_NEAR(at.z, c.expected.z, 1e-5) << c.what;
    }
}

// Ties the constants in the tables above to the real sample cube: its own sphere must give scale 1
// and so the distance 4.
TEST(FrameSphere, TheSampleCubeGetsTheStartCamera)
{
    MeshObject cube;
    make_sample_object(cube);
    const BoundingSphere s = bounding_sphere(cube);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(view_scale_for(s), 1.0, 1e-6);
    const float none[3] = {0, 0, 0};
    const CameraPosition at = frame_sphere(s, none, none);
    EXPECT_NEAR(at.x, 0, 1e-6);
    EXPECT_NEAR(at.y, 0, 1e-6);
    // Four times the tolerance of the scale, as the distance is four times the scale.
    EXPECT_NEAR(at.z, -4, 4e-6);
    CloseObj(cube);
}

}  // namespace
