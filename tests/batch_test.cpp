// polyskin-batch run as a process: info lines, conversions that read back, the projection
// and the scale as the panel does them, exit statuses, and no file left by a failed save.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "editing/editing.h"
#include "mesh/mesh.h"
#include "temp_dir.h"

namespace {

const std::string kBatch = POLYSKIN_BATCH_PATH;

// Two triangles of a unit square in the x-y plane at z = 0.5, written by hand.
const char kSquare[] =
    "ASCII\nName square\nPoints 4\n"
    "0.000000 0.000000 0.500000\n1.000000 0.000000 0.500000\n1.000000 1.000000 0.500000\n0.000000 1.000000 0.500000\n"
    "Triangles 2\n0 1 2\n0 2 3\nNormals\n0 0 1\n0 0 1\n\nTexture\n"
    "0.1 0.2 0.3 0.4 0.5 0.6\n0.7 0.8 0.9 1.0 0.25 0.75\n\nEnd\n";

struct BatchRun {
    int status;
    std::string out, err;
};

BatchRun run(const TempDir& dir, const std::string& args)
{
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const int raw = std::system((kBatch + " " + args + " > " + out + " 2> " + err).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

MeshObject load_text(const std::string& path)
{
    MeshObject o;
    EXPECT_EQ(load_ascii(o, path.c_str()), 0) << path;
    return o;
}

// The coordinates the batch tool wrote to out are those siatka gives the object in square.
void expect_grid_projection(const std::string& out, const std::string& square, unsigned variant, int divisions)
{
    MeshObject batch = load_text(out);
    MeshObject panel = load_text(square);
    siatka(variant, divisions, panel, Scale3{});
    EXPECT_EQ(batch.triangle_count, panel.triangle_count);
    for (uint32_t t = 0; t < panel.triangle_count && t < batch.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            // The text format keeps six decimals.
            EXPECT_NEAR(batch.triangle_uvs[t].corner[k].u, panel.triangle_uvs[t].corner[k].u, 1e-6);
            EXPECT_NEAR(batch.triangle_uvs[t].corner[k].v, panel.triangle_uvs[t].corner[k].v, 1e-6);
        }
    CloseObj(batch);
    CloseObj(panel);
}

TEST(Batch, InfoPrintsOneKeyValueLineEach)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    const BatchRun r = run(dir, "info " + square);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : {"format: ASCII\n", "points: 4\n", "triangles: 2\n", "uvs: yes\n",
                             "bounds x: 0.000000 1.000000\n", "bounds z: 0.500000 0.500000\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
}

TEST(Batch, InfoSaysWhenAnImportedFileHasNoTextureCoordinates)
{
    TempDir dir("batch_test");
    const std::string stl = dir.write("t.stl", std::string("solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                                         "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n"));
    const BatchRun r = run(dir, "info " + stl);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("triangles: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("uvs: no\n"), std::string::npos) << r.out;
}

// What info says of texture coordinates follows the file: a layout, every corner at (0, 0), or
// none; a file that loads prints nothing on standard error, and a failure prints one line that
// names the file and the reason.
TEST(Batch, InfoTellsWhatTheFileHasAndSpeaksOnlyOfFailures)
{
    TempDir dir("batch_test");
    std::string zero = kSquare;
    zero.replace(zero.find("0.1 0.2"), std::string("0.1 0.2 0.3 0.4 0.5 0.6\n0.7 0.8 0.9 1.0 0.25 0.75").size(),
                 "0 0 0 0 0 0\n0 0 0 0 0 0");
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.5\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                            "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                            "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    // One triangle, its three points as a base64 buffer (36 bytes of floats) and its indices.
    const std::string gltf =
        R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
        R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
        R"("min":[0,0,0],"max":[1,1,0]}]})";
    const struct {
        const char* name;
        std::string content;
        const char* uvs;
    } files[] = {
        {"layout.ascii", kSquare, "uvs: yes\n"},
        {"zero.ascii", zero, "uvs: all zero\n"},
        {"t.obj", obj, "uvs: yes\n"},
        {"t.ply", ply, "uvs: no\n"},
        {"t.gltf", gltf, "uvs: no\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const BatchRun r = run(dir, "info " + dir.write(f.name, f.content));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(f.uvs), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    const std::string missing = dir.file("missing.lwo");
    const BatchRun r = run(dir, "info " + missing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(missing + ": No such file or directory"), std::string::npos) << r.err;
}

// A point that is not finite stays out of the bounds and is counted.
TEST(Batch, InfoLeavesPointsThatAreNotFiniteOutOfTheBounds)
{
    TempDir dir("batch_test");
    std::string text = kSquare;
    text.replace(text.find("1.000000 1.000000 0.500000"), 26, "nan 1.000000 inf");
    const BatchRun r = run(dir, "info " + dir.write("nan.ascii", text));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : {"bounds x: 0.000000 1.000000\n", "bounds y: 0.000000 1.000000\n",
                             "bounds z: 0.500000 0.500000\n", "points not finite: 1\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
    EXPECT_EQ(r.out.find("nan"), r.out.find("nan.ascii")) << r.out;
}

// An OBJ's material library outside its folder ends the load, unless --allow-outside-files.
TEST(Batch, SideFilesOutsideTheFolderOnlyWithTheirOption)
{
    TempDir dir("batch_test");
    std::filesystem::create_directory(dir.path / "model");
    dir.write("x.mtl", std::string("newmtl m\nKd 1 0 0\n"));
    const std::string obj = dir.write("model/t.obj", std::string("mtllib ../x.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    const BatchRun refused = run(dir, "info " + obj);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the file names a side file outside its folder: "), std::string::npos) << refused.err;
    const BatchRun allowed = run(dir, "info --allow-outside-files " + obj);
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_NE(allowed.out.find("triangles: 1\n"), std::string::npos) << allowed.out;
}

TEST(Batch, ConvertsThroughEveryFormatAndReadsBackTheSameCorners)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    ASSERT_EQ(run(dir, "convert " + square + " " + dir.file("a.lwo")).status, 0);
    ASSERT_EQ(run(dir, "convert " + dir.file("a.lwo") + " " + dir.file("b.mobj")).status, 0);
    ASSERT_EQ(run(dir, "convert " + dir.file("b.mobj") + " " + dir.file("c.ascii")).status, 0);
    const BatchRun cpp = run(dir, "convert " + dir.file("c.ascii") + " " + dir.file("d.cpp"));
    ASSERT_EQ(cpp.status, 0) << cpp.err;
    EXPECT_NE(read_file(dir.file("d.cpp")).find("PNTSd[4][3]"), std::string::npos);

    MeshObject back = load_text(dir.file("c.ascii"));
    ASSERT_EQ(back.point_count, 4u);
    ASSERT_EQ(back.triangle_count, 2u);
    const float expected[2][6] = {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f, 1.0f, 0.25f, 0.75f}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(back.triangle_uvs[t].corner[k].u, expected[t][2 * k]) << t << "," << k;
            EXPECT_FLOAT_EQ(back.triangle_uvs[t].corner[k].v, expected[t][2 * k + 1]) << t << "," << k;
        }
    EXPECT_FLOAT_EQ(back.points[2].x, 1.0f);
    EXPECT_FLOAT_EQ(back.points[2].z, 0.5f);
    CloseObj(back);
}

TEST(Batch, ConvertsToAndFromTheFormatsThroughAssimp)
{
    TempDir dir("batch_test");
    // Corners that are multiples of 1/8, which every turn of v keeps exact.
    const std::string square = dir.write("square.ascii", std::string(
        "ASCII\nName square\nPoints 4\n0 0 0.5\n1 0 0.5\n1 1 0.5\n0 1 0.5\nTriangles 2\n0 1 2\n0 2 3\n"
        "Texture\n0.125 0.25 0.5 0.25 0.5 0.875\n0.125 0.25 0.5 0.875 0 1\nEnd\n"));
    MeshObject original = load_text(square);
    for (const char* extension : {"obj", "gltf", "glb", "ply"}) {
        SCOPED_TRACE(extension);
        const std::string out = dir.file(std::string("square.") + extension);
        const BatchRun to = run(dir, "convert " + square + " " + out);
        ASSERT_EQ(to.status, 0) << to.err;
        const BatchRun info = run(dir, "info " + out);
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("points: 4\ntriangles: 2\n"), std::string::npos) << info.out;
        const std::string back = dir.file(std::string("back-") + extension + ".ascii");
        ASSERT_EQ(run(dir, "convert " + out + " " + back).status, 0);
        MeshObject b = load_text(back);
        ASSERT_EQ(b.triangle_count, 2u);
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(b.triangle_uvs[t].corner[k].u, original.triangle_uvs[t].corner[k].u);
                EXPECT_EQ(b.triangle_uvs[t].corner[k].v, original.triangle_uvs[t].corner[k].v);
            }
        CloseObj(b);
    }
    CloseObj(original);
    EXPECT_NE(run(dir, "info " + dir.file("square.glb")).out.find("format: GLB\n"), std::string::npos);
}

TEST(Batch, ProjectIsPutCoordsWithTheLabelledVariant)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    for (int variant = 0; textur[variant]; ++variant) {
        SCOPED_TRACE(textur[variant]);
        const std::string out = dir.file("p" + std::to_string(variant) + ".ascii");
        const BatchRun r = run(dir, "project --by \"" + std::string(textur[variant]) + "\" --grid 10 " + square + " " + out);
        ASSERT_EQ(r.status, 0) << r.err;
        expect_grid_projection(out, square, static_cast<unsigned>(variant), 10);
    }
    EXPECT_EQ(run(dir, "project --by \"by W\" " + square + " " + dir.file("x.ascii")).status, 2);
}

TEST(Batch, ProjectTakesTheOtherProjectionsByTheirLabels)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    const BatchRun r = run(dir, "project --by \"cylindrical about Z\" " + square + " " + dir.file("c.ascii"));
    ASSERT_EQ(r.status, 0) << r.err;
    MeshObject c = load_text(dir.file("c.ascii"));
    ASSERT_EQ(c.triangle_count, 2u);
    // About Z the square's corners lie at -135, -45, 45 and 135 degrees round the centre of its
    // bounds, measured from +x (the front, u 0.5) toward +y: u = 0.5 + angle / 360, that is
    // 0.125, 0.375, 0.625 and 0.875. The height is 0, so every v is the middle, 0.5. The second
    // triangle (points 0, 2, 3) covers 0.125 .. 0.875 the short way across the seam: point 0
    // goes on to 1.125, and the layout is moved back to start at 0 (0.125 less everywhere).
    const float expected[2][3] = {{0.0f, 0.25f, 0.5f}, {1.0f, 0.5f, 0.75f}};
    for (uint32_t t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " corner " << k);
            EXPECT_NEAR(c.triangle_uvs[t].corner[k].u, expected[t][k], 1e-6);
            EXPECT_NEAR(c.triangle_uvs[t].corner[k].v, 0.5f, 1e-6);
        }
    CloseObj(c);
}

// --grid is checked whatever the entry, and used only by the grid entries: the panel's 100 without
// it, and a projection gives the same with it as without.
TEST(Batch, ProjectGridOptionIsCheckedForEveryEntryAndUsedByTheGrid)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    const std::string range = "--grid takes 1 to " + std::to_string(kMaxGridDivisions) + "\n";
    for (const char* by : {"by X down->up", "spherical about Z"})
        for (const char* grid : {"0", "65537", "1.5", "ten"}) {
            SCOPED_TRACE(std::string(by) + " --grid " + grid);
            const std::string out = dir.file("refused.ascii");
            const BatchRun r = run(dir, "project --by \"" + std::string(by) + "\" --grid " + grid + " " + square + " " + out);
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(range), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(out));
        }

    ASSERT_EQ(run(dir, "project --by \"by X down->up\" " + square + " " + dir.file("g.ascii")).status, 0);
    ASSERT_EQ(run(dir, "project --by \"spherical about Z\" " + square + " " + dir.file("s.ascii")).status, 0);
    ASSERT_EQ(run(dir, "project --by \"spherical about Z\" --grid 7 " + square + " " + dir.file("s7.ascii")).status, 0);
    const std::string s = read_file(dir.file("s.ascii")), s7 = read_file(dir.file("s7.ascii"));
    ASSERT_NE(s.find("Texture"), std::string::npos);
    EXPECT_EQ(s.substr(s.find("Texture")), s7.substr(s7.find("Texture")));
    expect_grid_projection(dir.file("g.ascii"), square, 1, 100);
}

TEST(Batch, LayoutDrawsTheEdgesIntoAPng)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    const BatchRun r = run(dir, "layout " + square + " " + dir.file("layout.png") + " --size 512");
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image(QString::fromStdString(dir.file("layout.png")));
    ASSERT_EQ(image.width(), 512);
    ASSERT_EQ(image.height(), 512);
    // The edge from (0.7, 0.8) to (0.25, 0.75) of the second triangle passes its midpoint
    // (0.475, 0.775); nothing is drawn far from every edge.
    EXPECT_GT(qAlpha(image.pixel(int(0.475 * 512), int(0.775 * 512))), 0);
    EXPECT_EQ(qAlpha(image.pixel(int(0.9 * 512), int(0.1 * 512))), 0);
    EXPECT_EQ(run(dir, "layout " + square + " " + dir.file("big.png") + " --size 100000").status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.png")));
}

TEST(Batch, ScaleMultipliesThePointsByThePerCents)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    ASSERT_EQ(run(dir, "scale --x 150 --z 200 " + square + " " + dir.file("s.ascii")).status, 0);
    MeshObject s = load_text(dir.file("s.ascii"));
    ASSERT_EQ(s.point_count, 4u);
    EXPECT_FLOAT_EQ(s.points[1].x, 1.5f);
    EXPECT_FLOAT_EQ(s.points[2].y, 1.0f);
    EXPECT_FLOAT_EQ(s.points[0].z, 1.0f);
    CloseObj(s);
    EXPECT_EQ(run(dir, "scale --x 0 " + square + " " + dir.file("t.ascii")).status, 2);
}

TEST(Batch, FailuresExitWithOneAndLeaveNoFile)
{
    TempDir dir("batch_test");
    const std::string square = dir.write("square.ascii", std::string(kSquare));
    const std::string junk = dir.write("junk.lwo", std::string("not an object at all\n"));
    const struct {
        std::string args;
        int status;
        const char* output;  // a file that must not exist afterwards, or empty
    } cases[] = {
        {"info " + dir.file("missing.lwo"), 1, ""},
        {"convert " + junk + " " + dir.file("j.mobj"), 1, "j.mobj"},
        {"convert " + square + " " + dir.file("nodir/out.lwo"), 1, "nodir/out.lwo"},
        {"convert " + square + " " + dir.file("out.unknown"), 1, "out.unknown"},
        {"", 2, ""},
        {"frobnicate a b", 2, ""},
        {"convert " + square, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const BatchRun r = run(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.err.empty());
        if (*c.output) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.output)));
        }
    }
    // Nothing but the inputs and the captured output is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4);
}

// A text object of whole-numbered points and triangles, every corner at (u, v) of its own.
std::string text_object(const std::vector<std::array<int, 3>>& points, const std::vector<std::array<int, 3>>& triangles,
                        const std::vector<std::array<float, 6>>& uvs)
{
    std::string t = "ASCII\nName shape\nPoints " + std::to_string(points.size()) + "\n";
    for (const auto& p : points)
        t += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    t += "Triangles " + std::to_string(triangles.size()) + "\n";
    for (const auto& c : triangles)
        t += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    t += "Normals\n";
    for (size_t i = 0; i < triangles.size(); ++i)
        t += "0 0 1\n";
    t += "\nTexture\n";
    for (const auto& u : uvs) {
        for (float x : u)
            t += std::to_string(x) + " ";
        t += "\n";
    }
    return t + "\nEnd\n";
}

// A closed unit cube, outward facing, every corner at (0, 0).
std::string cube_text()
{
    std::vector<std::array<int, 3>> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1, (i >> 1) & 1, (i >> 2) & 1});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<std::array<int, 3>> triangles;
    for (const auto& q : quads) {
        triangles.push_back({q[0], q[1], q[2]});
        triangles.push_back({q[0], q[2], q[3]});
    }
    return text_object(points, triangles, std::vector<std::array<float, 6>>(12, {0, 0, 0, 0, 0, 0}));
}

double signed_area(const TriangleUV& t)
{
    const UV* c = t.corner;
    return (double(c[1].u) - c[0].u) * (double(c[2].v) - c[0].v) - (double(c[2].u) - c[0].u) * (double(c[1].v) - c[0].v);
}

std::string stats_line(const BatchRun& r, const std::string& key)
{
    const size_t at = r.out.find("\n" + key + ": ");
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size() + 3;
    return r.out.substr(from, r.out.find('\n', from) - from);
}

// The unwrapped cube: its six sides as six charts in 0..1, none flipped or over another, each
// as large as the others; info --uv-stats says so in key: value lines.
TEST(Batch, UnwrapLaysTheCubeOutAndInfoMeasuresIt)
{
    TempDir dir("batch_test");
    const std::string in = dir.write("cube.ascii", cube_text()), out = dir.file("out.ascii");
    const BatchRun r = run(dir, "unwrap " + in + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    MeshObject o = load_text(out);
    ASSERT_EQ(o.triangle_count, 12u);
    for (uint32_t t = 0; t < 12; ++t) {
        EXPECT_GT(signed_area(o.triangle_uvs[t]), 0.0) << t;
        for (const UV& c : o.triangle_uvs[t].corner) {
            EXPECT_TRUE(c.u >= 0 && c.u <= 1 && c.v >= 0 && c.v <= 1) << c.u << " " << c.v;
        }
        // Every side has the same (u, v) area: one texel density.
        EXPECT_NEAR(signed_area(o.triangle_uvs[t]) / signed_area(o.triangle_uvs[0]), 1.0, 1e-3) << t;
    }
    CloseObj(o);
    const BatchRun s = run(dir, "info --uv-stats " + out);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(stats_line(s, "charts"), "6") << s.out;
    EXPECT_EQ(stats_line(s, "flipped"), "0") << s.out;
    EXPECT_EQ(stats_line(s, "overlap"), "0.000000") << s.out;
    EXPECT_EQ(stats_line(s, "l2 stretch"), "1.0000") << s.out;
    EXPECT_EQ(stats_line(s, "angle error"), "0.000") << s.out;
    for (const char* key : {"linf stretch", "zero area", "packing", "texel density variation", "texel density at 1024"})
        EXPECT_NE(stats_line(s, key), "") << key << " in\n" << s.out;
    // Without coordinates there is nothing to measure.
    const std::string stl = dir.write("t.stl", std::string("solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                                         "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n"));
    const BatchRun bare = run(dir, "info --uv-stats " + stl);
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(bare.out.find("uvs: no\n"), std::string::npos) << bare.out;
}

// Two squares whose coordinates lie on each other: pack moves them apart, each keeping its
// shape; unwrap --keep-charts keeps the two charts.
TEST(Batch, PackAndKeepChartsWorkOnTheCurrentCharts)
{
    TempDir dir("batch_test");
    const std::vector<std::array<float, 6>> uvs = {{0, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 1, 1},
                                                   {0, 0, 1, 1, 0, 1}};
    const std::string in = dir.write(
        "two.ascii", text_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}},
                                 {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}, uvs));
    EXPECT_EQ(stats_line(run(dir, "info --uv-stats " + in), "overlap"), "1.000000");
    for (const char* command : {"pack", "unwrap --keep-charts"}) {
        const std::string out = dir.file("packed.ascii");
        const BatchRun r = run(dir, std::string(command) + " --margin 4 --size 256 " + in + " " + out);
        ASSERT_EQ(r.status, 0) << command << ": " << r.err;
        const BatchRun s = run(dir, "info --uv-stats " + out);
        EXPECT_EQ(stats_line(s, "charts"), "2") << command << "\n" << s.out;
        EXPECT_EQ(stats_line(s, "overlap"), "0.000000") << command << "\n" << s.out;
        EXPECT_EQ(stats_line(s, "l2 stretch"), "1.0000") << command << "\n" << s.out;
        EXPECT_EQ(stats_line(s, "flipped"), "0") << command << "\n" << s.out;
    }
}

// Every bad value is refused with one line that names the option, status 2, and no file.
TEST(Batch, UnwrapAndPackRefuseBadValuesAndLeaveNoFile)
{
    TempDir dir("batch_test");
    const std::string in = dir.write("cube.ascii", cube_text()), out = dir.file("never.ascii");
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"unwrap --angle 0", "--angle takes 1 to 180"},      {"unwrap --angle 181", "--angle takes 1 to 180"},
        {"unwrap --angle nan", "--angle takes 1 to 180"},    {"unwrap --angle 6x", "--angle takes 1 to 180"},
        {"unwrap --margin -1", "--margin takes 0 to 64"},    {"pack --margin 65", "--margin takes 0 to 64"},
        {"unwrap --size 8", "--size takes 16 to 16384"},     {"pack --size 1e3", "--size takes 16 to 16384"},
        {"unwrap --size 16 --margin 9", "the margin must be 0 to 7 pixels"},
        {"pack --keep-charts", "unknown option --keep-charts"}, {"unwrap --size", "usage: polyskin-batch"},
    };
    for (const Case& c : cases) {
        const BatchRun r = run(dir, std::string(c.args) + " " + in + " " + out);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
    // pack needs coordinates to pack; unwrap makes them.
    const std::string stl = dir.write("t.stl", std::string("solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                                         "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n"));
    const BatchRun none = run(dir, "pack " + stl + " " + out);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("has no texture coordinates to pack"), std::string::npos) << none.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(run(dir, "unwrap " + stl + " " + out).status, 0);
    EXPECT_EQ(stats_line(run(dir, "info --uv-stats " + out), "flipped"), "0");
}

}  // namespace

namespace {

// The square of kSquare as LWO2 with two sets: "Paint" holds the text's corners, "Light"
// every corner at (0.5, 0.25).
std::string two_set_square(const TempDir& dir)
{
    MeshObject o = load_text(dir.write("square2.ascii", std::string(kSquare)));
    const TriangleUV light = {{{0.5f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.25f}}};
    auto* second = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * 2));
    second[0] = second[1] = light;
    std::vector<NamedUVs> sets = {{"Paint", o.triangle_uvs}, {"Light", second}};
    o.triangle_uvs = nullptr;
    EXPECT_TRUE(attach_uv_sets(o, sets, 0));
    const std::string path = dir.file("two.lwo");
    EXPECT_TRUE(write_lwo2(path.c_str(), o).written);
    CloseObj(o);
    return path;
}

MeshObject load_lwo2(const std::string& path)
{
    MeshObject o;
    EXPECT_EQ(LoadLW6Obj(o, path.c_str()), 0) << path;
    return o;
}

}  // namespace

TEST(Batch, UvSetChoosesTheSetToEditAndProjectMakesAnUnknownOne)
{
    TempDir dir("batch_test");
    const std::string two = two_set_square(dir);
    const TriangleUV text[2] = {{{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}}, {{{0.7f, 0.8f}, {0.9f, 1.0f}, {0.25f, 0.75f}}}};
    // The set named gets the grid of the first entry, as siatka gives it to the square; the
    // others keep what the file had.
    struct Case {
        const char* set;
        uint32_t sets_after;   // sets in the file written
        uint32_t projected;    // the set that has the projection
    } cases[] = {{"Light", 2, 1}, {"Paint", 2, 0}, {"Shadow", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string out = dir.file(std::string(c.set) + ".lwo");
        const BatchRun r = run(dir, "project --by \"" + std::string(textur[0]) + "\" --uv-set " + c.set + " " + two + " " + out);
        ASSERT_EQ(r.status, 0) << r.err;
        MeshObject o = load_lwo2(out);
        ASSERT_EQ(uv_set_total(o), c.sets_after);
        MeshObject square = load_text(dir.file("square2.ascii"));
        siatka(0, 100, square, Scale3{});
        for (uint32_t s = 0; s < c.sets_after; ++s) {
            const TriangleUV* uvs = uv_set_corners(o, s);
            for (uint32_t t = 0; t < 2; ++t)
                for (int k = 0; k < 3; ++k) {
                    const UV want = s == c.projected ? square.triangle_uvs[t].corner[k]
                                    : s == 0         ? text[t].corner[k]
                                                     : UV{0.5f, 0.25f};
                    EXPECT_NEAR(uvs[t].corner[k].u, want.u, 1e-6) << "set " << s;
                    EXPECT_NEAR(uvs[t].corner[k].v, want.v, 1e-6) << "set " << s;
                }
        }
        EXPECT_STREQ(uv_set_name(o, c.sets_after - 1), c.sets_after == 3 ? "Shadow" : "Light");
        CloseObj(o);
        CloseObj(square);
    }

    // Layout and pack take only a set there is; the message names those there are.
    for (const std::string& command : {"layout " + two + " " + dir.file("l.png"), "pack " + two + " " + dir.file("p.lwo")}) {
        SCOPED_TRACE(command);
        const BatchRun r = run(dir, command + " --uv-set Shadow");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("no UV set \"Shadow\"; its sets: \"Paint\", \"Light\""), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("l.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.lwo")));
    // Layout draws the set named: "Light" is one point, so far from it nothing is drawn where
    // "Paint" has an edge.
    ASSERT_EQ(run(dir, "layout --uv-set Light " + two + " " + dir.file("light.png") + " --size 512").status, 0);
    const QImage light(QString::fromStdString(dir.file("light.png")));
    EXPECT_EQ(qAlpha(light.pixel(int(0.475 * 512), int(0.775 * 512))), 0);
    // The one unnamed set of a text object answers to "Texture", as the panel shows it.
    const std::string square = dir.file("square2.ascii");
    EXPECT_EQ(run(dir, "layout --uv-set Texture " + square + " " + dir.file("t.png")).status, 0);
}
