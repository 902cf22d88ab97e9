// The texture window: geometry, clearing, picture preview, outline, poll, keys and picking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/history.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"
#include "images/images.h"
#include "base/error.h"
#include "texture_window_fixtures.h"
#include "panel/panel.h"
#include "view/view.h"

namespace {

std::vector<std::string> errors;
void record_error(const char* text)
{
    errors.emplace_back(text);
}

constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;

// A 512 x 256 picture in four quadrants: red and green on the left (top, bottom), blue and
// white on the right.
QImage quadrants()
{
    QImage img(512, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            img.setPixel(x, y, x < 256 ? (y < 128 ? kRed : kGreen) : (y < 128 ? kBlue : kWhite));
    return img;
}

QRgb px(int x, int y)
{
    return win->screen().pixel(x, y) | 0xff000000;
}

int count_pen2(const QImage& screen)
{
    int n = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            n += (screen.pixel(x, y) | 0xff000000) == texture_window_pen(2);
    return n;
}

// A Sun Raster file of one grey (type 1, pixels blue, green, red, with an extra byte 0 first
// at 32 bits).
void write_sun_raster(const std::string& path, int width, int height, int depth = 24)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const int row = (width * depth / 8 + 1) & ~1;
    const uint32_t header[8] = {0x59a66a95u, uint32_t(width), uint32_t(height), uint32_t(depth), uint32_t(row * height), 1, 0, 0};
    for (uint32_t v : header) {
        const unsigned char b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        fwrite(b, 1, 4, f);
    }
    std::vector<unsigned char> line(row, 0x80);
    if (depth == 32)
        for (int x = 0; x < width; ++x)
            line[size_t(x) * 4] = 0;
    for (int y = 0; y < height; ++y)
        fwrite(line.data(), 1, line.size(), f);
    fclose(f);
}

class TextureWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_application();
        connect_texture_window();
        errors.clear();
        set_error_sink(record_error);
        WWIDTH = WHEIGHT = 256;
        window_x = window_y = 10;
        wyb_trojkat = 0;
        rog = 0;
        for (Mark& m : wybrany_trojkat)
            m = {0, 0};
        picture_loaded = 0;
        clas = 0;
        code = 0;
        ASSERT_TRUE(alloc_backing_bitmap(530, 530));
        ASSERT_TRUE(dir.isValid());
        picture = path("quadrants.png");
        ASSERT_TRUE(quadrants().save(QString::fromStdString(picture)));
    }

    void TearDown() override
    {
        close_texture_window();
        free_backing_bitmap();
        CloseObj(ob);
        set_error_sink(nullptr);
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // Sends a left click at p and polls twice: the press, then the release.
    void click(QPoint p)
    {
        QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, p);
        ReakcjaWin();
        ReakcjaWin();
    }

    void type(char ch)
    {
        QTest::keyClick(win, ch);
        ReakcjaWin();
    }

    QTemporaryDir dir;
    std::string picture;
};

TEST_F(TextureWindowTest, OpensWithItsGeometryAndClearsTheArea)
{
    Init_Window();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(win->windowTitle(), "Texture Window");
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(win->isActiveWindow());
    EXPECT_EQ(win->size(), QSize(264, 281));
    // The window manager may resize it: drawing areas from 15 x 15 (the smallest Preferences
    // sets) to 1000 x 1000 (the largest default.cfg reads back).
    EXPECT_EQ(win->minimumSize(), QSize(15 + 8, 15 + 25));
    EXPECT_EQ(win->maximumSize(), QSize(1000 + 8, 1000 + 25));
    EXPECT_FALSE(win->windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(reported_geometry(), QRect(10, 10, 264, 281));

    // The window manager's close request is refused.
    EXPECT_FALSE(win->close());
    EXPECT_TRUE(win->isVisible());

    const QRgb pen1 = texture_window_pen(1);
    EXPECT_NE(texture_window_pen(1), texture_window_pen(2));
    struct {
        int x, y;
        bool filled;
    } cases[] = {
        {3, 22, true},    {259, 278, true}, {3, 278, true},  {259, 22, true}, {2, 22, false},
        {3, 21, false},   {260, 100, false}, {100, 279, false}, {5, 20, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(px(c.x, c.y) == pen1, c.filled) << c.x << "," << c.y;

    close_texture_window();
    EXPECT_EQ(win, nullptr);
    EXPECT_TRUE(reported_geometry().isNull());
}

TEST_F(TextureWindowTest, RedrawBeforeAnyPictureFillsFromFiveTwentyAndMarksTheCorner)
{
    Init_Window();
    ASSERT_NE(win, nullptr);
    // Paint columns 3 and 4 to see that Redraw leaves them alone.
    for (int y = 22; y <= 278; ++y)
        for (int x = 3; x <= 4; ++x)
            win->screen().setPixel(x, y, kWhite);
    const QRgb background = px(5, 20);
    ASSERT_NE(background, texture_window_pen(1));

    Redraw();
    const QRgb pen1 = texture_window_pen(1);
    EXPECT_EQ(px(3, 100), kWhite);
    EXPECT_EQ(px(4, 100), kWhite);
    EXPECT_EQ(px(5, 20), pen1);
    EXPECT_EQ(px(259, 21), pen1);
    EXPECT_EQ(px(259, 278), pen1);
    EXPECT_EQ(px(4, 20), background);
    EXPECT_EQ(px(260, 20), background);
    EXPECT_EQ(px(5, 279), background);

    // All marks at (0, 0): a zero-length outline at the window's corner; the numbers, kept
    // inside the drawing area, at its top left.
    EXPECT_EQ(px(0, 0), texture_window_pen(2));
    int in_corner = 0, elsewhere = 0;
    for (int y = 0; y < win->screen().height(); ++y)
        for (int x = 0; x < win->screen().width(); ++x) {
            if ((x == 0 && y == 0) || px(x, y) != texture_window_pen(2))
                continue;
            (QRect(3, 22, 40, 20).contains(x, y) ? in_corner : elsewhere) += 1;
        }
    EXPECT_GT(in_corner, 0);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(TextureWindowTest, PictureIsStretchedToTheAreaAndRedrawAddsTheOutline)
{
    Init_Window();
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(picture_loaded, 1);
    struct {
        int x, y;
        QRgb colour;
    } cases[] = {
        {3, 22, kRed},     {130, 22, kRed},   {131, 22, kBlue}, {258, 22, kBlue},  {3, 149, kRed},
        {3, 150, kGreen},  {130, 277, kGreen}, {131, 150, kWhite}, {258, 277, kWhite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;
    // Loading draws no outline.
    EXPECT_EQ(count_pen2(win->screen()), 0);

    make_test_object(1);
    call_hook(SL_TRIAN_hook);
    EXPECT_EQ(wybrany_trojkat[0].x, 69);
    EXPECT_EQ(wybrany_trojkat[0].y, 84);
    EXPECT_EQ(wybrany_trojkat[1].x, 197);
    EXPECT_EQ(wybrany_trojkat[2].y, 212);
    const QRgb pen2 = texture_window_pen(2);
    EXPECT_EQ(px(69, 84), pen2);
    EXPECT_EQ(px(197, 84), pen2);
    EXPECT_EQ(px(133, 212), pen2);
    EXPECT_EQ(px(130, 84), pen2);  // on the line from mark 0 to mark 1
    EXPECT_EQ(px(140, 100), kBlue);  // inside the triangle the picture shows
    // Each number stands on its mark's baseline, to the right of the mark.
    bool number_above_mark0 = false;
    for (int y = 70; y < 84; ++y)
        for (int x = 69; x < 80; ++x)
            number_above_mark0 |= px(x, y) == pen2;
    EXPECT_TRUE(number_above_mark0);
}

TEST_F(TextureWindowTest, ClickSetsTheCornerAndTheSliderPlacesTheMarkAgain)
{
    make_test_object(2);
    Init_Window();
    click({131, 150});
    EXPECT_EQ(wybrany_trojkat[0].x, 131);
    EXPECT_EQ(wybrany_trojkat[0].y, 150);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.25f);  // another triangle untouched
    EXPECT_EQ(px(131, 150), texture_window_pen(2));
    EXPECT_EQ(clas, uint32_t(IDCMP_MOUSEBUTTONS));
    EXPECT_EQ(code, uint16_t(SELECTUP));

    call_hook(SL_TRIAN_hook);
    EXPECT_EQ(wyb_trojkat, 0u);
    EXPECT_EQ(wybrany_trojkat[0].x, 133);
    EXPECT_EQ(wybrany_trojkat[0].y, 148);
}

TEST_F(TextureWindowTest, RedrawClearsTheOldOutlineFromTheFrame)
{
    make_test_object(1);
    Init_Window();
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    // A triangle on the picture's edges: its outline runs along row 20, on the frame above the
    // picture's top row.
    ob.triangle_uvs[0] = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}};
    call_hook(SL_TRIAN_hook);
    const QRect frame_top(0, 0, win->width(), 22);
    auto pen2_in_frame = [&] {
        int n = 0;
        for (int y = 0; y < win->screen().height(); ++y)
            for (int x = 0; x < win->screen().width(); ++x)
                if (!QRect(3, 22, WWIDTH, WHEIGHT).contains(x, y))
                    n += px(x, y) == texture_window_pen(2);
        return n;
    };
    int above = 0;
    for (int y = frame_top.top(); y < frame_top.bottom() + 1; ++y)
        for (int x = 0; x < frame_top.width(); ++x)
            above += px(x, y) == texture_window_pen(2);
    ASSERT_GT(above, 0);

    // The next triangle lies inside the picture: nothing of the old one stays on the frame.
    ob.triangle_uvs[0] = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}}};
    call_hook(SL_TRIAN_hook);
    EXPECT_EQ(pen2_in_frame(), 0);
    EXPECT_EQ(px(69, 84), texture_window_pen(2));
}

TEST_F(TextureWindowTest, PointsOutsideThePickableRectangleAreIgnored)
{
    make_test_object(1);
    Init_Window();
    struct {
        int x, y;
        bool accepted;
    } cases[] = {
        {3, 150, false}, {131, 22, false}, {131, 275, false}, {259, 150, false},
        {4, 23, true},   {258, 274, true},
    };
    for (const auto& c : cases) {
        wybrany_trojkat[0] = {0, 0};
        ob.triangle_uvs[0].corner[0] = {0.25f, 0.25f};
        click({c.x, c.y});
        EXPECT_EQ(wybrany_trojkat[0].x == c.x && wybrany_trojkat[0].y == c.y, c.accepted) << c.x << "," << c.y;
        EXPECT_EQ(ob.triangle_uvs[0].corner[0].u != 0.25f, c.accepted) << c.x << "," << c.y;
    }
}

TEST_F(TextureWindowTest, KeyTableMovesTheSelectionWithinTheObject)
{
    make_test_object(3);
    Init_Window();
    wyb_trojkat = 2;
    type('+');
    EXPECT_EQ(wyb_trojkat, 2u);
    type('=');
    EXPECT_EQ(wyb_trojkat, 2u);
    wyb_trojkat = 0;
    type('-');
    EXPECT_EQ(wyb_trojkat, 0u);
    type('+');
    EXPECT_EQ(wyb_trojkat, 1u);
    EXPECT_EQ(clas, uint32_t(IDCMP_VANILLAKEY));
    EXPECT_EQ(code, uint16_t('+'));

    const float x0 = Kamera_x;
    type('a');
    EXPECT_FLOAT_EQ(Kamera_x, float(double(x0) + 0.1));

    // "2" selects the second corner; the next click moves mark 2 only.
    type('2');
    EXPECT_EQ(rog, 1);
    const Mark first = wybrany_trojkat[0];
    click({131, 150});
    EXPECT_EQ(wybrany_trojkat[1].x, 131);
    EXPECT_EQ(wybrany_trojkat[1].y, 150);
    EXPECT_EQ(wybrany_trojkat[0].x, first.x);
    EXPECT_EQ(wybrany_trojkat[0].y, first.y);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[1].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.25f);

    // Without triangles "+" selects nothing new.
    CloseObj(ob);
    wyb_trojkat = 0;
    type('+');
    EXPECT_EQ(wyb_trojkat, 0u);
}

TEST_F(TextureWindowTest, HeldPickRepeatsUntilTheButtonIsLetGo)
{
    make_test_object(1);
    Init_Window();
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);

    // No message: the pick is made again, at the pointer, with the same values.
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);

    // A tick while the button is held goes on with the pick, at the pointer as it is now.
    win->post_message(IDCMP_INTUITICKS, 0);
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    EXPECT_EQ(clas, uint32_t(IDCMP_INTUITICKS));
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    // The release ends it, and a tick after the release picks nothing.
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    ReakcjaWin();
    EXPECT_EQ(code, uint16_t(SELECTUP));
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    win->post_message(IDCMP_INTUITICKS, 0);
    ReakcjaWin();
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 9.0f);

    // A key ends a held pick too, and ticks after it do not bring it back.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    ReakcjaWin();
    win->post_message(IDCMP_VANILLAKEY, 'x');
    ReakcjaWin();
    win->post_message(IDCMP_INTUITICKS, 0);
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 9.0f);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    ReakcjaWin();

    // A press whose release never came does not go on picking in a reopened window.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    ReakcjaWin();
    Init_Window();
    ob.triangle_uvs[0].corner[0] = {9.0f, 9.0f};
    ReakcjaWin();
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 9.0f);
}

// A tick still waiting before a release picks where the button was let go, not where the
// pointer went after it: a busy program that reads both late leaves the corner at the release.
TEST_F(TextureWindowTest, HeldPickEndsWhereTheButtonWasLetGo)
{
    make_test_object(1);
    Init_Window();
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    ReakcjaWin();
    win->post_message(IDCMP_INTUITICKS, 0);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(131, 150));
    QTest::mouseMove(win, QPoint(200, 210));
    for (int i = 0; i < 4; ++i)
        ReakcjaWin();
    // (131, 150) picks (0.5, 0.5), as in the test above.
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);
}

TEST_F(TextureWindowTest, PickWithoutCoordinatesMovesTheMarkOnly)
{
    make_test_object(2, false);
    Init_Window();
    click({131, 150});
    EXPECT_EQ(wybrany_trojkat[0].x, 131);
    // A selection beyond the object never reaches the coordinates.
    make_test_object(2);
    wyb_trojkat = 7;
    click({100, 100});
    EXPECT_EQ(wybrany_trojkat[0].x, 100);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.25f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.25f);
    // The slider action brings the selection back into the object.
    call_hook(SL_TRIAN_hook);
    EXPECT_LT(wyb_trojkat, ob.triangle_count);
    // A corner slider value outside 1..3 leaves the corner as it is.
    rog = 2;
    call_hook(SL_CORNER_hook);
    EXPECT_EQ(rog, 2);
}

TEST_F(TextureWindowTest, PickAtTheTriangleCountIsNeverTried)
{
    // The selection one past the last triangle: the entry after the object's coordinates is a
    // sentinel that a pick there would overwrite, and no step of the history is opened.
    make_test_object(2);
    ob.triangle_uvs = static_cast<TriangleUV*>(realloc(ob.triangle_uvs, 3 * sizeof(TriangleUV)));
    const TriangleUV sentinel = {{{-5.0f, -5.0f}, {-5.0f, -5.0f}, {-5.0f, -5.0f}}};
    ob.triangle_uvs[2] = sentinel;
    edit_history.clear();
    edit_history.mark_saved();
    Init_Window();
    for (int32_t corner = 0; corner < 3; ++corner) {
        wyb_trojkat = ob.triangle_count;
        rog = corner;
        click({100 + corner, 100});
        EXPECT_EQ(wybrany_trojkat[corner].x, 100 + corner);
        EXPECT_EQ(std::memcmp(&ob.triangle_uvs[2], &sentinel, sizeof sentinel), 0);
        EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[corner].u, corner == 1 ? 0.75f : corner == 0 ? 0.25f : 0.5f);
    }
    EXPECT_EQ(edit_history.steps(), 0u);
    EXPECT_FALSE(edit_history.changed());
    wyb_trojkat = 0;
}

TEST_F(TextureWindowTest, UnreadablePictureKeepsTheOldOne)
{
    Init_Window();
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    const QImage before = win->screen().copy();
    const std::string text = path("notes.txt");
    FILE* f = fopen(text.c_str(), "w");
    fputs("not a picture\n", f);
    fclose(f);
    for (const std::string& p : {text, path("missing.png")}) {
        errors.clear();
        EXPECT_EQ(load_preview_texture(p.c_str()), -1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Cannot open picture!");
        EXPECT_TRUE(win->screen() == before);
    }
    EXPECT_EQ(picture_loaded, 1);
    Redraw();
    EXPECT_EQ(px(3, 22), kRed);
    EXPECT_EQ(px(258, 277), kWhite);
}

// The window shows the picture being mapped, whichever reader read it: a Sun Raster texture
// reaches it, and "Load Preview Texture" reads Sun Raster files too. The preview keeps the
// texture's picture size as it was.
TEST_F(TextureWindowTest, SunRasterPicturesReachThePreview)
{
    constexpr QRgb kGrey = 0xff808080;
    Init_Window();
    const std::string ras = path("grey.ras"), ras32 = path("grey32.ras");
    write_sun_raster(ras, 4, 4);
    write_sun_raster(ras32, 4, 2, 32);
    for (const std::string& file : {ras, ras32}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
        ASSERT_EQ(px(3, 22), kRed);
        EXPECT_EQ(TexInitPPC(file.c_str(), 2), 1);
        EXPECT_EQ(px(3, 22), kGrey);  // the extra byte of 32 bits, 0 here, does not hide it
        EXPECT_EQ(px(258, 277), kGrey);

        ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
        w = 7;
        h = 8;
        d = 9;
        EXPECT_EQ(load_preview_texture(file.c_str()), 0);
        EXPECT_EQ(px(3, 22), kGrey);
        EXPECT_EQ(px(258, 277), kGrey);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 8);
        EXPECT_EQ(d, 9);
    }
    EXPECT_TRUE(errors.empty());
}

// A picture wider than the window keeps for later sizes is shown from its own pixels at the
// size of the moment, and from the kept one after a new size.
TEST_F(TextureWindowTest, LargePicturesAreShownWholeAtEverySize)
{
    Init_Window();
    // 3000 x 1000: a red left third, then green, then blue.
    std::vector<unsigned char> pixels(size_t(3000) * 1000 * 3, 0);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 3000; ++x)
            pixels[(size_t(y) * 3000 + x) * 3 + x / 1000] = 255;
    show_preview_picture(pixels.data(), 3000, 1000, 3);
    pixels.assign(pixels.size(), 0);  // the window must not read the caller's pixels later
    EXPECT_EQ(picture_loaded, 1);
    EXPECT_EQ(px(3, 22), kRed);
    EXPECT_EQ(px(3 + 84, 22), kRed);
    EXPECT_EQ(px(3 + 86, 22), kGreen);
    EXPECT_EQ(px(3 + 255, 277), kBlue);
    texture_window_new_size(600, 300);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(px(3, 22), kRed);
    EXPECT_EQ(px(3 + 198, 22 + 299), kRed);
    EXPECT_EQ(px(3 + 201, 22), kGreen);
    EXPECT_EQ(px(3 + 599, 22 + 299), kBlue);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextureWindowTest, NewSizeShowsThePictureAtTheNewSize)
{
    Init_Window();
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    texture_window_new_size(128, 64);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(reported_geometry(), QRect(10, 10, 136, 89));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size(), QSize(128, 64));
    // The reopened window shows the picture before any redraw.
    EXPECT_EQ(px(67, 22), kBlue);
    EXPECT_EQ(px(130, 85), kWhite);
    Redraw();
    EXPECT_EQ(px(3, 22), kRed);
    EXPECT_EQ(px(66, 22), kRed);
    EXPECT_EQ(px(67, 22), kBlue);
    EXPECT_EQ(px(3, 54), kGreen);
    EXPECT_EQ(px(130, 85), kWhite);

    // Picks use the new size at once: the middle of the area is u = v = 0.5.
    make_test_object(1);
    click({3 + 64, 22 + 32});
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.5f);
}

TEST_F(TextureWindowTest, ResizedByTheWindowManagerTheDrawingAreaFollows)
{
    Init_Window();
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    make_test_object(1);
    place_selection_marks();
    // The window manager's resize, as Qt delivers it.
    auto resize_to = [](int width, int height) {
        win->resize(width, height);
        for (int i = 0; i < 100 && win->screen().size() != QSize(width, height); ++i)
            QTest::qWait(10);
        ASSERT_EQ(win->screen().size(), QSize(width, height));
    };
    resize_to(408, 225);
    EXPECT_EQ(WWIDTH, 400);
    EXPECT_EQ(WHEIGHT, 200);
    EXPECT_EQ(reported_geometry(), QRect(10, 10, 408, 225));
    // The picture fills the new area from (3, 22): its left half red over green, its right
    // half blue over white; the frame beside and under it is not picture.
    EXPECT_EQ(px(3, 22), kRed);
    EXPECT_EQ(px(3 + 199, 22 + 99), kRed);
    EXPECT_EQ(px(3 + 200, 22), kBlue);
    EXPECT_EQ(px(3, 22 + 100), kGreen);
    EXPECT_EQ(px(3 + 399, 22 + 199), kWhite);
    EXPECT_NE(px(3 + 401, 100), kBlue);
    EXPECT_NE(px(100, 22 + 201), kGreen);
    // The outline stands where the coordinates fall at the new size: (400 u + 5, 200 v + 20).
    EXPECT_EQ(wybrany_trojkat[1].x, 305);
    EXPECT_EQ(wybrany_trojkat[1].y, 70);
    EXPECT_EQ(px(305, 70), texture_window_pen(2));
    // Picks measure the new area: three quarters across, a quarter down.
    click({3 + 300, 22 + 50});
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.75f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, 0.25f);

    // Smaller again: the picture at 128 x 64.
    resize_to(136, 89);
    EXPECT_EQ(WWIDTH, 128);
    EXPECT_EQ(WHEIGHT, 64);
    EXPECT_EQ(px(66, 22), kRed);
    EXPECT_EQ(px(67, 22), kBlue);
    EXPECT_EQ(px(130, 85), kWhite);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextureWindowTest, SmallBitmapGrowsToTheAreaBeforeUse)
{
    WWIDTH = 600;
    WHEIGHT = 560;
    ASSERT_TRUE(alloc_backing_bitmap(530, 530));
    Init_Window();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GE(bitmap->width(), 600);
    EXPECT_GE(bitmap->height(), 560);
    ASSERT_EQ(load_preview_texture(picture.c_str()), 0);
    EXPECT_EQ(px(3 + 299, 22), kRed);
    EXPECT_EQ(px(3 + 300, 22), kBlue);
    EXPECT_EQ(px(3 + 599, 22 + 559), kWhite);
}

TEST_F(TextureWindowTest, WithoutWindowOrBitmapNothingIsDrawn)
{
    // No window: the poll and drawing do nothing, a picture is still taken.
    ReakcjaWin();
    Redraw();
    clear_drawing_area();
    EXPECT_EQ(load_preview_texture(picture.c_str()), 0);
    EXPECT_EQ(picture_loaded, 1);

    // No bitmap: the picture is not shown and Redraw fills.
    free_backing_bitmap();
    Init_Window();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(load_preview_texture(picture.c_str()), 0);
    EXPECT_EQ(px(3, 22), texture_window_pen(1));
    Redraw();
    EXPECT_EQ(px(5, 22), texture_window_pen(1));
    EXPECT_EQ(px(130, 100), texture_window_pen(1));
}

TEST_F(TextureWindowTest, InputBecomesMessages)
{
    Init_Window();
    QTest::keyClick(win, 'q');
    QTest::keyClick(win, Qt::Key_Shift);  // no character: no message
    WinMessage m;
    ASSERT_TRUE(win->take_message(&m));
    EXPECT_EQ(m.clas, uint32_t(IDCMP_VANILLAKEY));
    EXPECT_EQ(m.code, uint16_t('q'));
    EXPECT_FALSE(win->take_message(&m));

    // Ticks and moves wait at most once each.
    win->post_message(IDCMP_INTUITICKS, 0);
    win->post_message(IDCMP_INTUITICKS, 0);
    EXPECT_EQ(win->pending_messages(), 1u);
    while (win->take_message(&m)) {
    }

    // An active window ticks about ten times a second.
    win->activateWindow();
    QTest::qWait(50);
    if (win->isActiveWindow()) {
        QTest::qWait(350);
        ASSERT_TRUE(win->take_message(&m));
        EXPECT_EQ(m.clas, uint32_t(IDCMP_INTUITICKS));
    }
}

}  // namespace
