// Dragging a corner in the texture window on a real X server, with the pointer driven by
// xdotool: without a window manager, and under openbox, which activates the window on the
// click so that its ticks arrive while the button is held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "base/error.h"
#include "editing/editing.h"
#include "texture_window_fixtures.h"
#include "texture_window_frames.h"
#include "x11_window_manager.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"

extern char** environ;

namespace {

Mark mark_of_corner(int k)
{
    return wybrany_trojkat[k];
}
// Presses at from, moves the pointer to to in steps with frames between them (long enough for
// ticks), lets go there. The corner must be at the pointer at the end of every step, at once
// and not only once a tick came. True when a tick arrived while the button was held.
bool drag(QPoint from, QPoint to, int steps)
{
    const QPoint a = win->mapToGlobal(from);
    EXPECT_TRUE(xdotool("mousemove --sync " + std::to_string(a.x()) + " " + std::to_string(a.y()) + " mousedown 1"));
    bool ticked = run_frames_for(150);
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        const QPoint p = win->mapToGlobal(at);
        EXPECT_TRUE(xdotool("mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y())));
        // Once the window has seen the pointer there, the next two frames put the corner there.
        EXPECT_TRUE(run_frames_until([&] { return win->pointer() == at; }, 10000)) << "step " << i;
        ReakcjaWin();
        ReakcjaWin();
        ticked |= clas == IDCMP_INTUITICKS;
        EXPECT_EQ(QPoint(wybrany_trojkat[2].x, wybrany_trojkat[2].y), at) << "step " << i;
        ticked |= run_frames_for(40);
    }
    ticked |= run_frames_for(200);
    EXPECT_TRUE(xdotool("mouseup 1"));
    return ticked;
}

class TextureWindowDragX11 : public ::testing::TestWithParam<bool> {};

TEST_P(TextureWindowDragX11, DragLeavesTheCornerAtTheEndPoint)
{
    // The window manager first, as a user's desktop has it before the program starts.
    std::unique_ptr<WindowManager> manager;
    if (GetParam()) {
        manager = std::make_unique<WindowManager>();
        if (!manager->running())
            GTEST_SKIP() << "openbox is not installed";
    }
    test_application("xcb");
    set_error_sink([](const char* text) { ADD_FAILURE() << "Error: " << text; });
    WWIDTH = WHEIGHT = 256;
    window_x = 60;
    window_y = 50;
    ASSERT_TRUE(alloc_backing_bitmap(256, 256));
    Init_Window();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, 15000));
    make_test_object(2);
    wyb_trojkat = 0;
    rog = 2;  // the third corner
    place_selection_marks();
    Redraw();
    run_frames_for(300);

    const QPoint from(40, 60), to(210, 230);
    const bool ticked = drag(from, to, 12);
    ASSERT_TRUE(run_frames_until([&] { return mark_of_corner(2).x == to.x() && mark_of_corner(2).y == to.y(); }, 10000))
        << "the corner stopped at " << mark_of_corner(2).x << ", " << mark_of_corner(2).y;
    const UV expected = uv_from_pick(to.x(), to.y(), WWIDTH, WHEIGHT);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[2].u, expected.u);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[2].v, expected.v);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[2].u, 0.5f);  // the other triangle untouched
    if (GetParam()) {
        // The window manager made the window active: its ticks came during the drag and did
        // not end it.
        EXPECT_TRUE(ticked);
    }

    // Let go, the pointer moves on without the corner.
    const QPoint away = win->mapToGlobal(QPoint(100, 100));
    ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(away.x()) + " " + std::to_string(away.y())));
    run_frames_for(300);
    EXPECT_EQ(mark_of_corner(2).x, to.x());
    EXPECT_EQ(mark_of_corner(2).y, to.y());

    close_texture_window();
    free_backing_bitmap();
    CloseObj(ob);
    set_error_sink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, TextureWindowDragX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutWindowManager");
                         });

}  // namespace
