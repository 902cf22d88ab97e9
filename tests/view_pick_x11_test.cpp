// Picking in the 3D view on a real X server, without a window manager and under openbox: a
// Ctrl+click on a triangle makes it the slider's triangle and the selection, Ctrl+Shift+click
// adds another, and with "Pick in view" on a plain click picks; the selection is outlined.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/object_version.h"
#include "editing/uv_select.h"
#include "panel/panel.h"
#include "panel/selection_actions.h"
#include "texture_window_fixtures.h"
#include "view/view.h"
#include "view/view_fit.h"
#include "x11_window_manager.h"

namespace {

// Frames as the program runs them: Qt's events (the panel), the 3D window's events (the
// pointer), a frame drawn and shown; until done() or timeout_ms.
bool view_frames_until(const std::function<bool()>& done, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout_ms) {
        QCoreApplication::processEvents();
        glutMainLoopEvent();
        draw_frame();
        glutSwapBuffers();
        if (done())
            return true;
        QTest::qWait(10);
    }
    return false;
}

std::string shell_line(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out.substr(0, out.find('\n'));
}

// Where the start camera shows a point of the plane z = 0, by the view's rule: the camera 4
// in front, a 60-degree perspective of aspect 1.3333 over the 640 x 480 window; the
// pointer's coordinates, y down.
struct Pixel {
    int x, y;
};
Pixel start_camera_pixel(double x, double y)
{
    const double f = 1 / std::tan(30 * std::numbers::pi / 180), depth = 4;
    return {int(320 + 320 * f / 1.3333 * x / depth), int(240 - 240 * f * y / depth)};
}

// Two triangles apart in the plane z = 0: 0 on the left, 1 on the right; every corner's
// coordinates different, so that the marks tell which triangle they show.
void make_two_triangles()
{
    CloseObj(ob);
    ob.point_count = 6;
    ob.points = static_cast<Point3f*>(calloc(6, sizeof(Point3f)));
    const Point3f points[6] = {{-1.6f, -1, 0}, {-0.4f, -1, 0}, {-1, 1, 0}, {0.4f, -1, 0}, {1.6f, -1, 0}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i)
        ob.points[i] = points[i];
    ob.triangle_count = 2;
    ob.triangles = static_cast<MeshTriangle*>(calloc(2, sizeof(MeshTriangle)));
    ob.triangles[0] = {{0, 1, 2}};
    ob.triangles[1] = {{3, 4, 5}};
    ob.normals = static_cast<Point3f*>(calloc(2, sizeof(Point3f)));
    compute_normals(ob);
    ob.triangle_uvs = static_cast<TriangleUV*>(calloc(2, sizeof(TriangleUV)));
    ob.triangle_uvs[0] = {{{0.1f, 0.9f}, {0.4f, 0.9f}, {0.25f, 0.5f}}};
    ob.triangle_uvs[1] = {{{0.6f, 0.9f}, {0.9f, 0.9f}, {0.75f, 0.5f}}};
    object_changed();
}

bool selected(uint32_t t)
{
    return uv_selected.size() == size_t(ob.triangle_count) * 3 && uv_selected[t * 3] && uv_selected[t * 3 + 1] &&
           uv_selected[t * 3 + 2];
}

size_t selected_corners()
{
    return count_selection(uv_selected).corners;
}

class ViewPickX11 : public ::testing::TestWithParam<bool> {};

TEST_P(ViewPickX11, CtrlClickPicksTheTriangleUnderThePointer)
{
    std::unique_ptr<WindowManager> manager;
    if (GetParam()) {
        manager = std::make_unique<WindowManager>();
        if (!manager->running())
            GTEST_SKIP() << "openbox is not installed";
    }
    test_application("xcb");
    set_error_sink([](const char* text) { ADD_FAILURE() << "Error: " << text; });
    ASSERT_EQ(InitTinyGL(), 0) << "no display";
    static int argc = 1;
    static char name[] = "view_pick_x11_test";
    static char* argv[] = {name, nullptr};
    view_x = 20, view_y = 20;
    ASSERT_NE(open_view_window(argc, argv), 0);
    set_view_gl_state();
    set_view_callbacks();
    reset_view_state();
    window_x = 700, window_y = 20;
    WWIDTH = WHEIGHT = 256;
    ASSERT_TRUE(alloc_backing_bitmap(256, 256));
    make_two_triangles();
    wyb_trojkat = 0;
    rog = 0;
    ASSERT_EQ(InitMUIGUI(), 0);
    Init_Window();
    ASSERT_NE(OB_SL_TRIAN, nullptr);
    ASSERT_NE(OB_PICKINVIEW, nullptr);
    show_state();
    // The main panel beside the 3D window rather than over it.
    static_cast<QWidget*>(Left)->move(700, 320);

    const std::string id = shell_line("xdotool search --onlyvisible --name '^Polyskin MOS'");
    ASSERT_FALSE(id.empty()) << "the 3D window is not shown";
    ASSERT_TRUE(view_frames_until([] { return glutGet(GLUT_WINDOW_WIDTH) == 640; }, 10000));
    view_frames_until([] { return false; }, 300);

    auto click = [&](Pixel p, const std::string& keys) {
        ASSERT_TRUE(xdotool("mousemove --window " + id + " " + std::to_string(p.x) + " " + std::to_string(p.y)));
        view_frames_until([] { return false; }, 100);
        if (!keys.empty()) {
            ASSERT_TRUE(xdotool("keydown " + keys));
        }
        ASSERT_TRUE(xdotool("click 1"));
        if (!keys.empty()) {
            ASSERT_TRUE(xdotool("keyup " + keys));
        }
    };
    const Pixel left = start_camera_pixel(-1, -1.0 / 3), right = start_camera_pixel(1, -1.0 / 3);
    const Pixel background = start_camera_pixel(0, 1.2);

    // A plain click does not pick while "Pick in view" is off.
    click(right, "");
    view_frames_until([] { return false; }, 300);
    EXPECT_EQ(wyb_trojkat, 0u);
    EXPECT_EQ(selected_corners(), 0u);

    // Ctrl+click on the right triangle: the slider, the marks and the selection follow.
    click(right, "ctrl");

    ASSERT_TRUE(view_frames_until([] { return wyb_trojkat == 1; }, 10000));
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 1u);
    EXPECT_TRUE(selected(1));
    EXPECT_EQ(selected_corners(), 3u);
    const Mark first_corner = mark_from_uv(0.6f, 0.9f, WWIDTH, WHEIGHT);
    EXPECT_EQ(wybrany_trojkat[0].x, first_corner.x);
    EXPECT_EQ(wybrany_trojkat[0].y, first_corner.y);
    EXPECT_EQ(last_status(), "Selected: 3 corners, 1 triangle, 1 chart");

    // Ctrl+Shift+click on the left one adds it.
    click(left, "ctrl+shift");
    ASSERT_TRUE(view_frames_until([] { return wyb_trojkat == 0; }, 10000));
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(selected(1));
    EXPECT_EQ(last_status(), "Selected: 6 corners, 2 triangles, 2 charts");

    // The selection is outlined in yellow over the grey faces: the frame as drawn.
    draw_frame();
    QImage frame(640, 480, QImage::Format_RGB888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, frame.bits());
    frame = frame.mirrored();
    glutSwapBuffers();
    frame.save(GetParam() ? "view_pick_x11_openbox.png" : "view_pick_x11.png");
    int yellow_left = 0, yellow_right = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const QRgb c = frame.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80)
                ++(x < 320 ? yellow_left : yellow_right);
        }
    EXPECT_GT(yellow_left, 200);
    EXPECT_GT(yellow_right, 200);

    // A Ctrl+click on the background changes nothing.
    click(background, "ctrl");
    view_frames_until([] { return false; }, 300);
    EXPECT_EQ(wyb_trojkat, 0u);
    EXPECT_EQ(selected_corners(), 6u);

    // With "Pick in view" on, a plain click picks, and the selection is that one alone.
    static_cast<QCheckBox*>(OB_PICKINVIEW)->click();
    ASSERT_EQ(pick_in_view, 1);
    click(right, "");
    ASSERT_TRUE(view_frames_until([] { return wyb_trojkat == 1 && selected_corners() == 3; }, 10000));
    EXPECT_TRUE(selected(1));
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 1u);
    static_cast<QCheckBox*>(OB_PICKINVIEW)->click();
    EXPECT_EQ(pick_in_view, 0);

    // One hierarchy for all those picks; new coordinates need none, moved points do.
    EXPECT_EQ(view_pick_builds(), 1u);
    ob.triangle_uvs[1].corner[0] = {0.5f, 0.5f};
    object_changed();
    EXPECT_EQ(view_pick(right.x, right.y), 1);
    EXPECT_EQ(view_pick_builds(), 1u);
    for (int i = 3; i < 6; ++i)
        ob.points[i].x -= 2;  // the right triangle goes over the left one's place, behind it
    for (int i = 3; i < 6; ++i)
        ob.points[i].z = -0.5f;
    object_changed();
    EXPECT_EQ(view_pick(right.x, right.y), -1);
    EXPECT_EQ(view_pick(left.x, left.y), 0);
    EXPECT_EQ(view_pick_builds(), 2u);

    CloseMUIGUI();
    close_texture_window();
    free_backing_bitmap();
    CloseObj(ob);
    uv_selected.clear();
    glutDestroyWindow(glutGetWindow());
    QuitTinyGL();
    set_error_sink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ViewPickX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutWindowManager");
                         });

}  // namespace
