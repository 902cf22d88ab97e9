// polyskin run for real under an X server of its own, from a program directory of its own
// (start pictures, sample object, configuration): what the view shows, keys, Escape, closing
// the window, an object no reader takes, the first start's message, no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "checker_shot.h"
#include "mesh/mesh.h"
#include "resources/start_pictures.h"
#include "x11_program.h"

using namespace x11_program;

namespace {

const fs::path kPolyskin = POLYSKIN_PATH;
const char kTitle[] = "Polyskin MOS 0.85 Oct 18 2003 ";
const char kMessageBox[] = "Polyskin";
// Texture window at (10, 10), 256 x 256 inside; the 3D view at the screen's bottom right,
// clear of the other windows so that its picture can be taken whole.
const char kConfig[] = "10 10 264 281\n636 540\n0\n0\n/tmp\n/tmp\n";

// A program directory: polyskin with its start files beside it, and a configuration.
struct ProgramDir {
    TempDir dir{"polyskin_run_test"};
    fs::path exe;

    explicit ProgramDir(bool with_config = true)
    {
        exe = dir.path / "polyskin";
        fs::copy_file(kPolyskin, exe);
        for (const char* name : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(kPolyskin.parent_path() / name, dir.path / name);
        if (with_config)
            std::ofstream(dir.path / "default.cfg") << kConfig;
    }
};

// Presses "OK" on the message box if one is up: its window takes Return. True if one was.
bool answer_message_box()
{
    const std::vector<Window> boxes = find_windows(kMessageBox);
    if (boxes.empty())
        return false;
    shell("xdotool key --window " + std::to_string(boxes.front()) + " Return");
    return true;
}

// "x y" of a window's top-left corner on the screen (no window manager: no frame round it).
std::string window_position(const std::string& id)
{
    const std::string info = shell("xwininfo -id " + id);
    auto number_after = [&](const char* label) {
        const size_t at = info.find(label);
        return at == std::string::npos ? std::string("?") : std::to_string(atoi(info.c_str() + at + strlen(label)));
    };
    return number_after("Absolute upper-left X:") + " " + number_after("Absolute upper-left Y:");
}

// Waits a while for a message box and presses its "OK". True if one came.
bool message_answered()
{
    for (int i = 0; i < 60; ++i) {
        if (answer_message_box())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

bool is_black(const Shot& s)
{
    return std::all_of(s.rgb.begin(), s.rgb.end(), [](unsigned char c) { return c == 0; });
}

TEST(Polyskin, MissingDisplayEndsWithMinusOneHavingOpenedNothing)
{
    ProgramDir d;
    Program p(d.exe, d.dir.path, {"FILE", "sample.lwo"}, false);
    EXPECT_EQ(p.exit_status(), 255);
    EXPECT_EQ(p.output(), "Cannot initialize TinyGL!\n");
    // Nothing was read or written: the configuration is as it was.
    EXPECT_EQ(read_file(d.dir.path / "default.cfg"), kConfig);
}

TEST(Polyskin, EmptyStartIsBlackAndEscapeEndsTheRunInOrder)
{
    ProgramDir d;
    Program p(d.exe, d.dir.path, {});
    ASSERT_NE(p.window(kTitle), "");
    std::this_thread::sleep_for(500ms);
    const Shot s = p.shot("empty");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_TRUE(is_black(s)) << s.lit() << " pixels lit";

    // The user moves the texture window. The configuration is written while that window is
    // still open, after the panel is gone, so it records where the window stands now.
    const std::vector<Window> texture_window = find_windows("Texture Window");
    ASSERT_EQ(texture_window.size(), 1u);
    shell("xdotool windowmove " + std::to_string(texture_window.front()) + " 100 60");
    std::this_thread::sleep_for(300ms);
    // The 3D view's place is kept as well: the second line holds where it stands.
    const std::string view_at = window_position(p.window(kTitle));
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_FALSE(shown(kTitle));
    EXPECT_FALSE(shown("Texture Window"));
    EXPECT_EQ(read_file(d.dir.path / "default.cfg"), "100 60 264 281\n" + view_at + "\n0\n0\n/tmp\n/tmp\n");
    EXPECT_EQ(p.output().find("Cannot"), std::string::npos) << p.output();
}

TEST(Polyskin, SampleObjectShowsTheStartPictureItsMarkersAndComesNearerOnW)
{
    ProgramDir d;
    Program p(d.exe, d.dir.path, {"FILE", "sample.lwo"});
    ASSERT_NE(p.window(kTitle), "");
    const Shot start = p.shot_when("sample", [](const Shot& s) { return s.lit() > 20000; });
    ASSERT_GT(start.lit(), 20000);

    // The object wears the checker grid of data.dat: most lit pixels are cell colours.
    EXPECT_GT(checker_pixels(start), start.lit() / 3);
    // Each corner of triangle 0 carries its marker, told apart by the label cell's colour.
    for (int k = 0; k < 3; ++k) {
        uint8_t background[3], ink[3];
        label_cell_colours(k, background, ink);
        EXPECT_GT(start.near_count({background[0], background[1], background[2]}, 10), 500) << "marker " << k + 1;
    }

    p.keys("w w w w w w w w w w");
    const Shot nearer = p.shot_when("sample_nearer", [&](const Shot& s) { return s.lit() > start.lit() * 5 / 4; });
    EXPECT_GT(nearer.lit(), start.lit() * 5 / 4);
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(Polyskin, ClosingTheWindowEndsTheRun)
{
    ProgramDir d;
    Program p(d.exe, d.dir.path, {"FILE", "sample.lwo"});
    ASSERT_NE(p.window(kTitle), "");
    p.shot_when("closing", [](const Shot& s) { return s.lit() > 20000; });
    p.close();
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(Polyskin, ObjectNoReaderTakesIsReportedOnceAndTheViewRuns)
{
    ProgramDir d;
    std::ofstream(d.dir.path / "junk.txt") << "no object in here\n";
    Program p(d.exe, d.dir.path, {"FILE", "junk.txt"});
    // The message box stands while the view waits for its "OK".
    ASSERT_TRUE(message_answered());
    ASSERT_NE(p.window(kTitle), "");
    std::this_thread::sleep_for(500ms);
    // No second report, and the view goes on drawing the empty object.
    EXPECT_FALSE(answer_message_box());
    EXPECT_TRUE(is_black(p.shot("junk")));
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(Polyskin, FirstStartWaitsForTheConfigurationMessage)
{
    ProgramDir d(false);
    Program p(d.exe, d.dir.path, {});
    // The message stands before any window of the view opens.
    bool box = false;
    for (int i = 0; i < 60 && !box; ++i) {
        box = shown(kMessageBox);
        if (!box)
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(box);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(shown(kTitle));
    ASSERT_TRUE(answer_message_box());
    ASSERT_NE(p.window(kTitle), "");
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
    // The configuration made anew is written again at the end.
    EXPECT_TRUE(fs::exists(d.dir.path / "default.cfg"));
}

// The box around a picture's lit pixels.
struct Outline {
    int left, top, right, bottom;
    bool empty() const { return right < left; }
    bool inside(const Shot& s) const { return !empty() && left > 0 && top > 0 && right < s.width - 1 && bottom < s.height - 1; }
    int height() const { return bottom - top + 1; }
    bool near(const Outline& o, int tolerance) const
    {
        return std::abs(left - o.left) <= tolerance && std::abs(top - o.top) <= tolerance &&
               std::abs(right - o.right) <= tolerance && std::abs(bottom - o.bottom) <= tolerance;
    }
};

Outline outline(const Shot& s)
{
    Outline o{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const Rgb c = s.at(x, y);
            if (c.r + c.g + c.b > 30) {
                o.left = std::min(o.left, x);
                o.right = std::max(o.right, x);
                o.top = std::min(o.top, y);
                o.bottom = std::max(o.bottom, y);
            }
        }
    return o;
}

std::string describe(const Outline& o)
{
    return std::to_string(o.left) + "," + std::to_string(o.top) + " to " + std::to_string(o.right) + "," +
           std::to_string(o.bottom);
}

TEST(Polyskin, RifleOpensFramedAndFOrHomeFramesItAgain)
{
    const fs::path rifle = fs::path(POLYSKIN_SHARED_FIXTURES) / "lightwave" / "rifle.lwo";
    if (!fs::exists(rifle))
        GTEST_SKIP() << "no " << rifle;
    ProgramDir d;
    fs::copy_file(rifle, d.dir.path / "rifle.lwo");
    Program p(d.exe, d.dir.path, {"FILE", "rifle.lwo"});
    ASSERT_NE(p.window(kTitle), "");
    // All of it shows: nothing cut at the window's edges or by the near and far planes.
    const Shot start = p.shot_when("rifle", [](const Shot& s) { return s.lit() > 2000; });
    const Outline framed = outline(start);
    EXPECT_TRUE(framed.inside(start)) << describe(framed);
    EXPECT_GT(framed.height(), 150) << describe(framed);

    struct Case {
        const char* away;
        const char* frame_key;
    } cases[] = {{"s s s s s s s s a a a a a a a a a a i i i i i i i i i i", "f"},
                 {"w w w w w w w w w w w w w w q q q q q q q q q q", "Home"}};
    for (const Case& c : cases) {
        // Moved and turned away: the picture is another.
        p.keys(c.away);
        const Shot moved = p.shot_when("rifle_moved", [&](const Shot& s) { return !outline(s).near(framed, 20); });
        EXPECT_FALSE(outline(moved).near(framed, 20)) << c.away << ": " << describe(outline(moved));
        // Framed again: the whole rifle in the middle, as large as at the start (the turn kept).
        p.keys(c.frame_key);
        const Shot again = p.shot_when(std::string("rifle_framed_by_") + c.frame_key, [&](const Shot& s) {
            const Outline o = outline(s);
            return o.inside(s) && std::abs(o.height() - framed.height()) < 30;
        });
        const Outline o = outline(again);
        EXPECT_TRUE(o.inside(again)) << c.frame_key << ": " << describe(o);
        EXPECT_NEAR(o.height(), framed.height(), 30) << c.frame_key << ": " << describe(o);
        EXPECT_NEAR((o.top + o.bottom) / 2.0, 240, 25) << c.frame_key << ": " << describe(o);
    }
    p.keys("Escape");
    EXPECT_EQ(p.exit_status(), 0);
}

// The sample cube made tiny or huge and far from the origin: framed whole, with its three
// markers seen and smaller than the object's picture.
TEST(Polyskin, MarkersShowOnTinyAndHugeObjects)
{
    struct Case {
        const char* name;
        float side;
        Point3f at;
    } cases[] = {{"tiny", 0.01f, {0.3f, -0.2f, 0.1f}}, {"huge", 1000, {4000, 2500, -9000}}};
    for (const Case& c : cases) {
        ProgramDir d;
        MeshObject cube;
        make_sample_object(cube);
        for (uint32_t i = 0; i < cube.point_count; ++i) {
            Point3f& q = cube.points[i];
            q = {q.x * c.side / 2.2f + c.at.x, q.y * c.side / 2.2f + c.at.y, q.z * c.side / 2.2f + c.at.z};
        }
        const std::string file = std::string(c.name) + ".lwo";
        SaveLW6Object((d.dir.path / file).c_str(), cube);
        CloseObj(cube);
        Program p(d.exe, d.dir.path, {"FILE", file});
        ASSERT_NE(p.window(kTitle), "") << c.name;
        const Shot s = p.shot_when(std::string("markers_") + c.name, [](const Shot& s) { return s.lit() > 20000; });
        const Outline o = outline(s);
        EXPECT_TRUE(o.inside(s)) << c.name << ": " << describe(o);
        EXPECT_GT(o.height(), 200) << c.name;
        for (int k = 0; k < 3; ++k) {
            uint8_t background[3], ink[3];
            label_cell_colours(k, background, ink);
            const int marker = s.near_count({background[0], background[1], background[2]}, 10);
            EXPECT_GT(marker, 300) << c.name << " marker " << k + 1;
            EXPECT_LT(marker, s.lit() / 10) << c.name << " marker " << k + 1;
        }
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << c.name;
    }
}

}  // namespace
