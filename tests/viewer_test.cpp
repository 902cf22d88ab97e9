// objviewer run for real under an X server of its own: its window is found by its title,
// driven with xdotool keys and photographed with ImageMagick's import.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "editing/editing.h"
#include "mesh/mesh.h"
#include "x11_program.h"

using namespace x11_program;

namespace {

// A quad of side 2 facing the camera, the whole picture on it, top-left corner at uv (0, 0).
// Saved by Polyskin's own text writer.
void save_quad(const fs::path& path)
{
    Point3f points[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    MeshTriangle triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    Point3f normals[2] = {{0, 0, 1}, {0, 0, 1}};
    TriangleUV uvs[2] = {{{{0, 1}, {1, 1}, {1, 0}}}, {{{0, 1}, {1, 0}, {0, 0}}}};
    MeshObject quad;
    quad.point_count = 4;
    quad.points = points;
    quad.triangle_count = 2;
    quad.triangles = triangles;
    quad.normals = normals;
    quad.triangle_uvs = uvs;
    save_ascii(path.c_str(), "quad", quad);
}

// The same quad as a text file, for the runs that look at other things than the writer.
const std::string kQuadGeometry =
    "ASCII\n"
    "Name quad\n"
    "Points 4\n"
    "-1.000000 -1.000000 0.000000\n"
    "1.000000 -1.000000 0.000000\n"
    "1.000000 1.000000 0.000000\n"
    "-1.000000 1.000000 0.000000\n"
    "Triangles 2\n"
    "0 1 2\n"
    "0 2 3\n";
const std::string kQuad = kQuadGeometry +
                          "Normals\n"
                          "0.000000 0.000000 1.000000\n"
                          "0.000000 0.000000 1.000000\n"
                          "\n"
                          "Texture\n"
                          "0.000000 1.000000 1.000000 1.000000 1.000000 0.000000\n"
                          "0.000000 1.000000 1.000000 0.000000 0.000000 0.000000\n"
                          "\n"
                          "End\n";
// The quad without a Texture section, as a hand-written file may come.
const std::string kQuadWithoutTexture = kQuadGeometry + "End\n";

const char kSomethingWrong[] = "Something is wrong with file test.ascii!\n";

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const Rgb kOrange = {240, 128, 0};  // the two colours of the sample test.ras
const Rgb kBlue = {0, 64, 255};
const Rgb kWhite = {255, 255, 255};

const fs::path kObjviewer = OBJVIEWER_PATH;
const char kTitle[] = "test object";

// The quads of these tests (side 2, centred on the origin) as objviewer frames them: its sphere
// (radius sqrt 2) as large as the start camera shows the sample cube's (radius 1.1 sqrt 3) from 4
// units, so the camera stands 4 s away with s = sqrt 2 / (1.1 sqrt 3), and "w" and "s" step
// 0.2 s. The side in pixels: 2 / (2 tan 30 degrees * distance) of the view's 480 rows.
const double kQuadScale = std::sqrt(2.0) / (1.1 * std::sqrt(3.0));
double quad_side_pixels(double distance)
{
    return 2.0 / (2 * std::tan(M_PI / 6) * distance) * 480;
}

// Copies objviewer into a folder of its own, which then holds no test.ras.
fs::path lone_objviewer(const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path exe = folder / "objviewer";
    fs::copy_file(kObjviewer, exe);
    return exe;
}

}  // namespace

TEST(Objviewer, SampleTextureLiesBesideTheExecutable)
{
    const std::string ras = read_file(kObjviewer.parent_path() / "test.ras");
    ASSERT_EQ(ras.size(), 32u + 128 * 128 * 3);
    EXPECT_EQ(ras.substr(0, 4), std::string("\x59\xa6\x6a\x95", 4));
    EXPECT_EQ(ras.substr(12, 4), std::string("\0\0\0\x18", 4));  // 24 bits per pixel
}

TEST(Objviewer, DrawsTexturedObjectAndKeysMoveIt)
{
    TempDir dir("objviewer_test");
    save_quad(dir.path / "test.ascii");
    Program v(kObjviewer, dir.path, {"win"});
    ASSERT_NE(v.window(kTitle), "");

    const Shot start = v.shot_when("textured_start", [](const Shot& s) { return s.lit() > 1000; });
    ASSERT_GE(start.width, 630);
    EXPECT_LE(start.width, 640);
    ASSERT_GE(start.height, 470);
    EXPECT_LE(start.height, 480);
    // Both checker colours cover the object, which stands in the middle of the view.
    const int orange = start.near_count(kOrange), blue = start.near_count(kBlue);
    EXPECT_GT(orange, 10000);
    EXPECT_GT(blue, 10000);
    // The rest are the filter's blends along the cell borders.
    EXPECT_GT(orange + blue, start.lit() * 8 / 10);
    double cx, cy;
    start.centre(cx, cy);
    EXPECT_NEAR(cx, 320, 10);
    EXPECT_NEAR(cy, 240, 10);
    // The picture's top-left cell lies at the object's top-left corner.
    int left = start.width, top = start.height;
    for (int y = 0; y < start.height; ++y)
        for (int x = 0; x < start.width; ++x)
            if (start.at(x, y).r + start.at(x, y).g + start.at(x, y).b > 30) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    ASSERT_LT(left + 4, start.width);
    ASSERT_LT(top + 4, start.height);
    EXPECT_TRUE(near(start.at(left + 4, top + 4), kOrange, 24));
    // Framed: the quad is as large as its sphere's share of the view makes it.
    EXPECT_NEAR(std::sqrt(static_cast<double>(start.lit())), quad_side_pixels(4 * kQuadScale), 4);

    // Five steps of 0.2 s from 4 s to 3 s: the quad's side grows by 4/3, its area by 16/9.
    v.keys("w w w w w");
    const Shot nearer =
        v.shot_when("textured_nearer", [&](const Shot& s) { return s.lit() > start.lit() * 17 / 10; });
    EXPECT_NEAR(static_cast<double>(nearer.lit()) / start.lit(), 16.0 / 9.0, 0.15);

    // Ten presses of "s" take it to 5 s: (4/5)^2 of the start.
    v.keys("s s s s s s s s s s");
    const Shot back = v.shot_when(
        "textured_back", [&](const Shot& s) { return s.lit() < start.lit() * 66 / 100; });
    EXPECT_NEAR(static_cast<double>(back.lit()) / start.lit(), 16.0 / 25.0, 0.06);

    // Other keys do nothing.
    v.keys("a x 1 space");
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(v.shot("textured_other_keys").lit(), back.lit(), back.lit() / 50);

    v.keys("Escape");
    EXPECT_EQ(v.exit_status(), 0);
    EXPECT_EQ(v.output(), "");
}

TEST(Objviewer, ClosingTheWindowEndsTheRun)
{
    TempDir dir("objviewer_test");
    write_file(dir.path / "test.ascii", kQuad);
    Program v(kObjviewer, dir.path, {"win"});
    ASSERT_NE(v.window(kTitle), "");
    v.shot_when("before_close", [](const Shot& s) { return s.lit() > 1000; });
    v.close();
    EXPECT_EQ(v.exit_status(), 0);
    EXPECT_EQ(v.output(), "");
}

TEST(Objviewer, FullScreenUnlessWinIsOnTheCommandLine)
{
    struct Case {
        std::vector<std::string> args;
        int width, height;
    } cases[] = {
        {{"win"}, 640, 480},
        {{"one", "win", "two"}, 640, 480},
        {{}, 1280, 1024},
        {{"WIN", "window"}, 1280, 1024},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args)
            label += a + "_";
        SCOPED_TRACE("arguments: " + label);
        TempDir dir("objviewer_test");
        write_file(dir.path / "test.ascii", kQuad);
        Program v(kObjviewer, dir.path, c.args);
        ASSERT_NE(v.window(kTitle), "");
        // The first frames may come before the window was made to fill the screen.
        const Shot s = v.shot_when("screen_" + label, [&](const Shot& s) {
            double cx, cy;
            s.centre(cx, cy);
            return s.width >= c.width - 2 && std::abs(cx - c.width / 2.0) < 12;
        });
        int width, height;
        v.geometry(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // The object is drawn in the middle of the window in both modes.
        double cx, cy;
        s.centre(cx, cy);
        EXPECT_NEAR(cx, c.width / 2.0, 12);
        EXPECT_NEAR(cy, c.height / 2.0, 12);
        v.keys("Escape");
        EXPECT_EQ(v.exit_status(), 0);
    }
}

TEST(Objviewer, UnreadableObjectEndsBeforeTheDisplayIsOpened)
{
    struct Case {
        const char* name;
        const char* content;  // null: no test.ascii at all
        const char* reader_message;  // null: whatever the reader says
    } cases[] = {
        {"missing", nullptr, "Cannot open file test.ascii!\n"},
        {"not_text_format", "OBJECT\nPoints 1\n0 0 0\nEnd\n",
         "This is not ascii file format supported!\n"},
        {"no_points", "ASCII\nPoints 0\nEnd\n", "Cannot allocate memory for points!\n"},
        {"point_out_of_range", "ASCII\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 1\n0 1 3\nEnd\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("objviewer_test");
        if (c.content)
            write_file(dir.path / "test.ascii", c.content);
        // Without a display: had objviewer gone on to open it, it would say so.
        Program v(kObjviewer, dir.path, {"win"}, false);
        EXPECT_EQ(v.exit_status(), 255);
        const std::string out = v.output();
        if (c.reader_message)
            EXPECT_EQ(out, std::string(c.reader_message) + kSomethingWrong);
        else
            EXPECT_TRUE(out.size() > strlen(kSomethingWrong) &&
                        out.ends_with(kSomethingWrong)) << out;
    }
}

TEST(Objviewer, MissingDisplayEndsWithMinusOne)
{
    TempDir dir("objviewer_test");
    write_file(dir.path / "test.ascii", kQuad);
    Program v(kObjviewer, dir.path, {"win"}, false);
    EXPECT_EQ(v.exit_status(), 255);
    EXPECT_EQ(v.output(), "Cannot initialize TinyGL!\n");
}

TEST(Objviewer, UnusableTextureStillDrawsTheObject)
{
    // An 8-bit Sun Raster header: the reader refuses the depth.
    std::string eight_bit("\x59\xa6\x6a\x95\0\0\0\x02\0\0\0\x02\0\0\0\x08", 16);
    eight_bit += std::string(16 + 4, '\0');
    struct Case {
        const char* name;
        bool present;  // false: no test.ras at all
        std::string ras;
        const char* message;
        bool fifo = false;  // test.ras is a FIFO no one writes: refused at once, not waited on
    } cases[] = {
        {"no_texture_file", false, "", "Cannot open texture!"},
        {"fifo", false, "", "Cannot open texture!", true},
        {"not_sun_raster", true, "P6\n# a portable pixmap, not Sun Raster\n2 2\n255\n",
         "This is not picture SunRaster!"},
        {"eight_bit", true, eight_bit, "Depth of picture is not supported!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("objviewer_test");
        write_file(dir.path / "test.ascii", kQuad);
        const fs::path exe = lone_objviewer(dir.path / "bin");
        if (c.present)
            write_file(dir.path / "bin" / "test.ras", c.ras);
        if (c.fifo) {
            ASSERT_EQ(mkfifo((dir.path / "bin" / "test.ras").c_str(), 0600), 0);
        }
        Program v(exe, dir.path, {"win"});
        ASSERT_NE(v.window(kTitle), "");
        // Untextured, the object shows in the current colour, white.
        const Shot s = v.shot_when(std::string("untextured_") + c.name,
                                   [](const Shot& s) { return s.near_count(kWhite) > 10000; });
        EXPECT_GT(s.near_count(kWhite), 10000);
        EXPECT_EQ(s.near_count(kWhite), s.lit());
        v.keys("Escape");
        EXPECT_EQ(v.exit_status(), 0);
        EXPECT_EQ(v.output(), c.message);
    }
}

TEST(Objviewer, ObjectWithoutTextureCoordinatesIsDrawnInOneColour)
{
    TempDir dir("objviewer_test");
    write_file(dir.path / "test.ascii", kQuadWithoutTexture);
    Program v(kObjviewer, dir.path, {"win"});
    ASSERT_NE(v.window(kTitle), "");
    const Shot s = v.shot_when("without_uvs", [](const Shot& s) { return s.lit() > 10000; });
    // The whole quad, framed, every corner at (0, 0) of the picture, hence one colour.
    const double side = quad_side_pixels(4 * kQuadScale);
    EXPECT_NEAR(s.lit(), side * side, side * side / 10);
    double cx, cy;
    s.centre(cx, cy);
    const Rgb first = s.at(static_cast<int>(cx), static_cast<int>(cy));
    EXPECT_EQ(s.count([&](Rgb c) { return near(c, first, 3); }), s.lit());
    v.keys("Escape");
    EXPECT_EQ(v.exit_status(), 0);
}
