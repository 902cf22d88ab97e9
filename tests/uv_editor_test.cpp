// The texture window as a UV editor: zoom and pan through its input, selection, transforms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <vector>

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/uv_select.h"
#include "editing/uv_view.h"
#include "base/error.h"
#include "panel/panel.h"
#include "texture_window_fixtures.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"

namespace {

constexpr QRgb kRed = 0xffff0000, kBlue = 0xff0000ff;

// 4 x 4 texels: red on the left half, blue on the right.
QImage halves()
{
    QImage img(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, x < 2 ? kRed : kBlue);
    return img;
}

QRgb px(int x, int y)
{
    return win->screen().pixel(x, y) | 0xff000000;
}

class UvEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_application();
        connect_texture_window();
        WWIDTH = WHEIGHT = 256;
        window_x = window_y = 10;
        set_texture_window_view(UvView{});
        wyb_trojkat = 0;
        rog = 0;
        for (Mark& m : wybrany_trojkat)
            m = {0, 0};
        clas = 0;
        code = 0;
        ASSERT_TRUE(alloc_backing_bitmap(530, 530));
        edit_history.clear();
        uv_select_mode = 0;
        uv_selected.clear();
    }

    void TearDown() override
    {
        close_texture_window();
        free_backing_bitmap();
        CloseObj(ob);
    }

    // Turns the wheel by steps notches at p and polls once for each.
    void wheel(QPoint p, int steps)
    {
        QWheelEvent event(QPointF(p), QPointF(win->mapToGlobal(p)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(win, &event);
        for (int i = 0; i < std::abs(steps); ++i)
            ReakcjaWin();
    }

    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(win, Qt::LeftButton, mods, p);
        ReakcjaWin();
        ReakcjaWin();
    }
};

TEST_F(UvEditorTest, WheelZoomsAboutThePointerAndTheClickPicksInTheView)
{
    make_test_object(1);
    Init_Window();
    const std::vector<unsigned char> rgb = [] {
        const QImage img = halves().convertToFormat(QImage::Format_RGB888);
        return std::vector<unsigned char>(img.constBits(), img.constBits() + 4 * 4 * 3);
    }();
    show_preview_picture(rgb.data(), 4, 4, 3);
    Redraw();
    // At home the red half ends at column 3 + 128.
    EXPECT_EQ(px(3 + 127, 100), kRed);
    EXPECT_EQ(px(3 + 128, 100), kBlue);

    // Eight notches about the area's centre: twice the size, the centre texel in place.
    wheel({131, 150}, 8);
    EXPECT_EQ(texture_window_view().level, 8);
    EXPECT_EQ(px(130, 100), kRed);
    EXPECT_EQ(px(132, 100), kBlue);
    // A texel of the 4 x 4 picture is 256 pixels across now, sharp: one edge between red and
    // blue, and on it (u 0.5 at x 131) the grid line between texels, grey over the picture.
    EXPECT_EQ(px(4, 100), kRed);
    EXPECT_EQ(px(258, 100), kBlue);
    const QRgb line = px(131, 100);
    EXPECT_NE(line, kRed);
    EXPECT_NE(line, kBlue);
    EXPECT_GT(qGreen(line), 0);  // grey laid over blue
    EXPECT_EQ(px(131, 60), line);
    EXPECT_NE(px(100, 150), kRed);  // the line at v 0.5 across the red half

    // A click 64 pixels right of the centre gives u 0.5 + 64 / 1024.
    click({195, 150});
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5625f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);

    // Home shows the whole square again with the window's own mapping.
    QTest::keyClick(win, Qt::Key_Home);
    ReakcjaWin();
    EXPECT_TRUE(view_at_home(texture_window_view()));
    click({131, 150});
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
}

TEST_F(UvEditorTest, MiddleButtonAndSpacePanWithoutPicking)
{
    make_test_object(1);
    Init_Window();
    wheel({131, 150}, 4);
    const UvView before = texture_window_view();
    QTest::mousePress(win, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    ReakcjaWin();
    QTest::mouseMove(win, QPoint(140, 80));
    ReakcjaWin();
    QTest::mouseRelease(win, Qt::MiddleButton, Qt::NoModifier, QPoint(140, 80));
    ReakcjaWin();
    double u, v;
    view_point_uv(texture_window_view(), 140, 80, 256, 256, &u, &v);
    double u0, v0;
    view_point_uv(before, 100, 100, 256, 256, &u0, &v0);
    EXPECT_NEAR(u, u0, 1e-12);
    EXPECT_NEAR(v, v0, 1e-12);

    // Space held with the left button pans too, and picks nothing.
    const UvView middle = texture_window_view();
    QTest::keyPress(win, Qt::Key_Space);
    ReakcjaWin();
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(140, 80));
    ReakcjaWin();
    QTest::mouseMove(win, QPoint(120, 90));
    ReakcjaWin();
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    ReakcjaWin();
    QTest::keyRelease(win, Qt::Key_Space);
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.25f);
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].v, 0.25f);
    view_point_uv(middle, 140, 80, 256, 256, &u0, &v0);
    view_point_uv(texture_window_view(), 120, 90, 256, 256, &u, &v);
    EXPECT_NEAR(u, u0, 1e-12);
    EXPECT_NEAR(v, v0, 1e-12);
    EXPECT_EQ(edit_history.steps(), 0u);
}

// A square chart of two triangles over 0.25..0.75 and a small triangle apart from it; in the
// window at home a point (u, v) is picked at (3 + 256 u, 22 + 256 v).
void make_square_layout()
{
    make_test_object(3);
    ob.triangle_uvs[0] = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}}};
    ob.triangle_uvs[1] = {{{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}};
    ob.triangle_uvs[2] = {{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.1f, 0.9f}}};
}

QPoint at_uv(double u, double v)
{
    return {int(3 + 256 * u), int(22 + 256 * v)};
}

std::vector<int> selected_corners_list()
{
    std::vector<int> out;
    for (size_t i = 0; i < uv_selected.size(); ++i)
        if (uv_selected[i])
            out.push_back(int(i));
    return out;
}

int count_selected()
{
    return int(count_selection(uv_selected).corners);
}

class UvSelectModeTest : public UvEditorTest {
protected:
    void SetUp() override
    {
        UvEditorTest::SetUp();
        make_square_layout();
        Init_Window();
        type('\t');
        ASSERT_EQ(uv_select_mode, 1);
    }

    void type(char ch)
    {
        QTest::keyClick(win, ch);
        ReakcjaWin();
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(win, Qt::LeftButton, mods, from);
        ReakcjaWin();
        QTest::mouseMove(win, (from + to) / 2);
        ReakcjaWin();
        QTest::mouseMove(win, to);
        ReakcjaWin();
        QTest::mouseRelease(win, Qt::LeftButton, mods, to);
        ReakcjaWin();
    }
};

TEST_F(UvSelectModeTest, ClicksAndBoxesSelectAndNothingIsPicked)
{
    // A click on the shared corner takes it in both triangles.
    click(at_uv(0.25, 0.25) + QPoint(1, 1));
    EXPECT_EQ(count_selected(), 2);
    EXPECT_EQ(uv_selected[0] + uv_selected[3], 2);
    EXPECT_EQ(last_status(), "Selected: 2 corners, 0 triangles, 1 chart");
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.25f);  // no pick in select mode
    EXPECT_EQ(edit_history.steps(), 0u);
    // Shift adds the small triangle, clicked inside; a click on empty space clears.
    click(at_uv(0.12, 0.83), Qt::ShiftModifier);
    EXPECT_EQ(count_selected(), 5);
    EXPECT_EQ(last_status(), "Selected: 5 corners, 1 triangle, 2 charts");
    // Selected corners are drawn in yellow.
    const Mark m = mark_from_uv(0.2f, 0.8f, 256, 256);
    EXPECT_EQ(px(m.x, m.y + 1), 0xffffff00u);
    click(at_uv(0.95, 0.05));
    EXPECT_EQ(count_selected(), 0);

    // A box over the right side of the square; Shift adds a box over the small triangle.
    drag(at_uv(0.6, 0.1), at_uv(0.9, 0.9));
    EXPECT_EQ(count_selected(), 3);  // (0.75, 0.25) and (0.75, 0.75) twice
    // The box is gone from the screen once the button is let go: nothing yellow on its left side.
    for (int y = at_uv(0.6, 0.1).y(); y <= at_uv(0.9, 0.9).y(); ++y)
        EXPECT_NE(px(at_uv(0.6, 0.1).x(), y), 0xffffff00u) << y;
    drag(at_uv(0.05, 0.7), at_uv(0.3, 0.95), Qt::ShiftModifier);
    EXPECT_EQ(count_selected(), 7);  // and the small triangle's three, and (0.25, 0.75)

    // Ctrl+A all, Ctrl+Shift+A none.
    QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_EQ(last_status(), "Selected: 9 corners, 3 triangles, 2 charts");
    QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ReakcjaWin();
    EXPECT_EQ(count_selected(), 0);

    // Zoomed in, a box selects in the view's coordinates.
    wheel(at_uv(0.75, 0.75), 8);
    drag(at_uv(0.75, 0.75) - QPoint(5, 5), at_uv(0.75, 0.75) + QPoint(5, 5));
    EXPECT_EQ(count_selected(), 2);
}

TEST_F(UvSelectModeTest, RotateTheSquareAQuarterTurnThenUndoRestoresIt)
{
    std::vector<TriangleUV> start(ob.triangle_uvs, ob.triangle_uvs + 3);
    drag(at_uv(0.2, 0.2), at_uv(0.8, 0.8));
    ASSERT_EQ(count_selected(), 6);
    // The centre is (0.5, 0.5) at (131, 150): from right of it to below it is a quarter turn.
    QTest::mouseMove(win, QPoint(181, 150));
    type('r');
    QTest::mouseMove(win, QPoint(160, 180));
    ReakcjaWin();
    QTest::mouseMove(win, QPoint(131, 200));
    ReakcjaWin();
    type('\r');
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ob.triangle_uvs[t].corner[k].u, 1.0f - start[t].corner[k].v);
            EXPECT_EQ(ob.triangle_uvs[t].corner[k].v, start[t].corner[k].u);
        }
    EXPECT_EQ(edit_history.steps(), 1u);  // however many pointer moves
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
}

TEST_F(UvSelectModeTest, EscapeAndTheRightButtonCancelAndADragMoves)
{
    std::vector<TriangleUV> start(ob.triangle_uvs, ob.triangle_uvs + 3);
    drag(at_uv(0.05, 0.7), at_uv(0.3, 0.95));
    ASSERT_EQ(count_selected(), 4);
    QTest::mouseMove(win, QPoint(100, 100));
    type('s');
    QTest::mouseMove(win, QPoint(200, 200));
    ReakcjaWin();
    EXPECT_NE(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
    type(0x1B);
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
    type('g');
    QTest::mouseMove(win, QPoint(140, 120));
    ReakcjaWin();
    QTest::mouseClick(win, Qt::RightButton, Qt::NoModifier, QPoint(140, 120));
    ReakcjaWin();
    ReakcjaWin();
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
    EXPECT_EQ(edit_history.steps(), 0u);

    // Undo in the middle of a transform ends it first: the pick before it is taken back and
    // nothing of the transform stays.
    type('\t');
    click(at_uv(0.5, 0.5));  // the active corner, "1" of triangle 0
    type('\t');
    const std::vector<TriangleUV> picked(ob.triangle_uvs, ob.triangle_uvs + 3);
    ASSERT_EQ(edit_history.steps(), 1u);
    type('g');
    QTest::mouseMove(win, QPoint(150, 130));
    ReakcjaWin();
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
    QTest::mouseMove(win, QPoint(170, 110));
    ReakcjaWin();
    type('\r');
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
    QTest::keyClick(win, Qt::Key_Y, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, picked.data(), 3 * sizeof(TriangleUV)), 0);
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    edit_history.clear();

    // Dragging a selected corner moves the selection: 32 pixels right is 1/8 in u.
    drag(at_uv(0.1, 0.8), at_uv(0.1, 0.8) + QPoint(32, 0));
    EXPECT_EQ(ob.triangle_uvs[2].corner[1].u, 0.325f);
    EXPECT_EQ(ob.triangle_uvs[1].corner[2].u, 0.375f);
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.25f);
    EXPECT_EQ(edit_history.steps(), 1u);
}

TEST_F(UvSelectModeTest, WWeldsThePointsOfTheSelectionAsOneStep)
{
    const MeshTriangle points[3] = {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}};
    std::memcpy(ob.triangles, points, sizeof points);
    ob.triangle_uvs[1].corner[0] = {0.375f, 0.25f};  // point 0 apart in the second triangle
    const std::vector<TriangleUV> start(ob.triangle_uvs, ob.triangle_uvs + 3);
    QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
    ReakcjaWin();
    type('w');
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.3125f);
    EXPECT_EQ(ob.triangle_uvs[1].corner[0].u, 0.3125f);
    EXPECT_EQ(ob.triangle_uvs[0].corner[2].u, 0.75f);  // point 2, at one place already
    EXPECT_EQ(edit_history.steps(), 1u);
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)), 0);
}

TEST_F(UvSelectModeTest, LSelectsTheChartUnderThePointerAndFFramesIt)
{
    QTest::mouseMove(win, at_uv(0.7, 0.3));
    type('l');
    EXPECT_EQ(last_status(), "Selected: 6 corners, 2 triangles, 1 chart");
    // The square is half the area across: framed with its margin (1 / 0.55 = 1.82 at most),
    // it is shown 2^(3/4) times as large, centred.
    type('f');
    EXPECT_EQ(texture_window_view().level, 3);
    const UV centre = view_uv_from_pick(texture_window_view(), 131, 150, 256, 256);
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    EXPECT_FLOAT_EQ(centre.v, 0.5f);
    // In pick mode "l" is the camera's key again and a click picks.
    type('\t');
    EXPECT_EQ(uv_select_mode, 0);
    click({131, 150});
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_EQ(edit_history.steps(), 1u);
}

TEST_F(UvSelectModeTest, DoubleClickSelectsTheChartAndShiftAddsOne)
{
    // Inside triangle 0 of the square: its chart is both triangles of the square.
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, at_uv(0.7, 0.3));
    for (int i = 0; i < 6; ++i)
        ReakcjaWin();
    EXPECT_EQ(selected_corners_list(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(last_status(), "Selected: 6 corners, 2 triangles, 1 chart");
    // With Shift the small triangle's chart joins it, whatever its first click did.
    QTest::mouseDClick(win, Qt::LeftButton, Qt::ShiftModifier, at_uv(0.12, 0.83));
    for (int i = 0; i < 6; ++i)
        ReakcjaWin();
    EXPECT_EQ(count_selected(), 9);
    EXPECT_EQ(last_status(), "Selected: 9 corners, 3 triangles, 2 charts");
    // A double click on empty space leaves nothing selected, and nothing was picked or edited.
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, at_uv(0.95, 0.05));
    for (int i = 0; i < 6; ++i)
        ReakcjaWin();
    EXPECT_EQ(count_selected(), 0);
    EXPECT_EQ(edit_history.steps(), 0u);
}

TEST_F(UvSelectModeTest, TheSelectionStaysThroughUndoAndGoesWithAnotherObject)
{
    QTest::mouseMove(win, at_uv(0.7, 0.3));
    type('l');
    ASSERT_EQ(count_selected(), 6);
    // A step on the coordinates and its undo keep the same triangles: the selection stays.
    type('g');
    QTest::mouseMove(win, at_uv(0.7, 0.3) + QPoint(16, 0));
    ReakcjaWin();
    type('\r');
    ASSERT_EQ(edit_history.steps(), 1u);
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    Redraw();
    EXPECT_EQ(count_selected(), 6);
    // Another object of as many triangles (whose array may even take the old one's place):
    // nothing of the old selection is drawn or counted.
    make_square_layout();
    const MeshTriangle points[3] = {{{0, 1, 2}}, {{0, 2, 1}}, {{2, 1, 0}}};
    std::memcpy(ob.triangles, points, sizeof points);
    Redraw();
    EXPECT_EQ(count_selected(), 0);
    const Mark m = mark_from_uv(0.75f, 0.25f, 256, 256);
    EXPECT_NE(px(m.x, m.y + 1), 0xffffff00u);
}

}  // namespace
