// What the panel shows of the program's state, whichever way the state changed: the object
// named on the command line, the Edit menu following the history, and texts an undo did not
// concern staying as they were.
#include "panel_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/app.h"
#include "panel/slider.h"
#include "panel/widgets.h"

namespace {

std::string text_of(Object* gadget)
{
    return qobject_cast<QLabel*>(gadget)->text().toStdString();
}

QAction* menu_item(const char* name)
{
    return window_of(Left)->findChild<QAction*>(name);
}

// An LWO2 file of four points, x from -1 to 2, y from 0 to 3, z from -0.5 to 5, and three
// triangles.
std::string write_sample(const std::filesystem::path& dir, const char* name)
{
    make_object({{-1, 0, 0}, {2, 1, -0.5f}, {0, 3, 1}, {1, 1, 5}}, {{{0, 1, 2}}, {{0, 2, 3}}, {{1, 2, 3}}});
    const std::string path = (dir / name).string();
    SaveLW6Object(path.c_str(), ob);
    CloseObj(ob);
    return path;
}

using PanelStateTest = PanelTest;

TEST_F(PanelStateTest, ObjectNamedOnTheCommandLineShowsItsBoundsAndTriangles)
{
    const std::string path = write_sample(dir, "start.lwo");
    open_texture_window();
    ASSERT_EQ(load_start_object(path.c_str()), 0);
    // The texture window shows the new object at once, not at the next key.
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 2u);
    EXPECT_EQ(text_of(OB_MINMAXX), "-1.00000/2.00000/3.00000");
    EXPECT_EQ(text_of(OB_MINMAXY), "0.00000/3.00000/3.00000");
    EXPECT_EQ(text_of(OB_MINMAXZ), "-0.50000/5.00000/5.50000");
    // The scale sliders go on from those points.
    SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 200);
    EXPECT_EQ(text_of(OB_MINMAXX), "-2.00000/4.00000/6.00000");
}

TEST_F(PanelStateTest, EditMenuOffersWhatTheHistoryCanDo)
{
    open_texture_window();
    QAction* undo = menu_item("MENU_UNDO");
    QAction* redo = menu_item("MENU_REDO");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    auto offers = [&](bool can_undo, bool can_redo, const char* after) {
        EXPECT_EQ(undo->isEnabled(), can_undo) << after;
        EXPECT_EQ(redo->isEnabled(), can_redo) << after;
    };
    offers(false, false, "start");

    write_sample(dir, "sample.lwo");
    answers().push_back({1, dir.string(), "sample.lwo"});
    call_hook(LOADOBJ_hook);
    offers(true, false, "load");
    undo->trigger();
    EXPECT_EQ(ob.point_count, 0u);
    offers(false, true, "undo of the load");
    redo->trigger();
    EXPECT_EQ(ob.point_count, 4u);
    offers(true, false, "redo of the load");

    // A pick in the texture window is a step the menu offers to undo at once.
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    call_hook(UNDO_hook);
    offers(true, true, "undo of Put coords");
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ReakcjaWin();
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ReakcjaWin();
    offers(true, false, "pick");
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    offers(true, true, "Ctrl+Z in the texture window");
}

TEST_F(PanelStateTest, UndoShowsWhatItPutBackAndLeavesTheOtherTextsAsTheyWere)
{
    // A text-format load shows two values on each axis; Scale X then shows three on its own.
    make_object({{-1, 0, 0}, {2, 1, -0.5f}, {0, 3, 1}}, {{{0, 1, 2}}});
    save_ascii((dir / "sample.txt").c_str(), "sample", ob);
    CloseObj(ob);
    answers().push_back({1, dir.string(), "sample.txt"});
    call_hook(LOADASC_hook);
    ASSERT_EQ(ob.point_count, 3u);
    EXPECT_EQ(text_of(OB_MINMAXX), "-1.00000/2.00000");
    SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 50);
    const std::string x = "-0.50000/1.00000/1.50000", y = "0.00000/3.00000", z = "-0.50000/1.00000";
    EXPECT_EQ(text_of(OB_MINMAXX), x);

    // Put coords and its undo and redo concern none of the texts.
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    for (Hook* step : {&UNDO_hook, &REDO_hook}) {
        call_hook(*step);
        EXPECT_EQ(text_of(OB_MINMAXX), x);
        EXPECT_EQ(text_of(OB_MINMAXY), y);
        EXPECT_EQ(text_of(OB_MINMAXZ), z);
        EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 50u);
    }

    // "Perform scale" and its undo: the points and factors put back, in three values.
    QTest::mouseClick(static_cast<QPushButton*>(OB_MAKESCALE), Qt::LeftButton);
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 100u);
    EXPECT_EQ(text_of(OB_MINMAXX), x);
    EXPECT_EQ(text_of(OB_MINMAXY), "0.00000/3.00000/3.00000");
    call_hook(UNDO_hook);
    EXPECT_FLOAT_EQ(ob.points[1].x, 2.0f);
    EXPECT_FLOAT_EQ(scalex, 0.5f);
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 50u);
    EXPECT_EQ(text_of(OB_MINMAXX), x);
    EXPECT_EQ(text_of(OB_MINMAXY), "0.00000/3.00000/3.00000");
}

TEST_F(PanelStateTest, SelectionChangedInTheTextureWindowShowsOnTheSliders)
{
    open_texture_window();
    write_sample(dir, "sample.lwo");
    answers().push_back({1, dir.string(), "sample.lwo"});
    call_hook(LOADOBJ_hook);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(win, Qt::Key_Plus);
        ReakcjaWin();
    }
    EXPECT_EQ(wyb_trojkat, 2u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 2u);
    QTest::keyClick(win, Qt::Key_3);
    ReakcjaWin();
    EXPECT_EQ(rog, 2);
    EXPECT_EQ(xget(OB_SL_CORNER, MUIA_Numeric_Value), 3u);
    // Undo of the load brings back the selection from before it: the first triangle and corner.
    call_hook(UNDO_hook);
    EXPECT_EQ(ob.point_count, 0u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 0u);
    EXPECT_EQ(xget(OB_SL_CORNER, MUIA_Numeric_Value), 1u);
}

}  // namespace
