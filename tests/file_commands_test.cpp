// The file requester and the file commands, with the requester and message box scripted.
#include "panel_support.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <fstream>
#include <sstream>

#include "panel/slider.h"

#include <QApplication>
#include <QCursor>
#include "shared_cases.h"

// Each accepted answer leaves its drawer in dir_object, so the cases run as a chain: the drawer
// chosen in one case must be where the requester opens in the next. Only the first case opens at
// "/start".
TEST_F(PanelTest, RequesterJoinsDrawerAndFileAndMovesTheDrawer)
{
    strcpy(dir_object, "/start");
    for (const JoinCase& c : kJoinCases) {
        SCOPED_TRACE(c.joined);
        // A scripted answer is the requester's result, then the drawer, then the file. Result 1
        // means a choice was made; the next test uses 0 for cancelled and -1 for a requester that
        // could not be opened.
        answers().push_back({1, c.drawer, c.file});
        // Copied before the call, because asl_req overwrites dir_object with the chosen drawer and
        // the requester's starting point could no longer be compared.
        const std::string before = dir_object;
        // On success asl_req returns its destination buffer, so this compares pointers; the text
        // in the buffer is checked on the next line.
        EXPECT_EQ(asl_req("Load object", nazwa, dir_object, 0), nazwa);
        EXPECT_STREQ(nazwa, c.joined);
        EXPECT_STREQ(dir_object, c.drawer);
        EXPECT_EQ(requester_calls().back().initial_drawer, before);
        EXPECT_EQ(requester_calls().back().title, "Load object");
        EXPECT_FALSE(requester_calls().back().drawers_only);
    }

    // Drawers only: the destination receives the drawer alone.
    answers().push_back({1, "/chosen/drawer", ""});
    // Here dir_object is the destination and dir_preview the drawer buffer. With no file to join,
    // both end up with the same path.
    EXPECT_EQ(asl_req("Select default object dir", dir_object, dir_preview, 1), dir_object);
    EXPECT_STREQ(dir_object, "/chosen/drawer");
    EXPECT_STREQ(dir_preview, "/chosen/drawer");
    EXPECT_TRUE(requester_calls().back().drawers_only);
    EXPECT_TRUE(messages().empty());
}

// A null return has to mean that neither the destination nor the drawer was touched, so the
// lengths must be checked before anything is copied. Cancelling is silent, while the other
// failures each show one message.
TEST_F(PanelTest, RequesterCancelledOrUnavailableOrTooLongChangesNoBuffer)
{
    strcpy(nazwa, "/old/file");
    strcpy(dir_object, "/old");
    // The slash and 299 letters make 300 characters, one more than the longest drawer accepted at
    // the end of this test. The short file name "x" keeps the joined path well under its own
    // limit, so the drawer alone causes the refusal.
    const std::string long_drawer = "/" + std::string(299, 'd');
    // "/old" + "/" + 495 characters is 500 characters: one too many.
    const std::string long_name(495, 'f');
    struct Case {
        RequesterAnswer answer;
        const char* message;
    } cases[] = {
        {{0, "/new", "x"}, nullptr},
        {{-1, "/new", "x"}, "Nie udało sie otworzyc requestera!"},
        {{1, long_drawer, "x"}, "Path too long!"},
        {{1, "/old", long_name}, "Path too long!"},
    };
    // The buffers are not set again between cases: since no case may change them, "/old/file" and
    // "/old" must survive all four in a row.
    for (const Case& c : cases) {
        messages().clear();
        answers().push_back(c.answer);
        EXPECT_EQ(asl_req("Load object", nazwa, dir_object, 0), nullptr);
        EXPECT_STREQ(nazwa, "/old/file");
        EXPECT_STREQ(dir_object, "/old");
        if (c.message) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0], c.message);
        } else {
            EXPECT_TRUE(messages().empty());
        }
    }
    // The longest that fits: 299 bytes of drawer, 499 of joined path.
    const std::string drawer = "/" + std::string(298, 'd');
    // 299 characters of drawer, one slash and 499 - 300 = 199 letters of name give exactly 499, so
    // both limits are reached at once and the answer must still be accepted.
    answers().push_back({1, drawer, std::string(499 - 300, 'f')});
    EXPECT_EQ(asl_req("Load object", nazwa, dir_object, 0), nazwa);
    EXPECT_EQ(strlen(nazwa), 499u);
    EXPECT_EQ(dir_object, drawer);
}

// The real requester: Qt's own dialog with the title, the drawer and the mode asked for.
TEST_F(PanelTest, QtRequesterTakesATypedPath)
{
    // A null requester takes the scripted one out of the way, so asl_req opens Qt's own file
    // dialog.
    set_file_requester(nullptr);
    std::filesystem::create_directories(dir / "objects");
    std::filesystem::create_directories(dir / "other");
    strcpy(dir_object, (dir / "objects").c_str());
    // The typed path is absolute and lies outside the drawer the dialog opens in. This shows that
    // the new drawer comes from the chosen path, not from the starting directory. The file does
    // not exist, which AnyFile mode permits.
    const std::string typed = (dir / "other" / "model.lwo").string();
    bool seen = false;
    // The answer must be arranged before asl_req is called, because the dialog is modal and the
    // call returns only once it is closed. The seen flag proves that the checks inside the lambda
    // really ran.
    answer_modal<QFileDialog>([&](QFileDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Save LW6 Object");
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), (dir / "objects").string());
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        // "fileNameEdit" is the object name Qt gives the line edit in its own dialog. A native
        // dialog has no such child, which is why the DontUseNativeDialog option matters here.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(typed));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(asl_req("Save LW6 Object", nazwa, dir_object, 0), nazwa);
    EXPECT_TRUE(seen);
    EXPECT_EQ(nazwa, typed);
    EXPECT_EQ(dir_object, (dir / "other").string());

    // Drawers only, cancelled.
    seen = false;
    // Rejecting the dialog has to give null and leave dir_object, which is the destination this
    // time, at the drawer set by the first half.
    answer_modal<QFileDialog>([&](QFileDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        dialog->reject();
    });
    EXPECT_EQ(asl_req("Select default object dir", dir_object, dir_preview, 1), nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(dir_object, (dir / "other").string());
}

// The three drawers have different names, so a command that opens in the wrong one is noticed.
// Both drawer commands start from dir_preview, not from the directory they are about to set.
TEST_F(PanelTest, EachCommandAsksWithItsTitleAndDrawer)
{
    // The save commands refuse to open a requester while no object is loaded, so one triangle has
    // to be there first.
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    strcpy(dir_object, "/objects");
    strcpy(dir_texture, "/textures");
    strcpy(dir_preview, "/preview");
    struct Case {
        Hook* hook;
        const char* title;
        const char* drawer;
        bool drawers_only;
    } cases[] = {
        {&LOADOBJ_hook, "Load object", "/objects", false},
        {&LOADASC_hook, "Load object", "/objects", false},
        {&LOADTXT_hook, "Load Texture", "/textures", false},
        {&LOADTEK_hook, "Load texture to preview", "/textures", false},
        {&SAVELW6_hook, "Save LW6 Object", "/objects", false},
        {&SAVEMBJ_hook, "Save MBJ Object", "/objects", false},
        {&SAVECPP_hook, "Save C++ Object", "/objects", false},
        {&SAVEASC_hook, "Save ASCII Object", "/objects", false},
        {&EXPORTOBJ_hook, "Export Object", "/objects", false},
        {&DIR_OBJECTGET_hook, "Select default object dir", "/preview", true},
        {&DIR_TEXTUREGET_hook, "Select default texture dir", "/preview", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // No answer is queued, which the scripted requester treats as a cancel. The drawers
        // therefore keep their values and the table holds for each case without setting them
        // again.
        requester_calls().clear();
        // Cancelled: nothing is loaded, saved or moved.
        call_hook(*c.hook);
        ASSERT_EQ(requester_calls().size(), 1u);
        EXPECT_EQ(requester_calls()[0].title, c.title);
        EXPECT_EQ(requester_calls()[0].initial_drawer, c.drawer);
        EXPECT_EQ(requester_calls()[0].drawers_only, c.drawers_only);
        EXPECT_EQ(ob.point_count, 3u);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_STREQ(dir_object, "/objects");
}

// Gives the same junk file to both object loaders. A refused file must leave the points, the
// slider, the bounds text and the undo history alone.
TEST_F(PanelTest, FileNoReaderAcceptsLeavesThePanelAsItWas)
{
    std::ofstream(dir / "junk.lwo") << "this is no object";
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}},
                {{{0, 1, 2}}, {{1, 3, 2}}, {{1, 4, 3}}, {{0, 4, 1}}, {{0, 3, 4}}});
    // The slider counts triangles from 0, so five triangles give a maximum of 4.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 4);
    // "kept" is a text no loader would produce, so any refresh of the bounds would replace it and
    // be seen.
    strcpy(minmaxx, "kept");
    SetAttrs(OB_MINMAXX, MUIA_Floattext_Text, reinterpret_cast<ULONG>(minmaxx));
    const std::vector<Point3f> points(ob.points, ob.points + ob.point_count);
    // The counts are compared first, so memcmp runs only when the object still has as many points
    // as the copy and cannot read past either array.
    auto object_kept = [&] {
        return ob.point_count == points.size() && ob.triangle_count == 5 &&
               std::memcmp(ob.points, points.data(), sizeof(Point3f) * points.size()) == 0;
    };
    answers().push_back({1, dir.string(), "junk.lwo"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADOBJ), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Format do not reconized!\n");
    // The readers work on a record of their own: the object stays as it was.
    EXPECT_TRUE(object_kept());
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 4u);
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "kept");
    // The requester fills nazwa before any reader opens the file, so the chosen path stays there
    // even though the load is refused.
    EXPECT_EQ(nazwa, (dir / "junk.lwo").string());
    EXPECT_FALSE(edit_history.can_undo());

    // The text reader refuses it too: its own message reaches the user, nothing half loaded.
    messages().clear();
    answers().push_back({1, dir.string(), "junk.lwo"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADASC), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "This is not ascii file format supported!\n");
    EXPECT_TRUE(object_kept());
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 4u);
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "kept");
}

TEST_F(PanelTest, ObjectGivenToTheOtherLoadButtonIsKeptWithThePanelsTexts)
{
    // An LWO2 object through "Load ASCII object", a text object through "_Load Object": each
    // reader refuses the other's file, and the object loaded before stays with its texts.
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    SaveLW6Object((dir / "object.lwo").c_str(), ob);
    save_ascii((dir / "object.ascii").c_str(), "object", ob);
    // Both files hold the one-triangle object. This larger one, with four points and x up to 3,
    // takes its place in memory, so the three points found after the click must have come from the
    // file.
    make_object({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {3, 2, 1}}, {{{0, 1, 2}}, {{1, 3, 2}}});
    answers().push_back({1, dir.string(), "object.ascii"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADASC), Qt::LeftButton);
    ASSERT_EQ(ob.point_count, 3u);  // now a record that was loaded, with its texts
    const std::string text_x = qobject_cast<QLabel*>(OB_MINMAXX)->text().toStdString();
    EXPECT_EQ(text_x, "0.00000/1.00000");
    messages().clear();

    struct Case {
        Object* button;
        const char* file;
    } cases[] = {{OB_LOADASC, "object.lwo"}, {OB_LOADOBJ, "object.ascii"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        answers().push_back({1, dir.string(), c.file});
        QTest::mouseClick(static_cast<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_EQ(ob.point_count, 3u);
        // The second point has x = 1 in the loaded object, against 3 in the object it replaced.
        EXPECT_EQ(ob.points[1].x, 1.0f);
        EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text().toStdString(), text_x);
        EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 0u);
    }
}

// The check for an object comes before the requester. The calls are not cleared inside the loop,
// so the last line covers all five buttons.
TEST_F(PanelTest, SavingWithoutAnObjectAsksForNothing)
{
    for (Object* button : {OB_SAVELW6, OB_SAVEMBJ, OB_SAVECPP, OB_SAVEASC, OB_EXPORTOBJ}) {
        messages().clear();
        QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "You dont loaded any object!");
    }
    EXPECT_TRUE(requester_calls().empty());
}

// Only the blank counts as a space; a tab passes. The name is checked before the requester opens,
// and savename takes the gadget's text even when the name is refused.
TEST_F(PanelTest, SaveNameWithABlankIsRefusedAndWithATabAccepted)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    for (Object* button : {OB_SAVECPP, OB_SAVEASC}) {
        messages().clear();
        requester_calls().clear();
        SetAttrs(OB_SAVENAME, MUIA_String_Contents, reinterpret_cast<ULONG>("my object"));
        QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "You have space in name\nchange this!");
        EXPECT_TRUE(requester_calls().empty());
        EXPECT_STREQ(savename, "my object");

        messages().clear();
        SetAttrs(OB_SAVENAME, MUIA_String_Contents, reinterpret_cast<ULONG>("my\tobject"));
        QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton);
        EXPECT_TRUE(messages().empty());
        // The calls were cleared before the refused click, so this one call belongs to the
        // accepted name. With no answer queued it ends as a cancel, and no message follows.
        EXPECT_EQ(requester_calls().size(), 1u);
        EXPECT_STREQ(savename, "my\tobject");
    }
}

// Both buttons open their requester at dir_preview and write the chosen drawer back to it as well
// as to their own directory. That is how the second button comes to start where the first one
// ended.
TEST_F(PanelTest, DrawerButtonsFillTheirGadgetsAndShareTheDrawer)
{
    answers().push_back({1, "/picked/objects", ""});
    QTest::mouseClick(static_cast<QWidget*>(OB_DIR_OBJECTGET), Qt::LeftButton);
    EXPECT_STREQ(dir_object, "/picked/objects");
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_DIR_OBJECT, MUIA_String_Contents)), "/picked/objects");

    // The next drawer requester opens where the last one ended, whichever button it is.
    answers().push_back({1, "/picked/textures", ""});
    QTest::mouseClick(static_cast<QWidget*>(OB_DIR_TEXTUREGET), Qt::LeftButton);
    ASSERT_EQ(requester_calls().size(), 2u);
    EXPECT_EQ(requester_calls()[1].initial_drawer, "/picked/objects");
    EXPECT_STREQ(dir_texture, "/picked/textures");
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_DIR_TEXTURE, MUIA_String_Contents)), "/picked/textures");
    EXPECT_STREQ(dir_object, "/picked/objects");

    // A file chosen elsewhere moves that kind's drawer; the gadget stays as it was.
    answers().push_back({1, "/elsewhere", "thing.lwo"});
    call_hook(LOADOBJ_hook);
    EXPECT_STREQ(dir_object, "/elsewhere");
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_DIR_OBJECT, MUIA_String_Contents)), "/picked/objects");
    // No answer is left, so this load is cancelled. It is made just to record the drawer the
    // requester opens in.
    call_hook(LOADOBJ_hook);
    EXPECT_EQ(requester_calls().back().initial_drawer, "/elsewhere");
}

// ---- Loads and saves through the real readers and writers ----

static std::string text_of(Object* gadget)
{
    // qobject_cast gives null for anything that is not a QLabel, so this helper suits text gadgets
    // such as the three bounds labels and not the buttons or the slider.
    return qobject_cast<QLabel*>(gadget)->text().toStdString();
}

// Three triangles over points whose x runs from -1 to 2, y from 0 to 3 and z from -0.5 to 5.
static void make_sample()
{
    // The extents are 2 - (-1) = 3, 3 - 0 = 3 and 5 - (-0.5) = 5.5. The coordinates are exact in
    // binary, so the bounds texts can be compared as strings.
    make_object({{-1, 0, 0}, {2, 1, -0.5f}, {0, 3, 5}, {1, 1, 1}}, {{{0, 1, 2}}, {{0, 2, 3}}, {{1, 2, 3}}});
}

// Filled by record_status, which is a plain function and has no test object to write to. A test
// must clear it first, since the size also tells which message is the first.
static std::vector<std::string> statuses;
static bool busy_during_load = false;
static void record_status(const char* text)
{
    statuses.emplace_back(text);
    // The cursor is sampled at the first message alone, while the load is still running.
    // overrideCursor() is null when no override is set, so it is tested before shape() is called.
    if (statuses.size() == 1)
        busy_during_load = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST_F(PanelTest, LoadShowsThatItIsWorkingAndThenWhatArrived)
{
    make_sample();
    const auto path = dir / "sample.mbj";
    SaveMOBJObject(path.c_str(), ob);
    CloseObj(ob);
    statuses.clear();
    // Installed after the object was saved and closed, so the first message recorded is the one
    // from the load.
    set_status_sink(record_status);
    answers().push_back({1, dir.string(), "sample.mbj"});
    call_hook(LOADOBJ_hook);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the sink installed for later tests.
    set_status_sink(nullptr);
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front(), "Loading " + path.string() + "...");
    EXPECT_TRUE(busy_during_load);
    // A null override cursor means that the wait cursor set for the load has been taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(statuses.back().find("sample.mbj"), std::string::npos) << statuses.back();
}

TEST_F(PanelTest, LoadingAnObjectShowsItsTrianglesAndBounds)
{
    make_sample();
    const auto path = dir / "sample.mbj";
    SaveMOBJObject(path.c_str(), ob);
    CloseObj(ob);
    // The window has to be open for redrawn() to have something to check after each load.
    open_texture_window();
    messages().clear();

    answers().push_back({1, dir.string(), "sample.mbj"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADOBJ), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(ob.point_count, 4u);
    EXPECT_EQ(ob.triangle_count, 3u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 2u);
    // This loader shows minimum, maximum and extent: -1, 2 and 2 - (-1) = 3. The text loader
    // further down shows only the first two.
    EXPECT_EQ(text_of(OB_MINMAXX), "-1.00000/2.00000/3.00000");
    EXPECT_EQ(text_of(OB_MINMAXY), "0.00000/3.00000/3.00000");
    EXPECT_EQ(text_of(OB_MINMAXZ), "-0.50000/5.00000/5.50000");
    EXPECT_STREQ(minmaxx, "-1.00000/2.00000/3.00000");
    EXPECT_TRUE(redrawn());

    // A smaller object brings the selected triangle down with the slider.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 2);
    EXPECT_EQ(wyb_trojkat, 2u);
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    save_ascii((dir / "small.txt").c_str(), "small", ob);
    CloseObj(ob);
    // Marks the window's picture, so that the redraw seen after the second load cannot be the one
    // left by the first.
    scribble();
    answers().push_back({1, dir.string(), "small.txt"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADASC), Qt::LeftButton);
    ASSERT_EQ(ob.triangle_count, 1u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 0u);
    EXPECT_EQ(wyb_trojkat, 0u);
    EXPECT_EQ(text_of(OB_MINMAXX), "0.00000/1.00000");
    EXPECT_EQ(text_of(OB_MINMAXY), "0.00000/1.00000");
    EXPECT_EQ(text_of(OB_MINMAXZ), "0.00000/0.00000");
    EXPECT_TRUE(redrawn());
}

// The object loads redraw even after a cancel and the texture loads do not. A file refused by
// "_Load Object" causes no redraw, while one refused by the text reader does.
TEST_F(PanelTest, LoadsRedrawTheTextureWindowUnlessNoReaderAcceptsTheFile)
{
    open_texture_window();
    // Cancelled: both object loads still redraw.
    for (Object* button : {OB_LOADOBJ, OB_LOADASC}) {
        scribble();
        QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton);
        EXPECT_TRUE(redrawn());
    }
    // The texture loads do not when cancelled.
    for (Object* button : {OB_LOADTXT, OB_LOADTEK}) {
        scribble();
        QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton);
        EXPECT_FALSE(redrawn());
    }
    std::ofstream(dir / "junk") << "junk";
    scribble();
    answers().push_back({1, dir.string(), "junk"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADOBJ), Qt::LeftButton);
    EXPECT_FALSE(redrawn());
    // The text reader's failure redraws.
    answers().push_back({1, dir.string(), "junk"});
    // No new scribble is needed: the refused load above left the mark in place, so a redraw seen
    // now comes from this click.
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADASC), Qt::LeftButton);
    EXPECT_TRUE(redrawn());
}

TEST_F(PanelTest, SavesWriteTheChosenFile)
{
    make_sample();
    // The C++ and ASCII saves check this name for blanks, so it must be set to one they accept.
    SetAttrs(OB_SAVENAME, MUIA_String_Contents, reinterpret_cast<ULONG>("sample"));
    struct Case {
        Object* button;
        const char* file;
    } cases[] = {{OB_SAVELW6, "out.lwo"}, {OB_SAVEMBJ, "out.mbj"}, {OB_SAVECPP, "out.cpp"}, {OB_SAVEASC, "out.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        answers().push_back({1, dir.string(), c.file});
        QTest::mouseClick(static_cast<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_EQ(nazwa, (dir / c.file).string());
        EXPECT_TRUE(std::filesystem::exists(dir / c.file));
    }
    MeshObject back;
    // The readers return 0 on success. Reading two of the files back shows that they hold the
    // whole object and do not merely exist.
    ASSERT_EQ(LoadLW6Obj(back, (dir / "out.lwo").c_str()), 0);
    EXPECT_EQ(back.point_count, 4u);
    EXPECT_EQ(back.triangle_count, 3u);
    // back is closed before the next reader fills it, and closed once more when its counts have
    // been checked.
    CloseObj(back);
    ASSERT_EQ(load_ascii(back, (dir / "out.txt").c_str()), 0);
    EXPECT_EQ(back.triangle_count, 3u);
    CloseObj(back);
    std::ifstream cpp(dir / "out.cpp");
    std::stringstream text;
    text << cpp.rdbuf();
    // The file itself is called out.cpp, so "sample" in its text comes from the save name and not
    // from the file name.
    EXPECT_NE(text.str().find("sample"), std::string::npos);
}
