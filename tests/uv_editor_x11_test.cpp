// The texture window as a UV editor on a real X server, driven by xdotool, without a window
// manager and under openbox: zoom in, box-select the square chart, move it with the mouse,
// rotate it with "r", flip it with the panel's "Flip U", undo all three.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/uv_select.h"
#include "editing/uv_view.h"
#include "panel/mui.h"
#include "panel/panel.h"
#include "texture_window_fixtures.h"
#include "texture_window_frames.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"
#include "x11_window_manager.h"

namespace {

bool move_to(QPoint at)
{
    const QPoint p = win->mapToGlobal(at);
    if (!xdotool("mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y())))
        return false;
    return run_frames_until([&] { return win->pointer() == at; }, 10000);
}

// Presses the left button at from, moves to to in a few steps and lets go there.
void drag(QPoint from, QPoint to)
{
    ASSERT_TRUE(move_to(from));
    ASSERT_TRUE(xdotool("mousedown 1"));
    run_frames_for(100);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(move_to(from + (to - from) * i / 4));
        run_frames_for(30);
    }
    ASSERT_TRUE(xdotool("mouseup 1"));
    run_frames_for(150);
}

class UvEditorX11 : public ::testing::TestWithParam<bool> {};

TEST_P(UvEditorX11, ZoomSelectMoveRotateUndo)
{
    std::unique_ptr<WindowManager> manager;
    if (GetParam()) {
        manager = std::make_unique<WindowManager>();
        if (!manager->running())
            GTEST_SKIP() << "openbox is not installed";
    }
    test_application("xcb");
    ASSERT_EQ(InitMUIGUI(), 0);
    connect_texture_window();
    set_error_sink([](const char* text) { ADD_FAILURE() << "Error: " << text; });
    WWIDTH = WHEIGHT = 256;
    window_x = 60;
    window_y = 50;
    ASSERT_TRUE(alloc_backing_bitmap(256, 256));
    make_test_object(3);
    ob.triangle_uvs[0] = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}}};
    ob.triangle_uvs[1] = {{{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}};
    ob.triangle_uvs[2] = {{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.1f, 0.9f}}};
    const std::vector<TriangleUV> start(ob.triangle_uvs, ob.triangle_uvs + 3);
    edit_history.clear();
    Init_Window();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, 15000));
    win->activateWindow();
    run_frames_until([] { return win->isActiveWindow(); }, 5000);
    place_selection_marks();
    Redraw();
    run_frames_for(200);

    // Four wheel steps up at the centre (0.5, 0.5 at 131, 150): twice the size.
    ASSERT_TRUE(move_to({131, 150}));
    ASSERT_TRUE(xdotool("click --repeat 4 --delay 30 4"));
    ASSERT_TRUE(run_frames_until([] { return texture_window_view().level == 4; }, 10000))
        << "level " << texture_window_view().level;
    // At twice the size (0.25, 0.25) is picked at 131 - 128 = 3 and 150 - 128 = 22.
    ASSERT_TRUE(xdotool("key Tab"));
    ASSERT_TRUE(run_frames_until([] { return uv_select_mode == 1; }, 10000));

    // The view now starts at (0.25, 0.25); (0.75, 0.25) is picked at (259, 22). A box from the
    // frame above the area to just right of that corner takes it alone.
    drag({150, 10}, {262, 100});
    EXPECT_EQ(count_selection(uv_selected).corners, 1u);
    EXPECT_EQ(uv_selected[1], 1);
    // A box over the whole square (its corners at 3..259 at this zoom: the view is panned first
    // so that they are inside).
    ASSERT_TRUE(xdotool("key Home"));
    ASSERT_TRUE(run_frames_until([] { return view_at_home(texture_window_view()); }, 10000));
    drag({60, 80}, {220, 230});
    EXPECT_EQ(count_selection(uv_selected).corners, 6u);
    EXPECT_EQ(last_status(), "Selected: 6 corners, 2 triangles, 1 chart");
    if (win)
        win->screen().save("uv_editor_x11_selected.png");

    // Drag the selected corner at (0.75, 0.75), picked at (195, 214), 32 pixels right: 1/8.
    drag({195, 214}, {227, 214});
    EXPECT_EQ(ob.triangle_uvs[0].corner[0].u, 0.375f);
    EXPECT_EQ(ob.triangle_uvs[0].corner[2].u, 0.875f);
    EXPECT_EQ(ob.triangle_uvs[2].corner[0].u, 0.1f);  // not selected
    EXPECT_EQ(edit_history.steps(), 1u);

    // "r" with the pointer right of the centre (0.625, 0.5 at 163, 150), moved to below it: a
    // quarter turn, (u, v) to (1.125 - v, u - 0.125) about that centre.
    const std::vector<TriangleUV> moved(ob.triangle_uvs, ob.triangle_uvs + 3);
    ASSERT_TRUE(move_to({213, 150}));
    ASSERT_TRUE(xdotool("key r"));
    run_frames_for(100);
    ASSERT_TRUE(move_to({190, 180}));
    run_frames_for(50);
    ASSERT_TRUE(move_to({163, 200}));
    run_frames_for(50);
    ASSERT_TRUE(xdotool("key Return"));
    ASSERT_TRUE(run_frames_until([] { return edit_history.steps() == 2u; }, 10000));
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(ob.triangle_uvs[t].corner[k].u, 0.625f + 0.5f - moved[t].corner[k].v);
            EXPECT_FLOAT_EQ(ob.triangle_uvs[t].corner[k].v, 0.5f + moved[t].corner[k].u - 0.625f);
        }
    // Framed, the turned square fills the area.
    ASSERT_TRUE(xdotool("key f"));
    ASSERT_TRUE(run_frames_until([] { return texture_window_view().level == 3; }, 10000));
    if (win)
        win->screen().save("uv_editor_x11_rotated.png");

    // The panel's "Flip U" on the same selection: mirrored across the vertical line through
    // the centre of its bounds (u = 0.625), u becomes 1.25 - u.
    const std::vector<TriangleUV> turned(ob.triangle_uvs, ob.triangle_uvs + 3);
    {
        QWidget* panel = static_cast<QWidget*>(Left);
        panel->move(340, 40);
        SetAttrs(Left, MUIA_Window_Open, 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, 15000));
        auto* flip = panel->findChild<QPushButton*>(QStringLiteral("OB_UVFLIPU"));
        ASSERT_NE(flip, nullptr);
        run_frames_for(200);
        const QPoint at = flip->mapToGlobal(flip->rect().center());
        ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y())));
        run_frames_for(50);
        ASSERT_TRUE(xdotool("click 1"));
        ASSERT_TRUE(run_frames_until([] { return edit_history.steps() == 3u; }, 10000));
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(ob.triangle_uvs[t].corner[k].u, 1.25f - turned[t].corner[k].u);
                EXPECT_EQ(ob.triangle_uvs[t].corner[k].v, turned[t].corner[k].v);
            }
        EXPECT_EQ(std::memcmp(&ob.triangle_uvs[2], &start[2], sizeof(TriangleUV)), 0);
        run_frames_for(100);
        panel->grab().save("uv_editor_x11_panel.png");
        if (win)
            win->screen().save("uv_editor_x11_flipped.png");
        win->activateWindow();
        run_frames_until([] { return win->isActiveWindow(); }, 5000);
        const QPoint inside = win->mapToGlobal(QPoint(131, 150));
        ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(inside.x()) + " " + std::to_string(inside.y())));
        run_frames_for(100);
    }

    // Three undos: the coordinates as they started, bit for bit.
    ASSERT_TRUE(xdotool("key ctrl+z"));
    run_frames_for(150);
    ASSERT_TRUE(xdotool("key ctrl+z"));
    run_frames_for(150);
    ASSERT_TRUE(xdotool("key ctrl+z"));
    ASSERT_TRUE(run_frames_until(
        [&] { return std::memcmp(ob.triangle_uvs, start.data(), 3 * sizeof(TriangleUV)) == 0; }, 10000));

    close_texture_window();
    CloseMUIGUI();
    free_backing_bitmap();
    CloseObj(ob);
    set_error_sink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, UvEditorX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutWindowManager");
                         });

}  // namespace
