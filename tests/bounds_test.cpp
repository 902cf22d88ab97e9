// Extreme points, the bounds texts and "Perform scale".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editing/editing.h"

namespace {

// Owns a small object made from a list of points. The constructor copies the list into a malloc'd
// array, and the destructor hands the object to CloseObj, so a test needs no cleanup of its own.
struct PointsObject {
    MeshObject ob;
    explicit PointsObject(const std::vector<Point3f>& points)
    {
        ob.point_count = static_cast<uint32_t>(points.size());
        // Room for one point more than needed keeps the request above zero bytes when the list is
        // empty.
        ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * (points.size() + 1)));
        std::memcpy(ob.points, points.data(), sizeof(Point3f) * points.size());
    }
    ~PointsObject() { CloseObj(ob); }
};

// Returns what bounds_text writes, or "untouched" when it writes nothing. The extremes come from
// the global indices minx to maxz, so run check_minmax on the same object first, or set them by
// hand.
std::string text(const MeshObject& ob, int axis, float factor, bool two_values = false)
{
    char buf[32] = "untouched";
    bounds_text(buf, sizeof buf, ob, axis, factor, two_values);
    return buf;
}

TEST(CheckMinmax, LastOfEqualExtremesWins)
{
    // x: smallest twice (points 1 and 3), largest twice (0 and 2); y: all equal; z: one each.
    PointsObject o({{5, 1, 0}, {-2, 1, 9}, {5, 1, -4}, {-2, 1, 3}});
    check_minmax(o.ob);
    EXPECT_EQ(minx, 3u);
    EXPECT_EQ(maxx, 2u);
    EXPECT_EQ(miny, 3u);
    EXPECT_EQ(maxy, 3u);
    EXPECT_EQ(minz, 2u);
    EXPECT_EQ(maxz, 1u);
}

TEST(CheckMinmax, OnePointAndNoPoints)
{
    PointsObject one({{1.25f, -2, 3}});
    // 7 is no valid index here, so an index that check_minmax failed to set would show up.
    minx = maxx = miny = maxy = minz = maxz = 7;
    check_minmax(one.ob);
    for (uint32_t index : {minx, maxx, miny, maxy, minz, maxz})
        EXPECT_EQ(index, 0u);
    EXPECT_EQ(text(one.ob, 0, 1.0f), "1.25000/1.25000/0.00000");
    EXPECT_EQ(text(one.ob, 1, 1.0f), "-2.00000/-2.00000/0.00000");

    MeshObject none;
    minx = maxx = miny = maxy = minz = maxz = 7;
    EXPECT_EQ(check_minmax(none), 0);
    for (uint32_t index : {minx, maxx, miny, maxy, minz, maxz})
        EXPECT_EQ(index, 0u);
    EXPECT_EQ(text(none, 0, 1.0f), "untouched");
}

TEST(BoundsText, ThreeAndTwoValueForms)
{
    PointsObject o({{-1, 0, 0.5f}, {1, 2, -0.25f}, {0.5f, -1, 0}});
    check_minmax(o.ob);
    // The texts read smallest/largest/size, each times the factor; two_values drops the size. On
    // axis 2 the extremes -0.25 and 0.5 at 0.01 give -0.00250/0.00500/0.00750. Axes outside 0 to 2
    // write nothing.
    struct Case {
        int axis;
        float factor;
        bool two_values;
        const char* expected;
    } cases[] = {
        {0, 1.5f, false, "-1.50000/1.50000/3.00000"},
        {0, 1.0f, false, "-1.00000/1.00000/2.00000"},
        {1, 1.0f, true, "-1.00000/2.00000"},
        {2, 0.01f, false, "-0.00250/0.00500/0.00750"},
        {3, 1.0f, false, "untouched"},
        {-1, 1.0f, true, "untouched"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(o.ob, c.axis, c.factor, c.two_values), c.expected) << c.axis << " " << c.factor;
}

TEST(BoundsText, LongTextIsCutToTheBuffer)
{
    PointsObject o({{-123456.5f, 0, 0}, {123456.5f, 0, 0}});
    check_minmax(o.ob);
    char buf[48];
    std::memset(buf, 'Z', sizeof buf);
    // The buffer is announced as 32 bytes, so 31 characters and the terminator fit; the 16 bytes
    // behind them must keep their 'Z'.
    bounds_text(buf, 32, o.ob, 0, 4.0f, false);
    EXPECT_EQ(std::string(buf), std::string("-493826.00000/493826.00000/9876").substr(0, 31));
    for (size_t i = 32; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], 'Z') << "byte " << i;
}

TEST(BoundsText, IndicesBeyondThePointsReadPointZero)
{
    PointsObject o({{3, 4, 5}, {6, 7, 8}});
    // check_minmax is not called, as it would replace these indices. Index 50 is past the two
    // points, so the largest is read from point 0: 3, and the size is 3 - 6 = -3.
    minx = 1;
    maxx = 50;  // left over from a larger object
    EXPECT_EQ(text(o.ob, 0, 1.0f), "6.00000/3.00000/-3.00000");
}

TEST(PerformScale, MakesTheViewScalePermanent)
{
    PointsObject o({{-1, 2, 0.5f}, {1, -4, 3}, {0.25f, 1, -2}});
    check_minmax(o.ob);
    std::string before = text(o.ob, 0, 1.5f);
    EXPECT_EQ(before, "-1.50000/1.50000/3.00000");

    perform_scale(o.ob, {1.5f, 0.5f, 2.0f});
    // These products are exact in binary floating point, so EXPECT_EQ can compare them without a
    // tolerance.
    const Point3f expected[] = {{-1.5f, 1, 1}, {1.5f, -2, 6}, {0.375f, 0.5f, -4}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(o.ob.points[j].x, expected[j].x);
        EXPECT_EQ(o.ob.points[j].y, expected[j].y);
        EXPECT_EQ(o.ob.points[j].z, expected[j].z);
    }
    // With the factors back at 1 the texts read as they did at the old factors.
    EXPECT_EQ(text(o.ob, 0, 1.0f), before);
    EXPECT_EQ(text(o.ob, 1, 1.0f), "-2.00000/1.00000/3.00000");

    MeshObject none;
    perform_scale(none, {2, 2, 2});
    EXPECT_EQ(none.points, nullptr);
}

}  // namespace
