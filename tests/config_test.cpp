// The configuration file and the Preferences window's Set, Save and Load.
#include "panel_support.h"
#include "temp_dir.h"
#include "shared_cases.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <fstream>
#include <sstream>

#include "file_size_limit.h"
#include "non_regular_files.h"
#include "panel/file_messages.h"
#include "panel/status_line.h"
#include "texwin/texture_window.h"

// Takes the configuration from the globals to a file and back, first through save_config and
// load_config, then through the buttons of the Preferences window. Settings gathers the globals
// into one value: a test applies a set, saves it, overwrites the globals with other values, loads
// the file and compares. Reports end up in messages(), which has to be cleared before a step whose
// reports are to be counted. The panel tests put text into the gadgets, click a button and then
// look at the globals, the gadgets and default.cfg.
static void write_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The configuration's globals, and a way to set them all.
struct Settings {
    // The tests fill this by position, so the order of the fields matters: window position, inner
    // size, view position, the two flags, then the drawers. Swapping two numbers here would still
    // compile.
    int32_t window_x, window_y, wwidth, wheight, view_x, view_y, scale, camera;
    std::string objects, textures;
};

// Copies the drawers into strings of their own, so a snapshot stays as it is when the globals
// change later.
static Settings current()
{
    return {window_x, window_y, WWIDTH, WHEIGHT, view_x, view_y, scale_window, camera_window,
            dir_object, dir_texture};
}

// The drawers are fixed arrays, so sizeof gives their capacity, and copy_text is told that limit.
static void apply(const Settings& s)
{
    window_x = s.window_x;
    window_y = s.window_y;
    WWIDTH = s.wwidth;
    WHEIGHT = s.wheight;
    view_x = s.view_x;
    view_y = s.view_y;
    scale_window = s.scale;
    camera_window = s.camera;
    copy_text(dir_object, sizeof dir_object, s.objects.c_str());
    copy_text(dir_texture, sizeof dir_texture, s.textures.c_str());
}

static void expect_settings(const Settings& want)
{
    // One comparison for each field, so that a failure names the setting that differs.
    const Settings got = current();
    EXPECT_EQ(got.window_x, want.window_x);
    EXPECT_EQ(got.window_y, want.window_y);
    EXPECT_EQ(got.wwidth, want.wwidth);
    EXPECT_EQ(got.wheight, want.wheight);
    EXPECT_EQ(got.view_x, want.view_x);
    EXPECT_EQ(got.view_y, want.view_y);
    EXPECT_EQ(got.scale, want.scale);
    EXPECT_EQ(got.camera, want.camera);
    EXPECT_EQ(got.objects, want.objects);
    EXPECT_EQ(got.textures, want.textures);
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_app();
        dir = make_test_dir(test_dir);
        set_error_sink(record_message);
        messages().clear();
        // The globals outlive a test, so each test starts from the same values, whatever the one
        // before it left behind.
        apply({0, 0, 256, 256, 0, 0, 0, 0, "", ""});
    }
    void TearDown() override
    {
        set_error_sink(nullptr);
        test_dir.reset();
    }
    // Optional, so that the directory can be made in SetUp and given up in TearDown by reset,
    // rather than living as long as the fixture.
    std::optional<TempDir> test_dir;
    std::filesystem::path dir;
};

TEST_F(ConfigTest, WritesSixLinesAndReadsThemBack)
{
    const Settings example{10, 10, 256, 256, 340, 440, 1, 0, "Work:Objects", "Work:Textures"};
    apply(example);
    const auto path = dir / "example.cfg";
    EXPECT_EQ(save_config(path.c_str()), 0);
    int x, y, ow, oh;
    // With a texture window open, the file takes position and size from that window and not from
    // the globals, so the exact text can be expected only without one.
    if (!texture_window_geometry(&x, &y, &ow, &oh)) {
        EXPECT_EQ(read_file(path), "10 10 264 281\n340 440\n1\n0\nWork:Objects\nWork:Textures\n");
    }
    // Differs from the example in every field except the camera flag, so the values compared below
    // must have come from the file.
    apply({0, 0, 1, 1, 0, 0, 0, 0, "x", "y"});
    EXPECT_EQ(load_config(path.c_str()), 0);
    expect_settings(example);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConfigTest, DrawersWithBlanksAndEmptyDrawersReadBackAsWritten)
{
    // Blanks inside and at the end of a drawer must survive, and so must an empty line for either
    // drawer or for both. The last case adds negative positions, bytes outside ASCII and a height
    // of 1000, which the file may hold although the Set button stops at 800.
    const Settings cases[] = {
        {5, 6, 100, 200, 1, 2, 0, 1, "/home/me/My Objects", "/tex tures/ here "},
        {5, 6, 100, 200, 1, 2, 1, 1, "", "/textures"},
        {5, 6, 100, 200, 1, 2, 0, 0, "/objects", ""},
        {5, 6, 100, 200, 1, 2, 0, 0, "", ""},
        {-20, -30, 22, 1000, -1, -2, 0, 0, "Work:", "zażółć"},
    };
    for (const Settings& s : cases) {
        SCOPED_TRACE(s.objects + "|" + s.textures);
        apply(s);
        ASSERT_EQ(save_config("PROGDIR:default.cfg"), 0);
        // The flags become 7 and the drawers "old", so an empty drawer in the file has to replace
        // text that is really there.
        apply({0, 0, 1, 1, 0, 0, 7, 7, "old", "old"});
        EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
        expect_settings(s);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConfigTest, SizesOutOfRangeFallBackTo256)
{
    const auto path = dir / "sizes.cfg";
    for (const WindowSizeCase& c : kWindowSizeCases) {
        SCOPED_TRACE(c.outer_width);
        // The numbers written are outer sizes, while WWIDTH and WHEIGHT receive inner ones, hence
        // the two pairs in each case.
        write_file(path, "1 2 " + std::to_string(c.outer_width) + " " + std::to_string(c.outer_height) +
                             "\n3 4\n0\n0\n/a\n/b\n");
        EXPECT_EQ(load_config(path.c_str()), 0);
        EXPECT_EQ(WWIDTH, c.inner_width);
        EXPECT_EQ(WHEIGHT, c.inner_height);
    }
}

TEST_F(ConfigTest, FileEndingEarlyKeepsWhatWasNotRead)
{
    struct Case {
        const char* text;
        // What the globals hold after the failed load. The numbers are taken in file order as far
        // as they go: 108 and 125 give 100 by 100, being less 8 and less 25, while "11 12" alone
        // sets the position and leaves the size at 256.
        Settings want;
    } cases[] = {
        // Ends after the sixth number: the flags and drawers keep their old values.
        {"11 12 108 125\n13 14\n", {11, 12, 100, 100, 13, 14, 7, 7, "old", "old"}},
        {"11 12 108 125\n13 14", {11, 12, 100, 100, 13, 14, 7, 7, "old", "old"}},
        {"11 12", {11, 12, 256, 256, 0, 0, 7, 7, "old", "old"}},
        {"", {0, 0, 256, 256, 0, 0, 7, 7, "old", "old"}},
        // All eight numbers and nothing more.
        {"11 12 108 125\n13 14\n1\n0\n", {11, 12, 100, 100, 13, 14, 1, 0, "old", "old"}},
        // The object drawer without its line end.
        {"11 12 108 125\n13 14\n1\n0\n/obj", {11, 12, 100, 100, 13, 14, 1, 0, "/obj", "old"}},
    };
    const auto path = dir / "short.cfg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages().clear();
        // Applied anew for each case, since a load that fails still changes the globals it got to.
        apply({0, 0, 256, 256, 0, 0, 7, 7, "old", "old"});
        write_file(path, c.text);
        EXPECT_EQ(load_config(path.c_str()), -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "Config file Error!");
        expect_settings(c.want);
    }
    // A missing last line is no error: the texture drawer stays.
    messages().clear();
    apply({0, 0, 256, 256, 0, 0, 7, 7, "old", "old"});
    // The line end behind "/obj" makes the difference: with it the load succeeds without a texture
    // line, without it the same text counts as an error above.
    write_file(path, "11 12 108 125\n13 14\n1\n0\n/obj\n");
    EXPECT_EQ(load_config(path.c_str()), 0);
    expect_settings({11, 12, 100, 100, 13, 14, 1, 0, "/obj", "old"});
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConfigTest, DrawerTooLongForItsBufferIsRefused)
{
    const auto path = dir / "long.cfg";
    // 299 characters and the terminating zero make 300 bytes; the texture drawer below is one
    // character longer and must be refused.
    const std::string fits(299, 'a');
    write_file(path, "1 2 264 281\n3 4\n0\n0\n" + fits + "\n" + std::string(300, 'b') + "\n");
    apply({0, 0, 256, 256, 0, 0, 0, 0, "old", "old"});
    EXPECT_EQ(load_config(path.c_str()), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Config file Error!");
    // A failed load is not undone: the object drawer read before the bad line stays in force, and
    // only the refused texture drawer keeps its old text.
    EXPECT_EQ(std::string(dir_object), fits);
    EXPECT_STREQ(dir_texture, "old");
}

TEST_F(ConfigTest, MissingFileIsMadeWithTheDefaults)
{
    WWIDTH = WHEIGHT = 256;
    // Values other than the defaults, so that 340 and 440 below show that the load put the
    // defaults in.
    view_x = view_y = 5;
    EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Cannot find 'default.cfg' , i make my own config ");
    EXPECT_EQ(window_x, 10);
    EXPECT_EQ(window_y, 10);
    EXPECT_EQ(view_x, 340);
    EXPECT_EQ(view_y, 440);
    const std::string text = read_file(dir / "default.cfg");
    // Compares the first line only: position 10 10, then the outer size 264 by 281 for an inner
    // size of 256 by 256.
    EXPECT_EQ(text.substr(0, text.find('\n')), "10 10 264 281");
    // The second load finds the file the first one made. It must say nothing and give the same
    // settings, which shows that the defaults were written as well as set.
    const Settings first = current();
    messages().clear();
    EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
    EXPECT_TRUE(messages().empty());
    expect_settings(first);
}

// A configuration file that is a FIFO without a writer must not hold up the start: it counts as
// missing, and the defaults apply.
TEST_F(ConfigTest, AFifoInPlaceOfTheFileDoesNotHoldUpTheStart)
{
    NonRegularFiles odd;
    window_x = window_y = 99;
    // Opening a FIFO to read normally waits until someone opens it to write, so the load runs
    // inside the helper instead of being called directly.
    odd.run_unblocked([&] { load_config(odd.fifo.c_str()); });
    EXPECT_EQ(window_x, 10);
    EXPECT_EQ(window_y, 10);
    struct stat st;
    // lstat looks at the name itself, so a symbolic link put in the FIFO's place would not pass as
    // one.
    ASSERT_EQ(lstat(odd.fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

// The first start makes the file with the defaults in both copies. The build tree's says so in
// the message box, as the system does; an installed copy, whose configuration lies under
// $XDG_CONFIG_HOME, says it on the status line, where a start without an object then also asks
// for one.
TEST_F(ConfigTest, FirstStartOfAnInstalledCopySaysItOnTheStatusLine)
{
    namespace fs = std::filesystem;
    const char* old_xdg = getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv below may make the pointer from getenv invalid. The
    // pointer is used afterwards only to tell a variable that was unset from one that was empty.
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    const fs::path config_home = dir / "config";
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    const std::string text = "Cannot find 'default.cfg' , i make my own config";
    struct Case {
        const char* what;
        bool installed;
    } cases[] = {{"build tree", false}, {"installed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path prefix = dir / c.what;
        const fs::path bin = prefix / "bin";
        fs::create_directories(bin);
        fs::create_directories(prefix / "share" / "polyskin");
        // Both rounds have the same directories; only the place of data.dat differs, and that is
        // what makes a copy count as installed or as a build tree.
        std::ofstream(prefix / (c.installed ? "share/polyskin/data.dat" : "bin/data.dat")) << "picture";
        set_progdir(bin.c_str());
        // An installed copy keeps its file under the configuration home, the build tree keeps it
        // beside the program, although both rounds load the same PROGDIR: name.
        const fs::path written = c.installed ? config_home / "polyskin" / "default.cfg" : bin / "default.cfg";
        messages().clear();
        // Empties the status line, so that a text found there later must come from this load.
        show_status("");
        WWIDTH = WHEIGHT = 256;
        EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
        if (c.installed) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(last_status(), text);
        } else {
            // The message box text ends in a blank, the status line text does not.
            EXPECT_EQ(messages(), std::vector<std::string>{text + " "});
            EXPECT_EQ(last_status(), "");
        }
        const std::string file = read_file(written);
        EXPECT_EQ(file.substr(0, file.find('\n')), "10 10 264 281");

        // The panel is built after the file was read, as at start: its status line shows what
        // was said, and the start without an object adds the way to load one.
        ASSERT_EQ(InitMUIGUI(), 0);
        report_no_object();
        auto* line = static_cast<QWidget*>(Left)->findChild<StatusLine*>(QStringLiteral("STATUS_LINE"));
        ASSERT_NE(line, nullptr);
        // The two notices are joined by "; " in the order they were given. In the build tree the
        // first one went to the message box and must not turn up here again.
        EXPECT_EQ(line->full_text().toStdString(),
                  c.installed ? text + "; Load an object: Ctrl+O" : "Load an object: Ctrl+O");
        // Closes the panel before the next round, which points the program at another drawer and
        // builds a panel of its own.
        CloseMUIGUI();

        // The next start reads the file silently.
        messages().clear();
        show_status("");
        EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(last_status(), "");
    }
    // Puts the environment back for the tests that follow: the old value if there was one,
    // otherwise no variable at all.
    if (old_xdg)
        setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    set_progdir(dir.c_str());
}

TEST_F(ConfigTest, UnwritableFileIsReportedAndTheOldOneKept)
{
    const auto path = dir / "missing_drawer" / "x.cfg";
    // save_config returns 0 even when nothing could be written, so the message is the only sign of
    // failure. The drawer on the path is not created either.
    EXPECT_EQ(save_config(path.c_str()), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Cannot save config!");
    EXPECT_FALSE(std::filesystem::exists(path));

    // A file that opens but cannot be written whole, as on a full disk: the same message, and
    // the file it would have replaced as it was.
    const auto kept = dir / "kept.cfg";
    const std::string old = "1 2 264 281\n3 4\n0\n0\n/old\n/old\n";
    write_file(kept, old);
    messages().clear();
    // The limit of 8 bytes is less than one configuration needs, so the write fails part of the
    // way. The old content must still be whole afterwards, so the file may not be emptied or
    // overwritten before the new text is complete.
    with_file_size_limit(8, [&] { EXPECT_EQ(save_config(kept.c_str()), 0); });
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Cannot save config!");
    EXPECT_EQ(read_file(kept), old);
}

// ---- Set, Save and Load in the Preferences window ----

static void type_size(const char* width, const char* height)
{
    // The attribute takes a number, so the address of the text travels as a ULONG.
    SetAttrs(OB_WIDTHTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(width));
    SetAttrs(OB_HEIGHTTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(height));
}

// For string gadgets only: the value that comes back is the address of the text. The text is
// copied out, so a later change to the gadget does not alter the result.
static std::string gadget_text(Object* gadget)
{
    return reinterpret_cast<const char*>(xget(gadget, MUIA_String_Contents));
}

TEST_F(PanelTest, SetAcceptsSizesFrom15To800)
{
    struct Case {
        const char* width;
        const char* height;
        // Where this is false the two sizes after it are not looked at. The accepted " +300" and
        // "200px" show that a leading blank or plus and trailing letters do no harm, while text
        // without digits is refused.
        bool accepted;
        int wwidth, wheight;
    } cases[] = {
        {"15", "800", true, 15, 800}, {"800", "15", true, 800, 15}, {" +300", "200px", true, 300, 200},
        {"14", "300", false, 0, 0},   {"300", "801", false, 0, 0},  {"", "300", false, 0, 0},
        {"abc", "300", false, 0, 0},  {"-300", "300", false, 0, 0},
        {"99999999", "300", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height);
        messages().clear();
        // Set back for each case, so that a refused size can be seen to leave 256 and not the size
        // of the case before.
        WWIDTH = WHEIGHT = 256;
        // Opened for each case, because Set closes the window whether it takes the size or not.
        SetAttrs(Prefs, MUIA_Window_Open, 1);
        type_size(c.width, c.height);
        QTest::mouseClick(static_cast<QPushButton*>(OB_PREFSSET), Qt::LeftButton);
        EXPECT_EQ(xget(Prefs, MUIA_Window_Open), 0u);
        if (c.accepted) {
            EXPECT_EQ(WWIDTH, c.wwidth);
            EXPECT_EQ(WHEIGHT, c.wheight);
            // Opening the texture window may report other things, so only the complaint about the
            // size is ruled out.
            for (const std::string& m : messages())
                EXPECT_NE(m, "Cannot open window with this dimension!");
        } else {
            EXPECT_EQ(WWIDTH, 256);
            EXPECT_EQ(WHEIGHT, 256);
            ASSERT_GE(messages().size(), 1u);
            EXPECT_EQ(messages()[0], "Cannot open window with this dimension!");
            int width, height;
            // After a refusal the gadgets go back to the inner size of the texture window, so the
            // refused text does not stay in them.
            texture_window_inner_size(&width, &height);
            EXPECT_EQ(gadget_text(OB_WIDTHTEXWI), std::to_string(width));
            EXPECT_EQ(gadget_text(OB_HEIGHTTEXWI), std::to_string(height));
        }
    }
    // Set changes the running program only; writing default.cfg is left to Save.
    EXPECT_FALSE(std::filesystem::exists(dir / "default.cfg"));
}

TEST_F(PanelTest, SaveWritesTheFileWhetherOrNotTheSizeIsTaken)
{
    window_x = 20;
    window_y = 30;
    strcpy(dir_object, "/o");
    // The refused 999 comes first and 100 last, so the size checked after the loop is the accepted
    // one. Removing the file in each round proves that this very click wrote it.
    for (const char* width : {"999", "100"}) {
        std::filesystem::remove(dir / "default.cfg");
        type_size(width, "120");
        QTest::mouseClick(static_cast<QPushButton*>(OB_PREFSSAVE), Qt::LeftButton);
        ASSERT_TRUE(std::filesystem::exists(dir / "default.cfg")) << width;
    }
    EXPECT_EQ(WWIDTH, 100);
    EXPECT_EQ(WHEIGHT, 120);
    // The file describes the texture window as it stands (the new size opened it) and the
    // rest of the settings as they are.
    int x, y, ow, oh;
    ASSERT_TRUE(texture_window_geometry(&x, &y, &ow, &oh));
    Settings saved = current();
    saved.window_x = x;
    saved.window_y = y;
    // The geometry is the outer one, so the borders come off to give what a load will set: 108
    // less 8 is 100, and 145 less 25 is 120.
    saved.wwidth = ow - 8;
    saved.wheight = oh - 25;
    EXPECT_EQ(saved.wwidth, 100);
    EXPECT_EQ(saved.wheight, 120);
    apply({0, 0, 1, 1, 0, 0, 0, 0, "", ""});
    EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
    expect_settings(saved);
    EXPECT_STREQ(dir_object, "/o");
}

TEST_F(PanelTest, LoadReadsTheFileAndShowsItsSize)
{
    std::ofstream(dir / "default.cfg") << "40 50 308 225\n1 2\n1\n1\n/objs\n/texs\n";
    SetAttrs(Prefs, MUIA_Window_Open, 1);
    // Typed into the gadget only, to show that Load changes dir_object without touching what the
    // gadget shows.
    SetAttrs(OB_DIR_OBJECT, MUIA_String_Contents, reinterpret_cast<ULONG>("/typed"));
    QTest::mouseClick(static_cast<QPushButton*>(OB_PREFSLOAD), Qt::LeftButton);
    EXPECT_EQ(window_x, 40);
    EXPECT_EQ(window_y, 50);
    EXPECT_EQ(WWIDTH, 300);
    EXPECT_EQ(WHEIGHT, 200);
    EXPECT_EQ(gadget_text(OB_WIDTHTEXWI), "300");
    EXPECT_EQ(gadget_text(OB_HEIGHTTEXWI), "200");
    EXPECT_STREQ(dir_object, "/objs");
    // The drawer gadgets and the other windows are left alone.
    EXPECT_EQ(gadget_text(OB_DIR_OBJECT), "/typed");
    EXPECT_EQ(xget(Scale, MUIA_Window_Open), 0u);
    EXPECT_EQ(xget(Prefs, MUIA_Window_Open), 0u);
}

TEST_F(PanelTest, ConfigurationSurvivesARun)
{
    // What the user leaves at exit is what the next start reads.
    SetAttrs(Scale, MUIA_Window_Open, 1);
    SetAttrs(OB_DIR_OBJECT, MUIA_String_Contents, reinterpret_cast<ULONG>("/my objects"));
    SetAttrs(OB_DIR_TEXTURE, MUIA_String_Contents, reinterpret_cast<ULONG>(""));
    // By the time the panel is closed, the gadget texts and the open Scale window must have
    // reached the globals, because save_config runs after it and writes those.
    CloseMUIGUI();
    save_config("PROGDIR:default.cfg");
    // Overwritten so that the values checked next can only come from the file.
    scale_window = 0;
    strcpy(dir_object, "x");
    strcpy(dir_texture, "y");
    EXPECT_EQ(load_config("PROGDIR:default.cfg"), 0);
    EXPECT_EQ(scale_window, 1);
    EXPECT_EQ(camera_window, 0);
    EXPECT_STREQ(dir_object, "/my objects");
    EXPECT_STREQ(dir_texture, "");
    // The new panel is built from the globals just loaded: scale_window is 1, so the Scale window
    // opens, and the drawer gadget shows the loaded text. Loading after this call would come too
    // late for both.
    ASSERT_EQ(InitMUIGUI(), 0);
    EXPECT_EQ(xget(Scale, MUIA_Window_Open), 1u);
    EXPECT_EQ(gadget_text(OB_DIR_OBJECT), "/my objects");
}
