// polyskin's command line run as processes: --help, --version, an unknown option, a bare
// path, the options of X, Qt and GLUT; and an installed copy started from another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "checker_shot.h"
#include "x11_program.h"

using namespace x11_program;

namespace {

const fs::path kPolyskin = POLYSKIN_PATH;
const fs::path kBuildDir = POLYSKIN_BUILD_DIR;
const char kTitle[] = "Polyskin MOS 0.85 Oct 18 2003 ";
const char kPanel[] = "MaiN PaneL";
const char kConfig[] = "10 10 264 281\n636 540\n0\n0\n/tmp\n/tmp\n";

// A program folder of its own: polyskin, its start files and a configuration.
struct ProgramDir {
    TempDir dir{"command_line_test"};
    fs::path exe;
    ProgramDir()
    {
        exe = dir.path / "polyskin";
        fs::copy_file(kPolyskin, exe);
        for (const char* name : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(kPolyskin.parent_path() / name, dir.path / name);
        std::ofstream(dir.path / "default.cfg") << kConfig;
    }
};

TEST(CommandLine, HelpVersionAndUnknownOptionsEndAtOnceWithoutAWindow)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* in_output;
        const char* in_errors;
    } cases[] = {
        {{"--help"}, 0, "usage: polyskin", ""},
        {{"-h"}, 0, "usage: polyskin", ""},
        {{"--version"}, 0, "polyskin 1.", ""},
        {{"FILE", "sample.lwo", "--version"}, 0, "polyskin 1.", ""},
        {{"--bogus"}, 2, "", "unknown option --bogus"},
        {{"-x", "sample.lwo"}, 2, "", "usage: polyskin"},
        {{"-geometry", "big", "sample.lwo"}, 2, "", "-geometry wants WIDTHxHEIGHT+X+Y, not \"big\""},
    };
    ProgramDir d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // No display: anything that tried to open a window would fail with -1 instead.
        Program p(d.exe, d.dir.path, c.args, false);
        EXPECT_EQ(p.exit_status(), c.status);
        EXPECT_NE(p.output().find(c.in_output), std::string::npos) << p.output();
        EXPECT_NE(p.errors().find(c.in_errors), std::string::npos) << p.errors();
    }
    // Nothing was read or written.
    EXPECT_EQ(read_file(d.dir.path / "default.cfg"), kConfig);
}

TEST(CommandLine, ObjviewerAnswersHelpAndVersionWithoutADisplay)
{
    const fs::path objviewer = kBuildDir / "viewer" / "objviewer";
    TempDir dir("command_line_test");
    for (const char* option : {"--help", "--version"}) {
        Program p(objviewer, dir.path, {option}, false);
        EXPECT_EQ(p.exit_status(), 0) << option;
        EXPECT_NE(p.output().find("objviewer"), std::string::npos) << p.output();
    }
}

// The sample cube shows wearing the start picture: pixels lit, most of them the checker's.
bool cube_shows(const Shot& s)
{
    return s.lit() > 20000 && checker_pixels(s) > s.lit() / 3;
}

// The main panel's blues. The list's selected entry and the sliders' grooves are the panel's
// right column, so their blues lie in its right half, unless the layout runs from right to
// left. The Fusion style (Qt's own, and its default here) fills each slider's groove up to
// the knob with lighter blues; other styles do not.
bool highlight_blue(Rgb c)
{
    return c.b > 150 && c.r < 120 && c.b - c.r > 80;
}

double blue_centre(const Shot& panel)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (highlight_blue(panel.at(x, y))) {
                sum += x;
                ++n;
            }
    return n ? sum / n / panel.width : -1;
}

int groove_blue(const Shot& panel)
{
    return panel.near_count({56, 161, 227}, 10) + panel.near_count({82, 177, 238}, 10);
}

TEST(CommandLine, OptionsOfXQtAndGlutWorkAndABarePathIsTheObject)
{
    enum Direction { LeftToRight, RightToLeft };
    const struct {
        std::vector<std::string> args;
        Direction direction;
        bool fusion;  // drawn in the Fusion style
    } cases[] = {
        {{"-geometry", "700x500+5+5", "FILE", "sample.lwo"}, LeftToRight, true},
        {{"-style", "Fusion", "sample.lwo"}, LeftToRight, true},
        {{"--style=Windows", "sample.lwo"}, LeftToRight, false},
        {{"-reverse", "sample.lwo"}, RightToLeft, true},
        {{"-platform", "xcb", "sample.lwo"}, LeftToRight, true},
        {{"sample.lwo"}, LeftToRight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        ProgramDir d;
        Program p(d.exe, d.dir.path, c.args);
        ASSERT_NE(p.window(kTitle), "");
        // The object shows: the sample cube, wearing the start picture, covers a good part of
        // the view.
        const Shot s = p.shot_when("option", cube_shows);
        EXPECT_GT(s.lit(), 20000);
        EXPECT_GT(checker_pixels(s), s.lit() / 3);
        // The panel is laid out in the direction and drawn in the style the options ask for
        // (once it is drawn: the selected list entry alone has some thousand blue pixels).
        Shot panel;
        for (int i = 0; i < 50 && panel.count(highlight_blue) < 1000; ++i) {
            if (i)
                std::this_thread::sleep_for(100ms);
            panel = p.shot_of_window(kPanel, "option_panel");
        }
        ASSERT_GT(panel.width, 0);
        const double centre = blue_centre(panel);
        if (c.direction == LeftToRight) {
            EXPECT_GT(centre, 0.6);
        } else {
            EXPECT_GT(centre, 0.0);
            EXPECT_LT(centre, 0.4);
        }
        if (c.fusion) {
            EXPECT_GT(groove_blue(panel), 500);
        } else {
            EXPECT_LT(groove_blue(panel), 50);
        }
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << p.errors();
    }
}

// -geometry places and sizes the 3D view, the program's main picture, as X programs take the
// option; the other windows stay where they go without it.
TEST(CommandLine, GeometryPlacesAndSizesThe3DView)
{
    Rect texture_window;
    {
        ProgramDir d;
        Program p(d.exe, d.dir.path, {"sample.lwo"});
        ASSERT_NE(p.window(kTitle), "");
        p.shot_when("without_geometry", cube_shows);
        texture_window = window_rect("Texture Window");
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0);
    }
    ProgramDir d;
    Program p(d.exe, d.dir.path, {"-geometry", "700x500+5+5", "sample.lwo"});
    ASSERT_NE(p.window(kTitle), "");
    p.shot_when("geometry", cube_shows);
    const Rect view = window_rect(kTitle);
    EXPECT_EQ(view.width, 700);
    EXPECT_EQ(view.height, 500);
    EXPECT_EQ(view.x, 5);
    EXPECT_EQ(view.y, 5);
    const Rect moved = window_rect("Texture Window");
    EXPECT_FALSE(moved.x == 5 && moved.y == 5) << "the texture window took the view's place";
    EXPECT_EQ(moved.width, texture_window.width);
    EXPECT_EQ(moved.height, texture_window.height);
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(CommandLine, InstalledCopyFindsItsPicturesAndKeepsItsConfigurationWithTheUser)
{
    TempDir prefix("polyskin_install");
    const std::string install = "cmake --install " + kBuildDir.string() + " --prefix " + prefix.path.string() +
                                " > " + (prefix.path / "install.log").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << read_file(prefix.path / "install.log");
    const fs::path bin = prefix.path / "bin";
    const fs::path share = prefix.path / "share" / "polyskin";
    for (const char* name : {"polyskin", "objviewer", "polyskin-batch"})
        EXPECT_TRUE(fs::exists(bin / name)) << name;
    for (const char* name : {"data.dat", "data2.dat", "sample.lwo", "test.ras"})
        EXPECT_TRUE(fs::exists(share / name)) << name;
    EXPECT_TRUE(fs::exists(prefix.path / "share" / "applications" / "polyskin.desktop"));
    EXPECT_TRUE(fs::exists(prefix.path / "share" / "icons" / "hicolor" / "scalable" / "apps" / "polyskin.svg"));

    TempDir elsewhere("polyskin_elsewhere");
    const fs::path config = elsewhere.path / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "polyskin");
    std::ofstream(config / "polyskin" / "default.cfg") << kConfig;
    {
        Program p(bin / "polyskin", elsewhere.path, {(share / "sample.lwo").string()});
        ASSERT_NE(p.window(kTitle), "");
        // The start picture was found: the cube wears the checker, not a white face.
        const Shot s = p.shot_when("installed", cube_shows);
        EXPECT_GT(s.lit(), 20000);
        EXPECT_GT(checker_pixels(s), s.lit() / 3);
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << p.errors();
        EXPECT_EQ(p.output().find("Cannot open texture"), std::string::npos) << p.output();
    }
    EXPECT_TRUE(fs::exists(config / "polyskin" / "default.cfg"));
    EXPECT_FALSE(fs::exists(bin / "default.cfg"));
    EXPECT_FALSE(fs::exists(elsewhere.path / "default.cfg"));

    // Its first start, without a configuration and without an object, makes the file without
    // a message box before the first picture (the status line says it instead).
    fs::remove(config / "polyskin" / "default.cfg");
    {
        Program p(bin / "polyskin", elsewhere.path, {});
        ASSERT_NE(p.window(kTitle), "");
        EXPECT_FALSE(shown("Polyskin"));
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << p.errors();
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::exists(config / "polyskin" / "default.cfg"));
    EXPECT_FALSE(fs::exists(bin / "default.cfg"));
}

}  // namespace
