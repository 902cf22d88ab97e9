// Undo and redo through the panel's menu and keys, the texture window and the 3D view;
// "Save changes?" on every way out; saves asking before they replace a file; messages with
// their detail.
#include "panel_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "editing/object_version.h"
#include "panel/slider.h"
#include "texwin/texture_window_widget.h"

namespace {

// The cast is not checked at run time, so the handle must really belong to a widget, as Left, the
// main panel, does here.
QWidget* window_of(Object* handle)
{
    return static_cast<QWidget*>(handle);
}

// The gadget has to be a QLabel: for another type qobject_cast gives null, and the result is used
// at once.
std::string text_of(Object* gadget)
{
    return qobject_cast<QLabel*>(gadget)->text().toStdString();
}

// A file that cannot be opened reads as an empty string, just as an empty file does. Tests that
// keep the result for a later comparison therefore first assert that it is not empty.
std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every byte of ob, for comparing it bit for bit.
struct Snapshot {
    std::string points, triangles, normals, uvs;
    // A null array becomes "-" and an array of no elements "", so the two compare as different.
    // Copying raw bytes also makes the comparison stricter than float equality: 0.0 and -0.0
    // differ.
    static std::string bytes(const void* p, size_t n) { return p ? std::string(static_cast<const char*>(p), n) : "-"; }
    // Reads the global ob at the moment of construction, so where a Snapshot is declared decides
    // which state it holds. Normals are counted by triangle, one for each, not by point.
    Snapshot()
        : points(bytes(ob.points, sizeof(Point3f) * ob.point_count)),
          triangles(bytes(ob.triangles, sizeof(MeshTriangle) * ob.triangle_count)),
          normals(bytes(ob.normals, sizeof(Point3f) * ob.triangle_count)),
          uvs(bytes(ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count))
    {
    }
    // Compares the four strings member by member. A different number of points or triangles shows
    // up as a different length, so the counts need no fields of their own.
    bool operator==(const Snapshot&) const = default;
};

// What the panel shows of the object and the selection.
struct Shown {
    std::string x, y, z;
    ULONG triangle_max, triangle, corner, scale[3];
    // Takes the values from the gadgets and not from the variables behind them. A panel that was
    // not refreshed after an undo is thus noticed even when the object itself is right.
    Shown()
        : x(text_of(OB_MINMAXX)), y(text_of(OB_MINMAXY)), z(text_of(OB_MINMAXZ)),
          triangle_max(xget(OB_SL_TRIAN, MUIA_Numeric_Max)), triangle(xget(OB_SL_TRIAN, MUIA_Numeric_Value)),
          corner(xget(OB_SL_CORNER, MUIA_Numeric_Value)),
          scale{xget(OB_SL_SCALEX, MUIA_Numeric_Value), xget(OB_SL_SCALEY, MUIA_Numeric_Value),
                xget(OB_SL_SCALEZ, MUIA_Numeric_Value)}
    {
    }
    bool operator==(const Shown&) const = default;
};

// GoogleTest prints both sides through this operator when an EXPECT_EQ on Shown fails; it finds it
// because it stands in the same namespace as the type.
std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << s.x << " | " << s.y << " | " << s.z << " | triangle " << s.triangle << " of " << s.triangle_max
              << " corner " << s.corner << " scale " << s.scale[0] << " " << s.scale[1] << " " << s.scale[2];
}

// Fixture for the tests below. The file requester and the "Save changes?" box are answered from
// queues, answers() and save_answers(), so a test queues its reply before it triggers the command
// that asks.
class EditCommandsTest : public PanelTest {
protected:
    // Writes an LWO2 object of `triangles` triangles in a row and loads it with "_Load Object".
    void load_strip(const char* name, uint32_t triangles, float width = 1.0f)
    {
        MeshObject strip;
        // Neighbouring triangles share two points, so a strip needs two points more than it has
        // triangles: 6 triangles use 8 points.
        strip.point_count = triangles + 2;
        strip.points = static_cast<Point3f*>(calloc(strip.point_count, sizeof(Point3f)));
        // x grows by width for each point, y alternates between 0 and 2, and z runs through 0,
        // 0.25 and 0.5. No three points in a row lie on one line, so no triangle is flat.
        for (uint32_t j = 0; j < strip.point_count; ++j)
            strip.points[j] = {width * static_cast<float>(j), static_cast<float>(j % 2) * 2.0f,
                               0.25f * static_cast<float>(j % 3)};
        strip.triangle_count = triangles;
        strip.triangles = static_cast<MeshTriangle*>(calloc(triangles, sizeof(MeshTriangle)));
        strip.triangle_uvs = static_cast<TriangleUV*>(calloc(triangles, sizeof(TriangleUV)));
        for (uint32_t t = 0; t < triangles; ++t) {
            // Point indices count from 0: triangle 3 uses points 3, 4 and 5.
            strip.triangles[t] = {{int32_t(t), int32_t(t + 1), int32_t(t + 2)}};
            // u is 0, 0.1 and 0.2 at the three corners and v is 0.05 * (t % 7), so triangle 2 has
            // v = 0.1 and triangle 7 has the same coordinates as triangle 0.
            for (int k = 0; k < 3; ++k)
                strip.triangle_uvs[t].corner[k] = {0.1f * static_cast<float>(k), 0.05f * static_cast<float>(t % 7)};
        }
        // The content is LWO2 whatever extension the name has, and a folder within the name must
        // exist already.
        SaveLW6Object((dir / name).c_str(), strip);
        CloseObj(strip);
        // The 1 stands for a confirmed requester, where a 0 cancels it. If the current object has
        // unsaved changes, the hook asks about them too, which adds to save_questions().
        answers().push_back({1, dir.string(), name});
        call_hook(LOADOBJ_hook);
        // Messages of the load are dropped, so a test that counts messages afterwards counts from
        // zero.
        messages().clear();
        // A failed ASSERT leaves only this helper; the calling test runs on and reports its own
        // failures after it.
        ASSERT_EQ(ob.triangle_count, triangles);
    }

    // A press and release in the texture window at p, with the polls that take them.
    static void pick_at(QPoint p)
    {
        // The mouse events only arrive at the widget; it is ReakcjaWin() that acts on them, so a
        // poll has to follow the press and another the release.
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, p);
        ReakcjaWin();
        ReakcjaWin();  // the held button repeats the pick
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, p);
        ReakcjaWin();
    }

    // Titles are compared exactly, mnemonic marks included. The result is null when no menu has
    // the title.
    static QMenu* menu(const char* title)
    {
        for (QAction* a : window_of(Left)->findChild<QMenuBar*>()->actions())
            if (a->menu() && a->menu()->title() == title)
                return a->menu();
        return nullptr;
    }
    // Looks the action up by its object name, not its text, and gives null when there is none.
    static QAction* item(const char* name) { return window_of(Left)->findChild<QAction*>(name); }
};

TEST_F(EditCommandsTest, EditMenuAndProjectCommandsCarryTheirKeys)
{
    QMenu* edit = menu("Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->actions().size(), 2);
    EXPECT_EQ(edit->actions()[0]->text(), "Undo");
    EXPECT_EQ(edit->actions()[1]->text(), "Redo");
    EXPECT_EQ(edit->actions()[0]->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    // The order counts in this comparison: the first key of the list is the one that
    // QAction::shortcut() returns.
    EXPECT_EQ(edit->actions()[1]->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    QMenu* project = menu("Project");
    ASSERT_NE(project, nullptr);
    struct Case {
        const char* name;
        const char* text;
        const char* keys;
    } cases[] = {{"MENU_LOADOBJ", "Load Object", "Ctrl+O"},
                 {"MENU_SAVELW6", "Save LW6 Object", "Ctrl+S"},
                 {"MENU_QUIT", "Quit", "Ctrl+Q"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = item(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(project->actions().contains(a));
        EXPECT_EQ(a->text(), c.text);
        EXPECT_EQ(a->shortcut(), QKeySequence(c.keys));
    }
    EXPECT_EQ(project->actions()[0]->text(), "About");
}

TEST_F(EditCommandsTest, PanelKeysUndoAndRedo)
{
    load_strip("strip.lwo", 6);
    const Snapshot loaded;
    static_cast<QComboBox*>(OB_SELECTTEXTURE)->setCurrentIndex(0);
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    const Snapshot projected;
    // Without a real difference between the two states the comparisons below would pass even if
    // undo did nothing.
    ASSERT_FALSE(projected == loaded);

    QWidget* panel = window_of(Left);
    panel->show();
    // Qt matches shortcuts against the active window, so the key clicks would reach no menu action
    // before the panel is active.
    QApplication::setActiveWindow(panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Snapshot() == loaded) << "Ctrl+Z";
    QTest::keyClick(panel, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Snapshot() == projected) << "Ctrl+Y";
    // Undone once more, so that Ctrl+Shift+Z has a step to redo.
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Snapshot() == projected) << "Ctrl+Shift+Z";
    // The menu items do the same.
    item("MENU_UNDO")->trigger();
    EXPECT_TRUE(Snapshot() == loaded);
    item("MENU_REDO")->trigger();
    EXPECT_TRUE(Snapshot() == projected);
}

TEST_F(EditCommandsTest, UndoAndRedoBringBackTheObjectAndWhatThePanelShows)
{
    open_texture_window();
    // Each case makes one kind of edit as a user would. The loop then runs the same check on it:
    // record, edit, move the selection, undo, redo.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool changes = true;  // a load gives an object as its file holds it
    } cases[] = {
        {"pick", [] { pick_at(QPoint(131, 150)); }},
        {"Put coords", [] {
             static_cast<QComboBox*>(OB_SELECTTEXTURE)->setCurrentIndex(3);
             QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
         }},
        {"Perform scale", [] { QTest::mouseClick(static_cast<QPushButton*>(OB_MAKESCALE), Qt::LeftButton); }},
        {"load", [this] { load_strip("other.lwo", 3, 4.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh load gives each case the same unchanged start, whatever the case before it left
        // behind.
        load_strip("strip.lwo", 6);
        // The selection at the edit: triangle 4, corner 2; the scale sliders off 100.
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 4);
        SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 2);
        SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 150);
        SetAttrs(OB_SL_SCALEY, MUIA_Numeric_Value, 50);
        SetAttrs(OB_SL_SCALEZ, MUIA_Numeric_Value, 200);
        // Taken after the sliders are set, as the undo has to bring back the selection and the
        // scales as well as the object.
        const Snapshot before;
        const Shown shown_before;
        // Moving the sliders alone is no change to the object.
        EXPECT_FALSE(edit_history.changed());
        c.edit();
        const Snapshot after;
        const Shown shown_after;
        ASSERT_FALSE(after == before);
        // The load does replace the object, yet nothing is unsaved after it, so this case expects
        // false while the others expect true.
        EXPECT_EQ(edit_history.changed(), c.changes);

        // The selection moves on before the undo; the undo brings the edit's back.
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 0);
        SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 3);
        scribble();
        // Kept to show that undo moves the version forward. Returning to the old number along with
        // the old bytes would not do, as the number has to differ from the last one for things to
        // be made again.
        const uint64_t version = object_version;
        call_hook(UNDO_hook);
        EXPECT_GT(object_version, version) << "what is made from the object is made again";
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(Shown(), shown_before);
        EXPECT_EQ(wyb_trojkat, 4u);
        // The corner slider counts from 1 and rog from 0, so slider value 2 is rog 1.
        EXPECT_EQ(rog, 1);
        // The scale sliders are in percent: 150 gives a factor of 1.5, 50 gives 0.5 and 200 gives
        // 2.
        EXPECT_FLOAT_EQ(scalex, 1.5f);
        EXPECT_FLOAT_EQ(scaley, 0.5f);
        EXPECT_FLOAT_EQ(scalez, 2.0f);
        EXPECT_TRUE(redrawn());
        // The marks are placed from the coordinates put back.
        const TriangleUV& uv = ob.triangle_uvs[wyb_trojkat];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(wybrany_trojkat[k].x, mark_from_uv(uv.corner[k].u, uv.corner[k].v, WWIDTH, WHEIGHT).x);
        EXPECT_FALSE(edit_history.changed()) << "back as loaded";

        call_hook(REDO_hook);
        EXPECT_TRUE(Snapshot() == after);
        // Redo brings back the selection as it stood right after the edit, not the triangle 0 and
        // corner 3 chosen before the undo.
        EXPECT_EQ(Shown(), shown_after);
        EXPECT_EQ(edit_history.changed(), c.changes);
        SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 100);
        SetAttrs(OB_SL_SCALEY, MUIA_Numeric_Value, 100);
        SetAttrs(OB_SL_SCALEZ, MUIA_Numeric_Value, 100);
    }
}

TEST_F(EditCommandsTest, OneStepPerPressInTheTextureWindowAndItsKeysUndo)
{
    load_strip("strip.lwo", 2);
    open_texture_window();
    const Snapshot loaded;
    // A press held over several polls, the pointer moving, then the release: one step.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ReakcjaWin();
    // Eight moves, x from 100 to 135, with two polls each. With the poll after the press and the
    // one after the release that makes 18 polls, each of which could wrongly add a step.
    for (int x = 100; x < 140; x += 5) {
        QTest::mouseMove(win, QPoint(x, 120));
        ReakcjaWin();
        ReakcjaWin();
    }
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
    ReakcjaWin();
    EXPECT_EQ(edit_history.steps(), 2u);  // the load and the pick
    const Snapshot picked;
    ASSERT_FALSE(picked == loaded);

    // The keys of this window are handled by the poll as well, so a ReakcjaWin() follows each key
    // click before the object is compared.
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_TRUE(Snapshot() == loaded);
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ReakcjaWin();
    EXPECT_TRUE(Snapshot() == picked);
    QTest::keyClick(win, Qt::Key_Z, Qt::ControlModifier);
    ReakcjaWin();
    QTest::keyClick(win, Qt::Key_Y, Qt::ControlModifier);
    ReakcjaWin();
    EXPECT_TRUE(Snapshot() == picked);
}

TEST_F(EditCommandsTest, ViewKeysUndoRedoAndAskBeforeTheEnd)
{
    load_strip("strip.lwo", 2);
    const Snapshot loaded;
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    const Snapshot projected;
    // A control key arrives as the letter's place in the alphabet: Z is 26 and Y is 25.
    keys(26, 0, 0);  // Ctrl+Z
    EXPECT_TRUE(Snapshot() == loaded);
    keys(25, 0, 0);  // Ctrl+Y
    EXPECT_TRUE(Snapshot() == projected);

    // The redo has left the projection in place, so there is an unsaved change and Escape has to
    // ask. Both cancelled questions keep the object changed for the next attempt.
    save_answers().push_back(SaveChangesAnswer::Cancel);
    keys(27, 0, 0);  // Escape
    EXPECT_EQ(save_questions(), 1);
    EXPECT_EQ(QUIT, 0);
    save_answers().push_back(SaveChangesAnswer::Cancel);
    view_quit_request();  // the window manager's close request on the 3D window
    EXPECT_EQ(save_questions(), 2);
    EXPECT_EQ(QUIT, 0);
    save_answers().push_back(SaveChangesAnswer::Discard);
    keys(27, 0, 0);
    EXPECT_EQ(QUIT, 1);
}

TEST_F(EditCommandsTest, EveryWayOutAsksOnlyWhenTheObjectChanged)
{
    load_strip("strip.lwo", 4);
    // One entry for each way to leave the program; the loop puts all of them through the same two
    // halves, first with an unchanged object and then with a changed one.
    struct Way {
        const char* what;
        std::function<void()> out;
    } ways[] = {
        {"close request on the main panel", [] { window_of(Left)->close(); }},
        {"Quit", [] { item("MENU_QUIT")->trigger(); }},
        {"Escape in the 3D view", [] { keys(27, 0, 0); }},
        {"close request on the 3D window", [] { view_quit_request(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // Unchanged: out at once, nothing asked.
        QUIT = 0;
        save_questions() = 0;
        w.out();
        EXPECT_EQ(save_questions(), 0);
        EXPECT_EQ(QUIT, 1);

        // Changed: Cancel stays, Discard goes.
        QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
        ASSERT_TRUE(edit_history.changed());
        QUIT = 0;
        // Assigning replaces the whole queue, so no answer left from an earlier step can be used
        // here.
        save_answers() = {SaveChangesAnswer::Cancel};
        w.out();
        EXPECT_EQ(save_questions(), 1);
        EXPECT_EQ(QUIT, 0);
        save_answers() = {SaveChangesAnswer::Discard};
        w.out();
        EXPECT_EQ(QUIT, 1);
        // Takes the projection back, since the next way's first half expects an object without
        // changes. It also shows that Discard leaves the object and its history usable.
        call_hook(UNDO_hook);
        EXPECT_FALSE(edit_history.changed());
    }
}

TEST_F(EditCommandsTest, SaveAnswerUsesTheLastSaveOrAsksForAName)
{
    load_strip("strip.lwo", 4);
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    const Snapshot projected;

    // No save yet: "Save" asks for a name as "S_ave LW6 Object"; cancelling it stays.
    requester_calls().clear();
    save_answers() = {SaveChangesAnswer::Save};
    call_hook(CLOSEALL_hook);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(requester_calls().size(), 1u);
    EXPECT_EQ(requester_calls()[0].title, "Save LW6 Object");
    EXPECT_EQ(QUIT, 0);
    EXPECT_TRUE(edit_history.changed());

    // Given a name, it saves there and goes.
    save_answers() = {SaveChangesAnswer::Save};
    answers().push_back({1, dir.string(), "asked.lwo"});
    call_hook(CLOSEALL_hook);
    EXPECT_EQ(QUIT, 1);
    EXPECT_FALSE(edit_history.changed());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "File saved properly!");
    // Read back from the disk, so that the file's content is checked and not just the success
    // message.
    MeshObject back;
    ASSERT_EQ(LoadLW6Obj(back, (dir / "asked.lwo").c_str()), 0);
    EXPECT_EQ(std::memcmp(back.triangle_uvs, ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count), 0);
    CloseObj(back);

    // After a save in another format, "Save" writes that format to that name without asking.
    answers().push_back({1, dir.string(), "saved.mbj"});
    call_hook(SAVEMBJ_hook);
    // Undoing after the save makes the object differ from what was saved, so leaving asks again.
    call_hook(UNDO_hook);
    QUIT = 0;
    requester_calls().clear();
    save_answers() = {SaveChangesAnswer::Save};
    call_hook(CLOSEALL_hook);
    EXPECT_TRUE(requester_calls().empty());
    EXPECT_EQ(QUIT, 1);
    // The first save wrote the projected coordinates, and ob now holds those from before the
    // projection. The two match only if the answer "Save" wrote the file a second time.
    ASSERT_EQ(LoadMOBJObject((dir / "saved.mbj").c_str(), back), 0);
    EXPECT_EQ(std::memcmp(back.triangle_uvs, ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count), 0);
    CloseObj(back);

    // A save that fails keeps the program: "Save" into a folder that went away.
    std::filesystem::remove_all(dir / "gone");
    // The folder has to exist for the first save, which makes it the place of the last save. The
    // redo then makes a change, and only after that is the folder removed, so the next "Save"
    // fails.
    std::filesystem::create_directories(dir / "gone");
    answers().push_back({1, (dir / "gone").string(), "x.mbj"});
    call_hook(SAVEMBJ_hook);
    call_hook(REDO_hook);
    std::filesystem::remove_all(dir / "gone");
    QUIT = 0;
    messages().clear();
    save_answers() = {SaveChangesAnswer::Save};
    call_hook(CLOSEALL_hook);
    EXPECT_EQ(QUIT, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Cannot write file!");
    // A failed save must not mark the object as saved, or the next way out would lose the edit
    // without asking.
    EXPECT_TRUE(edit_history.changed());
}

TEST_F(EditCommandsTest, LoadingAnotherObjectAsksFirst)
{
    load_strip("strip.lwo", 4);
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    const Snapshot projected;
    requester_calls().clear();
    save_answers() = {SaveChangesAnswer::Cancel};
    call_hook(LOADOBJ_hook);
    EXPECT_TRUE(requester_calls().empty()) << "cancelled before the requester";
    EXPECT_TRUE(Snapshot() == projected);
    // Loading a text object is a separate command and has to put the same question.
    save_answers() = {SaveChangesAnswer::Cancel};
    call_hook(LOADASC_hook);
    EXPECT_TRUE(requester_calls().empty());

    // Discarded, the load goes on; undo still brings the edited object back.
    load_strip("other.lwo", 2);
    // Two cancelled loads and this one. No answer was queued for the third question, and the load
    // still goes on.
    EXPECT_EQ(save_questions(), 3);
    call_hook(UNDO_hook);
    EXPECT_TRUE(Snapshot() == projected);
    // The slider's maximum is the last index, so the strip of 4 triangles gives 3.
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 3u);
}

TEST_F(EditCommandsTest, CtrlSSavesToTheLastLw6NameOrAsks)
{
    load_strip("strip.lwo", 3);
    requester_calls().clear();
    answers().push_back({1, dir.string(), "first.lwo"});
    item("MENU_SAVELW6")->trigger();
    ASSERT_EQ(requester_calls().size(), 1u);
    EXPECT_EQ(requester_calls()[0].title, "Save LW6 Object");
    const std::string first = file_bytes(dir / "first.lwo");
    ASSERT_FALSE(first.empty());

    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    EXPECT_TRUE(edit_history.changed());
    item("MENU_SAVELW6")->trigger();
    // The list was not cleared after the first save, so a count of 1 means that no requester was
    // added.
    EXPECT_EQ(requester_calls().size(), 1u) << "the second save asks for nothing";
    // The bytes differ because the projection changed the coordinates, which shows that the same
    // file was written again.
    EXPECT_NE(file_bytes(dir / "first.lwo"), first);
    EXPECT_FALSE(edit_history.changed());
}

// The name a save wrote belongs to the object it saved: after another object is loaded,
// neither Ctrl+S nor "Save changes?" -> Save writes that file; they ask, offering the loaded
// file's name with the LWO2 extension in its folder.
TEST_F(EditCommandsTest, ALoadForgetsTheSaveNamesOfTheObjectBefore)
{
    // Each pass saves one object, loads and edits another, and then saves in its own way: by
    // Ctrl+S, or by the answer in the box.
    for (const bool by_quit_box : {false, true}) {
        SCOPED_TRACE(by_quit_box ? "Save changes? -> Save" : "Ctrl+S");
        load_strip("cube.lwo", 2);
        // The attribute value is an integer that carries a pointer to the text; a string literal
        // stays valid however long the gadget might use it.
        SetAttrs(OB_SAVENAME, MUIA_String_Contents, reinterpret_cast<ULONG>("cube"));
        // The LWO2 save by Ctrl+S, the text save before the quit box.
        answers().push_back({1, dir.string(), by_quit_box ? "cube.ascii" : "s1.lwo"});
        call_hook(by_quit_box ? SAVEASC_hook : SAVELW6_hook);
        const auto saved = dir / (by_quit_box ? "cube.ascii" : "s1.lwo");
        const std::string before = file_bytes(saved);
        ASSERT_FALSE(before.empty());

        // Must come before the load, which writes its file into this folder. On the second pass
        // the folder is already there, which create_directory accepts without an error.
        std::filesystem::create_directory(dir / "other");
        load_strip("other/spider.obj", 5);
        static_cast<QComboBox*>(OB_SELECTTEXTURE)->setCurrentIndex(0);
        QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);  // an edit
        requester_calls().clear();
        answers().push_back({0, "", ""});  // the requester is cancelled
        if (by_quit_box) {
            save_answers().push_back(SaveChangesAnswer::Save);
            // Cancelling the requester means that nothing was saved, so the changes may not be
            // given up.
            EXPECT_FALSE(may_lose_changes());
        } else {
            call_hook(SAVELW6LAST_hook);
        }
        ASSERT_EQ(requester_calls().size(), 1u);
        EXPECT_EQ(requester_calls()[0].title, "Save LW6 Object");
        EXPECT_EQ(requester_calls()[0].initial_drawer, (dir / "other").string());
        // The loaded file was spider.obj, and only its extension is replaced. A result built from
        // the save name "cube" would show that a name of the object before had survived.
        EXPECT_EQ(requester_calls()[0].offered_name, "spider.lwo");
        EXPECT_EQ(file_bytes(saved), before);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(EditCommandsTest, RealBoxAsksSaveDiscardOrCancel)
{
    // Without an asker the real message box appears instead of the queued answers.
    set_save_changes_asker(nullptr);
    load_strip("strip.lwo", 2);
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    struct Case {
        const char* button;
        bool goes;
    } cases[] = {{"Cancel", false}, {"Discard", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Shows that the box really opened; otherwise the expectations inside the callback would
        // be skipped unnoticed.
        bool seen = false;
        // Has to be set up before may_lose_changes(), which does not return until the modal box
        // has been answered.
        answer_modal<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->windowTitle(), "Polyskin");
            EXPECT_EQ(box->text(), "Save changes?");
            QStringList labels;
            for (QAbstractButton* b : box->buttons())
                labels << b->text().remove('&');
            // The order of the buttons follows the platform's style, so the labels are sorted
            // before they are compared.
            labels.sort();
            // "Show Details..." opens the detail that names what Save writes.
            labels.removeAll(QStringLiteral("Show Details..."));
            EXPECT_EQ(labels, (QStringList{"Cancel", "Discard", "Save"}));
            EXPECT_EQ(box->detailedText(), "Save writes a new file: it asks for its name.");
            EXPECT_EQ(box->defaultButton()->text().remove('&'), "Save");
            // The button is found by its object name, which here equals its label without the
            // mnemonic mark.
            QTest::mouseClick(box->findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(may_lose_changes(), c.goes);
        EXPECT_TRUE(seen);
    }
    // Escape is Cancel.
    answer_modal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(may_lose_changes());
}

TEST_F(EditCommandsTest, SaveOverAnExistingFileAsksAndRefusedLeavesItUntouched)
{
    load_strip("strip.lwo", 3);
    set_file_requester(nullptr);  // Qt's own dialog from here on
    const auto target = dir / "keep.lwo";
    std::ofstream(target, std::ios::binary) << "the user's own file";
    strcpy(dir_object, dir.c_str());
    int questions = 0;
    // Runs one save through two nested dialogs: the outer callback fills in the file dialog, the
    // inner one answers the question about replacing the file. Both run while the hook at the end
    // is still waiting.
    auto save_to_target = [&](QMessageBox::StandardButton reply) {
        answer_modal<QFileDialog>([&, reply](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(target.string()));
            // The dialog asks whether to replace the file, in a box of its own.
            answer_modal<QMessageBox>([&, reply, dialog](QMessageBox* box) {
                ++questions;
                EXPECT_TRUE(box->text().contains("keep.lwo")) << box->text().toStdString();
                box->button(reply)->click();
                // After "No" the file dialog stays open and the hook would never return. The zero
                // timer rejects the dialog only once the box's click has been dealt with.
                if (reply == QMessageBox::No)
                    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        call_hook(SAVELW6_hook);
    };

    save_to_target(QMessageBox::No);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(file_bytes(target), "the user's own file");
    EXPECT_TRUE(messages().empty());

    save_to_target(QMessageBox::Yes);
    // The counter runs over both saves: one question from the refused one and one from this.
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "File saved properly!");
    EXPECT_NE(file_bytes(target), "the user's own file");
}

// A detail sink that keeps what it was given.
std::vector<std::pair<std::string, std::string>>& detailed()
{
    // The sink is a plain function and cannot capture anything, so the record lives in a static
    // that the sink and the test both reach.
    static std::vector<std::pair<std::string, std::string>> all;
    return all;
}

// Copies both texts into strings, so the record does not depend on how long the caller keeps them.
void record_detailed(const char* text, const char* detail)
{
    detailed().push_back({text, detail});
}

TEST_F(EditCommandsTest, FailedSavesAndLoadsGiveThePathAndTheReason)
{
    load_strip("strip.lwo", 2);
    detailed().clear();
    set_error_detail_sink(record_detailed);
    struct Case {
        const char* what;
        Hook* command;
        std::string folder, file;
        const char* text;
        const char* reason;
    } cases[] = {
        {"save into a missing folder", &SAVELW6_hook, (dir / "missing").string(), "x.lwo", "Cannot write file!",
         "No such file or directory"},
        {"MOBJ save into a missing folder", &SAVEMBJ_hook, (dir / "missing").string(), "x.mbj", "Cannot write file!",
         "No such file or directory"},
        {"load of a missing file", &LOADOBJ_hook, dir.string(), "absent.lwo", "Format do not reconized!\n",
         "No such file or directory"},
        {"load of a text file", &LOADOBJ_hook, dir.string(), "notes.txt", "Format do not reconized!\n",
         "not an LWOB, LWO2, LWO3 or MOBJ object"},
    };
    // This file exists and can be read, so its case fails because of the content, while the other
    // three fail on a missing path.
    std::ofstream(dir / "notes.txt") << "hello";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        detailed().clear();
        answers().push_back({1, c.folder, c.file});
        call_hook(*c.command);
        // Each failure reports exactly once; the entry is read only when it is there.
        ASSERT_EQ(detailed().size(), 1u);
        EXPECT_EQ(detailed()[0].first, c.text);
        const std::string& detail = detailed()[0].second;
        EXPECT_NE(detail.find(c.folder + "/" + c.file), std::string::npos) << detail;
        EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
    }
    set_error_detail_sink(nullptr);
}

TEST_F(EditCommandsTest, TriangleSliderAndSelectionStayOneValue)
{
    load_strip("twelve.lwo", 12);
    // An object without triangles: the slider keeps its range but not a value past the object.
    make_object({{0, 0, 0}, {1, 0, 0}}, {});
    // The slider still has the range of the twelve triangles, so 7 is a value it could take. The
    // object has no triangle 7, and both the slider and the selection must end at 0.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 7);
    EXPECT_EQ(wyb_trojkat, 0u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 0u);
    load_strip("twelve.lwo", 12);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), wyb_trojkat);

    // A load of fewer triangles brings both down together; picks go to the triangle shown.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 9);
    EXPECT_EQ(wyb_trojkat, 9u);
    load_strip("five.lwo", 5);
    // Triangle 9 does not exist among five, so the selection goes to the last one, index 4, and
    // not back to 0.
    EXPECT_EQ(wyb_trojkat, 4u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 4u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 4u);
    // And undo of that load gives the twelve back with the selection as it was.
    call_hook(UNDO_hook);
    EXPECT_EQ(ob.triangle_count, 12u);
    EXPECT_EQ(wyb_trojkat, 9u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 9u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 11u);
}

}  // namespace
