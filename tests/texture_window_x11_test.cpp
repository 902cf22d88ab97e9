// The texture window on a real X server: what it shows on the screen, and real pointer clicks
// and keys from xdotool reaching the poll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

#include "editing/editing.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"
#include "base/error.h"
#include "texture_window_fixtures.h"
#include "texture_window_frames.h"
#include "panel/panel.h"
#include "view/view.h"

namespace {

// Drives the texture window end to end on an X server and judges it by the pixels on the screen.
// The test sets the window's globals, opens it, loads a picture split into a red and a blue half,
// and selects a triangle through the hook. From then on it runs frames until the expected pixels
// or selection state appear, because drawing and input arrive asynchronously. Pointer clicks and
// keys come from the external xdotool program, so they pass through the X server.
constexpr QRgb kRed = 0xffff0000, kBlue = 0xff0000ff;

// What the screen shows of the window's client area.
QImage on_screen()
{
    const QRect at = reported_geometry();
    QCoreApplication::processEvents();
    // Window 0 is the whole screen, so the rectangle is in screen coordinates and anything
    // covering the window would be grabbed too.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool xdotool(const std::string& args)
{
    // Zero needs both a shell that ran and a command that succeeded; a missing xdotool gives
    // false.
    return std::system(("xdotool " + args).c_str()) == 0;
}

TEST(TextureWindowX11, ShowsPictureAndOutlineAndTakesRealClicksAndKeys)
{
    test_application("xcb");
    set_error_sink([](const char* text) { ADD_FAILURE() << "Error: " << text; });
    QTemporaryDir dir;
    const std::string picture = dir.filePath("halves.png").toStdString();
    QImage halves(512, 256, QImage::Format_RGB32);
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 256; ++y)
            halves.setPixel(x, y, x < 256 ? kRed : kBlue);
    ASSERT_TRUE(halves.save(QString::fromStdString(picture)));

    WWIDTH = WHEIGHT = 256;
    window_x = 40;
    window_y = 30;
    ASSERT_TRUE(alloc_backing_bitmap(530, 530));
    Init_Window();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);

    make_test_object(2);
    call_hook(SL_TRIAN_hook);

    EXPECT_EQ(reported_geometry(), QRect(40, 30, 264, 281));

    const QRgb pen2 = texture_window_pen(2);
    QImage shot;
    // The last grab stays in shot, so the checks below read the frame that matched.
    ASSERT_TRUE(run_frames_until([&] {
        shot = on_screen();
        return (shot.pixel(69, 84) | 0xff000000) == pen2;
    }));
    // The picture covers x 3 to 258 and y 22 to 277, which are 256 pixels each way.
    EXPECT_EQ(shot.pixel(3, 22) | 0xff000000, kRed);
    EXPECT_EQ(shot.pixel(258, 277) | 0xff000000, kBlue);
    EXPECT_EQ(shot.pixel(197, 84) | 0xff000000, pen2);
    EXPECT_EQ(shot.pixel(133, 212) | 0xff000000, pen2);

    // A real click moves the selected corner to the pointer.
    ASSERT_TRUE(xdotool("mousemove 171 180 click 1"));
    // Screen position minus window origin: 171 - 40 = 131 and 180 - 30 = 150.
    ASSERT_TRUE(run_frames_until([] { return wybrany_trojkat[0].x == 131 && wybrany_trojkat[0].y == 150; }));
    // (131 - 3) / 256 = 0.5, and for v (150 - 22) / 256 = 0.5.
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);
    ASSERT_TRUE(run_frames_until([&] {
        shot = on_screen();
        return (shot.pixel(131, 150) | 0xff000000) == pen2;
    }));
    shot.save("texture_window_x11.png");

    // Keys typed into the focused window select the next triangle and the third corner.
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(win->winId())));
    ASSERT_TRUE(xdotool("key --window " + std::to_string(win->winId()) + " plus 3"));
    // Corners count from zero, so key 3 gives 2.
    EXPECT_TRUE(run_frames_until([] { return wyb_trojkat == 1 && rog == 2; }));

    close_texture_window();
    free_backing_bitmap();
    CloseObj(ob);
    // Removed last, so an error reported during the teardown above still fails the test.
    set_error_sink(nullptr);
}

}  // namespace
