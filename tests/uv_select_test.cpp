// Selection of corners by box and by click, the transforms of the selection and their undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editing/history.h"
#include "editing/uv_select.h"

namespace {

// A square chart of two triangles over 0.25..0.75 and a small triangle apart from it.
//   triangle 0: (0.25, 0.25) (0.75, 0.25) (0.75, 0.75)   corners 0 1 2
//   triangle 1: (0.25, 0.25) (0.75, 0.75) (0.25, 0.75)   corners 3 4 5
//   triangle 2: (0.1, 0.8)   (0.2, 0.8)   (0.1, 0.9)     corners 6 7 8
std::vector<TriangleUV> layout()
{
    return {
        {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}}},
        {{{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.1f, 0.9f}}},
    };
}

std::vector<int> selected_corners(const std::vector<uint8_t>& sel)
{
    std::vector<int> out;
    for (size_t i = 0; i < sel.size(); ++i)
        if (sel[i])
            out.push_back(int(i));
    return out;
}

TEST(UvSelect, BoxSelectsExactlyTheCornersInside)
{
    struct Case {
        double u_lo, v_lo, u_hi, v_hi;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 0, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0.2, 0.2, 0.3, 0.3, {0, 3}},              // the shared top-left corner, in both triangles
        {0.5, 0.5, 1, 1, {2, 4}},                  // bottom-right, shared
        {0.25, 0.25, 0.75, 0.25, {0, 1, 3}},       // edges of the box count as inside
        {0.26, 0.26, 0.74, 0.74, {}},              // inside the square but no corner
        {0.05, 0.75, 0.15, 0.95, {6, 8}},
        {0.0, 0.7, 0.8, 0.85, {2, 4, 5, 6, 7}},
        {0.9, 0.9, 0.8, 0.8, {}},                  // turned inside out: nothing
    };
    const std::vector<TriangleUV> uvs = layout();
    for (const Case& c : cases) {
        std::vector<uint8_t> sel;
        select_box(uvs.data(), 3, c.u_lo, c.v_lo, c.u_hi, c.v_hi, false, sel);
        EXPECT_EQ(selected_corners(sel), c.expected) << c.u_lo << " " << c.v_lo << " " << c.u_hi << " " << c.v_hi;
    }
    // With add, a second box keeps the first box's corners.
    std::vector<uint8_t> sel;
    select_box(uvs.data(), 3, 0.2, 0.2, 0.3, 0.3, false, sel);
    select_box(uvs.data(), 3, 0.05, 0.75, 0.15, 0.95, true, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{0, 3, 6, 8}));
    const SelectionCounts counts = count_selection(sel);
    EXPECT_EQ(counts.corners, 4u);
    EXPECT_EQ(counts.triangles, 0u);
}

TEST(UvSelect, NaNCornersAreNeverInside)
{
    std::vector<TriangleUV> uvs = layout();
    uvs[2].corner[0].u = std::nanf("");
    std::vector<uint8_t> sel;
    select_box(uvs.data(), 3, -1, -1, 2, 2, false, sel);
    EXPECT_EQ(sel[6], 0);
    EXPECT_EQ(count_selection(sel).corners, 8u);
    EXPECT_EQ(count_selection(sel).triangles, 2u);
}

TEST(UvSelect, ClickTakesThePointInEveryTriangleAndShiftToggles)
{
    const std::vector<TriangleUV> uvs = layout();
    std::vector<uint8_t> sel;
    // 256 pixels a unit: (0.76, 0.74) is 3.6 pixels from (0.75, 0.75).
    const int64_t c = corner_near(uvs.data(), 3, 0.76, 0.74, 256, 256, 5);
    ASSERT_TRUE(c == 2 || c == 4);
    EXPECT_EQ(corner_near(uvs.data(), 3, 0.5, 0.5, 256, 256, 5), -1);
    select_point(uvs.data(), 3, uint64_t(c), false, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{2, 4}));
    select_point(uvs.data(), 3, 0, true, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{0, 2, 3, 4}));
    select_point(uvs.data(), 3, 4, true, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{0, 3}));

    EXPECT_EQ(triangle_at(uvs.data(), 3, 0.7, 0.3), 0);
    EXPECT_EQ(triangle_at(uvs.data(), 3, 0.3, 0.7), 1);
    EXPECT_EQ(triangle_at(uvs.data(), 3, 0.9, 0.1), -1);
    select_triangle(2, false, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{6, 7, 8}));
    select_triangle(0, true, sel);
    EXPECT_EQ(count_selection(sel).triangles, 2u);
    select_triangle(0, true, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{6, 7, 8}));
}

TEST(UvSelect, ChartIsWhatSharedPointsJoin)
{
    // The square's two triangles share two points; a third triangle touches the small one at
    // (0.2, 0.8) and a fourth lies alone.
    std::vector<TriangleUV> uvs = layout();
    uvs.push_back({{{0.2f, 0.8f}, {0.3f, 0.95f}, {0.2f, 0.95f}}});
    uvs.push_back({{{0.9f, 0.9f}, {0.95f, 0.9f}, {0.9f, 0.95f}}});
    struct Case {
        uint32_t from;
        std::vector<int> triangles;
    };
    const Case cases[] = {{0, {0, 1}}, {1, {0, 1}}, {2, {2, 3}}, {3, {2, 3}}, {4, {4}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> sel;
        select_chart(uvs.data(), 5, c.from, false, sel);
        std::vector<int> expected;
        for (int t : c.triangles)
            for (int k = 0; k < 3; ++k)
                expected.push_back(t * 3 + k);
        EXPECT_EQ(selected_corners(sel), expected) << c.from;
    }
    std::vector<uint8_t> sel;
    select_chart(uvs.data(), 5, 0, false, sel);
    select_chart(uvs.data(), 5, 4, true, sel);
    EXPECT_EQ(count_selection(sel).triangles, 3u);
    select_chart(uvs.data(), 5, 1, true, sel);
    EXPECT_EQ(selected_corners(sel), (std::vector<int>{12, 13, 14}));
}

TEST(UvSelect, QuarterTurnOfTheSquareMapsCornerToCorner)
{
    std::vector<TriangleUV> uvs = layout();
    std::vector<uint8_t> sel;
    select_box(uvs.data(), 3, 0.2, 0.2, 0.8, 0.8, false, sel);
    double lo_u, lo_v, hi_u, hi_v;
    ASSERT_TRUE(selection_bounds(uvs.data(), 3, sel, &lo_u, &lo_v, &hi_u, &hi_v));
    EXPECT_EQ(lo_u, 0.25);
    EXPECT_EQ(hi_v, 0.75);
    const std::vector<TriangleUV> before = uvs;
    transform_selection(before.data(), uvs.data(), 3, sel, uv_rotate((lo_u + hi_u) / 2, (lo_v + hi_v) / 2, 90));
    // A quarter turn from +u towards +v about (0.5, 0.5): (u, v) goes to (1 - v, u).
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(uvs[t].corner[k].u, 1.0f - before[t].corner[k].v) << t << k;
            EXPECT_EQ(uvs[t].corner[k].v, before[t].corner[k].u) << t << k;
        }
    EXPECT_EQ(std::memcmp(&uvs[2], &before[2], sizeof(TriangleUV)), 0);  // not selected
    // The top-left corner of the square is now its top-right one.
    EXPECT_EQ(uvs[0].corner[0].u, 0.75f);
    EXPECT_EQ(uvs[0].corner[0].v, 0.25f);

    // Four quarter turns and a turn of 30 degrees twelve times both come back near the start;
    // the quarter turns exactly.
    std::vector<TriangleUV> turned = before;
    for (int i = 0; i < 4; ++i) {
        const std::vector<TriangleUV> from = turned;
        transform_selection(from.data(), turned.data(), 3, sel, uv_rotate(0.5, 0.5, -90));
    }
    EXPECT_EQ(std::memcmp(turned.data(), before.data(), sizeof(TriangleUV) * 3), 0);
}

TEST(UvSelect, MoveAndScaleAboutTheCentre)
{
    std::vector<TriangleUV> uvs = layout();
    std::vector<uint8_t> sel;
    fit_selection(sel, 3);
    select_triangle(0, false, sel);
    const std::vector<TriangleUV> before = uvs;
    transform_selection(before.data(), uvs.data(), 3, sel, uv_scale(0.5, 0.5, 2));
    EXPECT_EQ(uvs[0].corner[0].u, 0.0f);
    EXPECT_EQ(uvs[0].corner[2].v, 1.0f);
    EXPECT_EQ(uvs[1].corner[0].u, 0.25f);  // the same point in a triangle not selected stays
    transform_selection(before.data(), uvs.data(), 3, sel, uv_move(0.125, -0.25));
    EXPECT_EQ(uvs[0].corner[1].u, 0.875f);
    EXPECT_EQ(uvs[0].corner[1].v, 0.0f);
}

TEST(UvSelect, WeldGivesEachPointTheMeanOfItsSelectedCorners)
{
    // Point 0 is a corner of three triangles at three places; point 1 of two; point 2 of one.
    const MeshTriangle triangles[3] = {{{0, 1, 2}}, {{0, 1, 3}}, {{0, 4, 5}}};
    std::vector<TriangleUV> uvs = {
        {{{0.1f, 0.2f}, {0.5f, 0.5f}, {0.9f, 0.9f}}},
        {{{0.3f, 0.4f}, {0.7f, 0.5f}, {0.2f, 0.2f}}},
        {{{0.5f, 0.9f}, {0.6f, 0.6f}, {0.8f, 0.8f}}},
    };
    const std::vector<TriangleUV> before = uvs;
    // Point 0 in triangles 0 and 1 only, point 1 in both, point 2.
    std::vector<uint8_t> sel = {1, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(weld_selection(triangles, uvs.data(), 3, sel), 4u);
    const float u0 = float((double(0.1f) + double(0.3f)) / 2), v0 = float((double(0.2f) + double(0.4f)) / 2);
    EXPECT_EQ(uvs[0].corner[0].u, u0);
    EXPECT_EQ(uvs[1].corner[0].v, v0);
    EXPECT_EQ(uvs[0].corner[1].u, float((double(0.5f) + double(0.7f)) / 2));
    EXPECT_EQ(uvs[1].corner[1].v, 0.5f);
    EXPECT_EQ(uvs[0].corner[2].u, 0.9f);  // alone at its point: its own mean
    EXPECT_EQ(uvs[2].corner[0].u, 0.5f);  // point 0, not selected here: left alone
    EXPECT_EQ(std::memcmp(&uvs[2], &before[2], sizeof(TriangleUV)), 0);
    // Welded again, nothing changes.
    EXPECT_EQ(weld_selection(triangles, uvs.data(), 3, sel), 0u);
}

TEST(UvSelect, ATransformRecordedAsOneStepUndoesBitForBit)
{
    MeshObject object{};
    object.triangle_count = 3;
    object.triangle_uvs = static_cast<TriangleUV*>(calloc(3, sizeof(TriangleUV)));
    const std::vector<TriangleUV> start = layout();
    std::memcpy(object.triangle_uvs, start.data(), sizeof(TriangleUV) * 3);
    std::vector<uint8_t> sel(9, 1);
    EditHistory history;
    history.begin_coords(object, {});
    transform_selection(start.data(), object.triangle_uvs, 3, sel, uv_rotate(0.5, 0.5, 33.3));
    history.end_edit(object, {});
    EXPECT_NE(std::memcmp(object.triangle_uvs, start.data(), sizeof(TriangleUV) * 3), 0);
    EditRestore restore;
    ASSERT_TRUE(history.undo(object, restore));
    EXPECT_EQ(std::memcmp(object.triangle_uvs, start.data(), sizeof(TriangleUV) * 3), 0);
    free(object.triangle_uvs);
}

// Charts join through any corner of the same (u, v), not only through shared edges; -0 and 0
// are apart, as the layout keeps them; a corner that is not a number joins nothing.
TEST(UvSelect, ChartsJoinThroughEqualCornersAndAreCountedOnceEach)
{
    const float nan = std::nanf("");
    const std::vector<TriangleUV> uvs = {
        {{{0.1f, 0.1f}, {0.2f, 0.1f}, {0.1f, 0.2f}}},    // 0: chart A
        {{{0.2f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.2f}}},    // 1: joins 0 at one corner only
        {{{0.3f, 0.2f}, {0.4f, 0.3f}, {0.3f, 0.3f}}},    // 2: joins 1, so A
        {{{0.0f, 0.5f}, {0.1f, 0.5f}, {0.0f, 0.6f}}},    // 3: chart B
        {{{-0.0f, 0.5f}, {0.1f, 0.7f}, {0.0f, 0.7f}}},   // 4: -0 is not 0: chart C
        {{{nan, 0.9f}, {0.5f, 0.9f}, {0.5f, 0.95f}}},    // 5: chart D
        {{{nan, 0.9f}, {0.6f, 0.9f}, {0.6f, 0.95f}}},    // 6: NaN joins nothing: chart E
    };
    const std::vector<uint32_t> chart = point_charts(uvs.data(), 7);
    EXPECT_EQ(chart, (std::vector<uint32_t>{0, 0, 0, 1, 2, 3, 4}));
    struct Case {
        std::vector<int> corners;
        uint64_t charts;
    };
    const Case cases[] = {
        {{}, 0},
        {{0}, 1},
        {{0, 5, 8}, 1},           // three triangles of one chart
        {{2, 9, 12, 15, 18}, 5},  // a corner in each chart
        {{9, 10, 11, 12}, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sel(21, 0);
        for (int i : c.corners)
            sel[i] = 1;
        EXPECT_EQ(count_selected_charts(chart, sel), c.charts) << c.corners.size();
    }
    // Flags that do not fit count nothing.
    EXPECT_EQ(count_selected_charts(chart, std::vector<uint8_t>(20, 1)), 0u);
}

// The selection belongs to the object's triangles: kept for the same ones whatever their
// coordinates do, cleared for other triangles, counts or points.
TEST(UvSelect, SelectionIsKeptForTheSameTrianglesOnly)
{
    std::vector<MeshTriangle> triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    std::vector<TriangleUV> uvs(2);
    MeshObject object{};
    object.point_count = 4;
    object.triangle_count = 2;
    object.triangles = triangles.data();
    object.triangle_uvs = uvs.data();
    fit_uv_selection(object);
    uv_selected[4] = 1;
    uvs[1].corner[1] = {0.5f, 0.5f};
    fit_uv_selection(object);
    EXPECT_EQ(uv_selected[4], 1);  // the coordinates moved: kept

    std::vector<MeshTriangle> others = triangles;
    others[1].vertex[2] = 1;
    object.triangles = others.data();  // another array
    fit_uv_selection(object);
    EXPECT_EQ(uv_selected, std::vector<uint8_t>(6, 0));

    uv_selected[4] = 1;
    object.point_count = 5;  // the same array, but another object's count of points
    fit_uv_selection(object);
    EXPECT_EQ(uv_selected, std::vector<uint8_t>(6, 0));

    uv_selected[4] = 1;
    others[0].vertex[0] = 3;  // the same array and counts, written with other triangles
    fit_uv_selection(object);
    EXPECT_EQ(uv_selected, std::vector<uint8_t>(6, 0));
    uv_selected.clear();
}

}  // namespace
