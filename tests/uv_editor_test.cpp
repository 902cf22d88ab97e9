// The texture window as a UV editor: zoom and pan through its input, selection, transforms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/uv_view.h"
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
    EXPECT_EQ(px(131, 100), kBlue);
    // A texel of the 4 x 4 picture is 256 pixels across now: one edge between red and blue.
    EXPECT_EQ(px(4, 100), kRed);
    EXPECT_EQ(px(258, 100), kBlue);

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

}  // namespace
