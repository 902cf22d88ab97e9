// The text object format: load_ascii (both variants) and save_ascii.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "editing/editing.h"
#include "mesh_fixtures.h"

using namespace fixtures;

namespace {

// Checks the text object format by passing small files through load_ascii and save_ascii in a
// temporary directory. Reader tests write a text, load it while standard output is captured, and
// compare the return code, the message and the record; they run for both reader variants. Writer
// tests set the global scales for the length of a save, then compare the file's bytes and the
// recorded error messages. The round-trip tests join the two sides. The strings here are sections
// from which many of the test files are put together.
const std::string kPoints3 = "Points 3\n0.0 0.0 0.0\n1.0 0.0 0.0\n0.0 1.0 0.0\n";
const std::string kTriangle1 = "Triangles 1\n0 1 2\n";
// One triangle's line: u and v of its three corners in turn.
const std::string kTexture1 = "Texture\n0.1 0.2 0.3 0.4 0.5 0.6\n";

// One input text and everything the load must show for it. Both reader variants are held to the
// same row.
struct LoadCase {
    const char* what;
    std::string text;
    // 0 for a good load, -1 for a refused one.
    int rc;
    std::string out;  // standard output, exactly
    // The counts left in the record afterwards. Refused rows have zeros here even when the text
    // held good sections before the bad one.
    uint32_t points, triangles;
    // Whether the record has texture coordinates after the load.
    bool uvs;
};

// Some rows pin down limits. An index too big for 32 bits is reported as 2147483647. A count of
// 100000 is refused because so short a file cannot hold that many triangles. In the row with the
// long tail, the 3 and its 100 letters are reported as the 3 and 62 letters, 63 characters in all.
// A second Points section is checked against triangles already read, so shrinking the point set
// under them fails.
const LoadCase kLoadCases[] = {
    {"only the word ASCII", "ASCII\n", 0, "", 0, 0, false},
    {"complete file", "ASCII\nName tri\n" + kPoints3 + kTriangle1 + "Normals\n0 0 1\n\n" + kTexture1 + "\nEnd\n", 0, "",
     3, 1, true},
    {"no End", "ASCII\n" + kPoints3 + kTriangle1 + kTexture1, 0, "", 3, 1, true},
    {"no line end at the end", "ASCII\n" + kPoints3 + "End", 0, "", 3, 0, false},
    {"nothing after End is read", "ASCII\n" + kPoints3 + "End\n" + kTriangle1, 0, "", 3, 0, false},
    {"keywords in another case are skipped", "ASCII\n" + kPoints3 + "name x\npoints 7\nEND\n" + kTriangle1 + "texture\n",
     0, "", 3, 1, false},
    {"a long name is cut", "ASCII\nName " + std::string(300, 'n') + "\n" + kPoints3 + kTriangle1, 0, "", 3, 1, false},
    // Read as one 63-character word, the tail "Points" of the long word must not count.
    {"the tail of a long word is no keyword", "ASCII\n" + std::string(63, 'x') + kPoints3, 0, "", 0, 0, false},

    {"empty file", "", -1, "This is not ascii file format supported!\n", 0, 0, false},
    {"other first word", "Ascii\n" + kPoints3, -1, "This is not ascii file format supported!\n", 0, 0, false},
    {"Points 0", "ASCII\nPoints 0\n", -1, "Cannot allocate memory for points!\n", 0, 0, false},
    {"Triangles 0", "ASCII\n" + kPoints3 + "Triangles 0\n", -1, "Cannot allocate memory for polygons!\n", 0, 0, false},
    {"Texture before any Triangles", "ASCII\n" + kPoints3 + kTexture1, -1,
     "Cannot allocate memory for texture coordination!\n", 0, 0, false},
    {"Triangles before any Points", "ASCII\n" + kTriangle1 + kPoints3, -1, "Triangles come before any Points!\n", 0, 0,
     false},
    {"index equal to the point count", "ASCII\n" + kPoints3 + "Triangles 1\n0 1 3\n", -1,
     "Triangle 0 uses point 3, but the object has only 3 points!\n", 0, 0, false},
    {"negative index", "ASCII\n" + kPoints3 + "Triangles 1\n0 -1 2\n", -1,
     "Triangle 0 uses point -1, but the object has only 3 points!\n", 0, 0, false},
    {"index beyond 32 bits", "ASCII\n" + kPoints3 + "Triangles 1\n0 1 99999999999\n", -1,
     "Triangle 0 uses point 2147483647, but the object has only 3 points!\n", 0, 0, false},
    {"bad index in a later triangle", "ASCII\n" + kPoints3 + "Triangles 2\n0 1 2\n2 1 5\n", -1,
     "Triangle 1 uses point 5, but the object has only 3 points!\n", 0, 0, false},
    {"fewer new points than the triangles use", "ASCII\n" + kPoints3 + kTriangle1 + "Points 2\n0 0 0\n1 1 1\n", -1,
     "Triangle 0 uses point 2, but the object has only 2 points!\n", 0, 0, false},
    {"unparsable coordinate", "ASCII\nPoints 2\n0 0 0\n1 x 0\n", -1, "Cannot read a number in section Points!\n", 0, 0,
     false},
    {"file ends inside the points", "ASCII\nPoints 3\n0 0 0\n1", -1, "Cannot read a number in section Points!\n", 0, 0,
     false},
    {"unparsable count", "ASCII\nPoints many\n", -1, "Cannot read a number in section Points!\n", 0, 0, false},
    {"negative count", "ASCII\nPoints -2\n", -1, "Wrong count -2 in section Points!\n", 0, 0, false},
    {"count bigger than the file", "ASCII\n" + kPoints3 + "Triangles 100000\n", -1,
     "Wrong count 100000 in section Triangles!\n", 0, 0, false},
    // A count must stand alone, or what follows it would be read as the section's first number.
    {"count followed by a fraction", "ASCII\nPoints 3.0\n0 0 0\n1 0 0\n0 1 0\n", -1,
     "Wrong count 3.0 in section Points!\n", 0, 0, false},
    {"count followed by letters", "ASCII\n" + kPoints3 + "Triangles 1x\n0 1 2\n", -1,
     "Wrong count 1x in section Triangles!\n", 0, 0, false},
    {"count followed by a comma", "ASCII\nPoints 1,0 0 0\n", -1, "Wrong count 1,0 in section Points!\n", 0, 0, false},
    {"a long tail after a count is cut", "ASCII\nPoints 3" + std::string(100, 'x') + "\n", -1,
     "Wrong count 3" + std::string(62, 'x') + " in section Points!\n", 0, 0, false},
    {"count followed by a tab", "ASCII\nPoints 3\t0 0 0 1 0 0 0 1 0\v" + kTriangle1, 0, "", 3, 1, false},
    {"count at the end of the file", "ASCII\nPoints 3", -1, "Cannot read a number in section Points!\n", 0, 0, false},
    {"unparsable index", "ASCII\n" + kPoints3 + "Triangles 1\n0 one 2\n", -1,
     "Cannot read a number in section Triangles!\n", 0, 0, false},
    {"unparsable texture coordinate", "ASCII\n" + kPoints3 + kTriangle1 + "Texture\n0.1 0.2 zz\n", -1,
     "Cannot read a number in section Texture!\n", 0, 0, false},
};

// Carries no state of its own; the parameter is the reader variant under test.
class AsciiReader : public testing::TestWithParam<AsciiVariant> {};

INSTANTIATE_TEST_SUITE_P(BothVariants, AsciiReader, testing::Values(AsciiVariant::Polyskin, AsciiVariant::Viewer),
                         [](const auto& info) {
                             // The text becomes part of the test name, where GoogleTest accepts
                             // just letters, digits and underscores.
                             return std::string(info.param == AsciiVariant::Viewer ? "Viewer" : "Polyskin");
                         });

// Walks the whole table in one test, reusing one file path. The checks on a row are EXPECTs, so a
// bad row neither stops the later ones nor skips the release at the end of the loop.
TEST_P(AsciiReader, LoadsOrRefusesAsTheTableSays)
{
    const AsciiVariant variant = GetParam();
    TempDir dir;
    for (const LoadCase& c : kLoadCases) {
        // Puts the row's name into any failure message, since the line number alone would not tell
        // the rows apart.
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("obj.ascii");
        write_file(path, c.text);
        MeshObject o;
        int rc = 0;
        // The return code leaves the lambda through the reference, because the helper's own result
        // is the captured output.
        const std::string out = captured_stdout([&] { rc = load_ascii(o, path.c_str(), variant); });
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(o.point_count, c.points);
        EXPECT_EQ(o.triangle_count, c.triangles);
        EXPECT_EQ(o.triangle_uvs != nullptr, c.uvs);
        if (rc != 0) {
            // A refusal must leave no half-read object behind, whichever section it happened in.
            EXPECT_TRUE(is_empty(o));
        } else {
            // A zero count goes with a null array, so code may test either one.
            EXPECT_EQ(o.points != nullptr, c.points > 0);
            EXPECT_EQ(o.triangles != nullptr, c.triangles > 0);
            // objviewer's reader never allocates normals.
            EXPECT_EQ(o.normals != nullptr, c.triangles > 0 && variant == AsciiVariant::Polyskin);
            // Drawing and editing code can index the points by these numbers, so an accepted file
            // must have no vertex outside the point array.
            EXPECT_TRUE(indices_in_range(o));
        }
        CloseObj(o);
    }
}

// Uses different values in different places, so that swapped coordinates, vertices or texture
// pairs would show.
TEST_P(AsciiReader, ReadsTheValues)
{
    TempDir dir;
    const std::string path = dir.file("obj.ascii");
    // The coordinates mix whole numbers and fractions, and the triangle starts at point 2 to show
    // that the vertex order is kept as written.
    write_file(path, "ASCII\nName tri\nPoints 3\n0 0 0\n0.0 1.0 0.0\n1.000000 0 -2.5\nTriangles 1\n2 0 1\n" +
                         kTexture1 + "End\n");
    MeshObject o;
    // Stops the test on failure, since the lines below read arrays that a refused load does not
    // leave.
    ASSERT_EQ(load_ascii(o, path.c_str(), GetParam()), 0);
    EXPECT_FLOAT_EQ(o.points[1].y, 1.0f);
    EXPECT_FLOAT_EQ(o.points[2].x, 1.0f);
    EXPECT_FLOAT_EQ(o.points[2].z, -2.5f);
    EXPECT_EQ(o.triangles[0].vertex[0], 2);
    EXPECT_EQ(o.triangles[0].vertex[1], 0);
    EXPECT_EQ(o.triangles[0].vertex[2], 1);
    const float expected_uv[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (int k = 0; k < 3; ++k) {
        // Corner k takes the pair at 2k and 2k + 1: for k = 1 that is 0.3 and 0.4.
        EXPECT_FLOAT_EQ(o.triangle_uvs[0].corner[k].u, expected_uv[2 * k]);
        EXPECT_FLOAT_EQ(o.triangle_uvs[0].corner[k].v, expected_uv[2 * k + 1]);
    }
    // The viewer variant has no normals array, so reading one there would follow a null pointer.
    if (GetParam() == AsciiVariant::Polyskin) {
        // (0,0,0)-(1,0,-2.5) and (0,0,0)-(0,1,0): their cross product, made unit.
        Point3f n;
        // The points are passed in the triangle's own vertex order 2, 0, 1; another winding would
        // turn the expected normal round.
        VecMul(o.points[2], o.points[0], o.points[1], n);
        Norm(n);
        EXPECT_FLOAT_EQ(o.normals[0].x, n.x);
        EXPECT_FLOAT_EQ(o.normals[0].y, n.y);
        EXPECT_FLOAT_EQ(o.normals[0].z, n.z);
    }
    CloseObj(o);
}

// A section may occur more than once, and the last one counts. Texture coordinates belong to
// triangles by position, so they survive a new triangle list of the same length and are dropped
// when the length changes.
TEST_P(AsciiReader, RepeatedSectionsReplaceTheEarlierOnes)
{
    TempDir dir;
    const std::string path = dir.file("obj.ascii");
    struct Case {
        const char* what;
        std::string text;
        uint32_t points, triangles;
        bool uvs;
        // The first point's x and the first corner's u tell which of the repeated sections won: 9
        // against 0 for the points, 0.1 against 0.9 for the texture. first_u is ignored where uvs
        // is false.
        float first_x, first_u;
    } cases[] = {
        {"points twice", "ASCII\nPoints 1\n9 9 9\n" + kPoints3, 3, 0, false, 0.0f, 0},
        {"new points under read triangles", "ASCII\n" + kPoints3 + kTriangle1 + "Points 3\n0 0 0\n0 1 0\n1 0 0\n", 3, 1,
         false, 0.0f, 0},
        {"texture twice", "ASCII\n" + kPoints3 + kTriangle1 + kTexture1 + "Texture\n0.9 0 0 0 0 0\n", 3, 1, true, 0.0f,
         0.9f},
        {"triangles again, same count, keep the texture",
         "ASCII\n" + kPoints3 + kTriangle1 + kTexture1 + "Triangles 1\n2 1 0\n", 3, 1, true, 0.0f, 0.1f},
        {"triangles again, new count, drop the texture",
         "ASCII\n" + kPoints3 + kTriangle1 + kTexture1 + "Triangles 2\n0 1 2\n2 1 0\n", 3, 2, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path, c.text);
        MeshObject o;
        ASSERT_EQ(load_ascii(o, path.c_str(), GetParam()), 0);
        EXPECT_EQ(o.point_count, c.points);
        EXPECT_EQ(o.triangle_count, c.triangles);
        EXPECT_FLOAT_EQ(o.points[0].x, c.first_x);
        // Fatal on a mismatch, because the next check reads the array.
        ASSERT_EQ(o.triangle_uvs != nullptr, c.uvs);
        if (c.uvs) {
            EXPECT_FLOAT_EQ(o.triangle_uvs[0].corner[0].u, c.first_u);
        }
        CloseObj(o);
    }
}

// The numbers are read as fscanf's "%f" reads them: what it takes, what it refuses and where it
// stops ("1ex" gives 1 and leaves "x", which is then skipped as a word).
TEST_P(AsciiReader, ReadsNumbersAsScanfDoes)
{
    // Mixes complete numbers, numbers with a tail and things that are no number. The place in the
    // triple matters: "1,5" in the last place loads as 1 with the rest skipped, but in the first
    // place the second number would have to start at the comma, which fails.
    const char* const forms[] = {"1",     "-0",     "+.5",   "1.",     "000.000001e0002", "1e",   "1e+",     "1E-3",
                                 "1ex",   "1.5e-x", "0x1p3", "0X.8P1", "0x.",             "0x",   "0xg",     ".",
                                 "-",     "+-1",    "inf",   "INF",    "-Infinity",       "infx", "infin",   "nan",
                                 "-NAN",  "nan(1)", "1e99",  "-1e-99", "1e-40",           "3.4028235e38",
                                 "0.1",   "123456789012345678901234567890", "-7.25", "1,5"};
    const size_t n = sizeof forms / sizeof forms[0];
    TempDir dir;
    const std::string path = dir.file("numbers.ascii");
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    uint64_t state = 12345;
    const auto pick = [&] {
        // A linear congruential generator. The unsigned product wraps round by design, and the
        // high bits are used because the low ones of such a generator repeat quickly.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return forms[(state >> 33) % n];
    };
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string numbers = std::string(pick()) + " " + pick() + " " + pick();
        SCOPED_TRACE(numbers);
        float expected[3];
        // The C library itself supplies the expected values and the verdict. A result below 3
        // means that one of the numbers could not be read, so the loader must refuse the file as
        // well.
        const int converted = sscanf(numbers.c_str(), "%f %f %f", &expected[0], &expected[1], &expected[2]);
        write_file(path, "ASCII\nPoints 1\n" + numbers + "\nEnd\n");
        MeshObject o;
        int rc = 0;
        const std::string out = captured_stdout([&] { rc = load_ascii(o, path.c_str(), GetParam()); });
        if (converted != 3) {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(out, "Cannot read a number in section Points!\n");
            // There is nothing to release, as a refused load leaves the record empty.
            continue;
        }
        ASSERT_EQ(rc, 0) << out;
        ++loaded;
        // Comparing bytes tells -0 from 0 and lets a NaN match itself, which a float comparison
        // would not. It depends on a point being three floats without gaps.
        EXPECT_EQ(memcmp(&o.points[0], expected, sizeof expected), 0);  // bit for bit, NaNs included
        CloseObj(o);
    }
    // Guards the test itself: if nearly every triple were refused, the comparison of values above
    // would hardly run.
    EXPECT_GT(loaded, 30);
}

// Normals must be computed from the final points, not at the moment the triangles are read.
TEST(AsciiReaderNormals, FollowPointsReadAfterTheTriangles)
{
    TempDir dir;
    const std::string path = dir.file("obj.ascii");
    // The second point set swaps the corners' roles: the normal turns round.
    write_file(path, "ASCII\n" + kPoints3 + kTriangle1 + "Points 3\n0 0 0\n0 1 0\n1 0 0\nEnd\n");
    MeshObject o;
    // No variant is given, so this also shows that the default reader fills in normals.
    ASSERT_EQ(load_ascii(o, path.c_str()), 0);
    // The first point set would have given +1.
    EXPECT_FLOAT_EQ(o.normals[0].z, -1.0f);
    CloseObj(o);
}

// Starts from a record that already holds an object, because a load replaces the contents even
// when it fails.
TEST(AsciiReaderFailures, MissingFileAndEarlierContents)
{
    TempDir dir;
    const std::string missing = dir.file("none.ascii");
    MeshObject o = make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    // The file cannot even be opened here, yet the old object is gone afterwards.
    std::string out = captured_stdout([&] { EXPECT_EQ(load_ascii(o, missing.c_str()), -1); });
    EXPECT_EQ(out, "Cannot open file " + missing + "!\n");
    EXPECT_TRUE(is_empty(o));

    // A failed load releases what the record held and what the load had read so far.
    const std::string path = dir.file("bad.ascii");
    // Points and triangles are good and the third section is bad, so the failure comes when arrays
    // have already been filled.
    write_file(path, "ASCII\n" + kPoints3 + kTriangle1 + "Texture\nbad\n");
    // The record is empty at this point, so overwriting it loses no arrays.
    o = make_object({{0, 0, 0}}, {});
    out = captured_stdout([&] { EXPECT_EQ(load_ascii(o, path.c_str()), -1); });
    EXPECT_EQ(out, "Cannot read a number in section Texture!\n");
    EXPECT_TRUE(is_empty(o));
}

// ---- Writer ----

struct ScaleGuard {
    // Sets the global scales that save_ascii applies to the points. Keep the object alive just
    // around the save.
    ScaleGuard(float x, float y, float z)
    {
        scalex = x;
        scaley = y;
        scalez = z;
    }
    // Goes back to 1 and not to the earlier values, so guards must not be nested. It also runs
    // when a test leaves its block early, which keeps a scale from leaking into the next test.
    ~ScaleGuard() { scalex = scaley = scalez = 1.0f; }
};

// Compares whole files, including the blank lines after the normals and the texture coordinates.
TEST(AsciiWriter, WritesTheLayoutExactly)
{
    // The edges (1, 0, 0) and (0, 1, -0.5) have the cross product (0, 0.5, 1), of length 1.118034.
    // That gives the normal 0, 0.447214, 0.894427 in the texts below.
    const std::vector<Point3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, -0.5f}};
    const TriangleUV uv = {{{0.25f, 0.5f}, {1, 0}, {0, 1}}};
    // In the scaled row, 1 * 2 gives x = 2 and -0.5 * 0.5 gives z = -0.25, while the normal stays
    // that of the unscaled object. Without texture coordinates the section is still written, with
    // six zeros for the triangle.
    struct Case {
        const char* what;
        MeshObject object;
        float sx, sy, sz;
        std::string text;
    } cases[] = {
        {"with texture", make_object(points, {{{0, 1, 2}}}, {uv}), 1, 1, 1,
         "ASCII\nName tri\nPoints 3\n"
         "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n0.000000 1.000000 -0.500000\n"
         "Triangles 1\n0 1 2\nNormals\n0.000000 0.447214 0.894427\n\n"
         "Texture\n0.250000 0.500000 1.000000 0.000000 0.000000 1.000000\n\nEnd\n"},
        {"scaled points, unscaled normals", make_object(points, {{{0, 1, 2}}}, {uv}), 2, 3, 0.5f,
         "ASCII\nName tri\nPoints 3\n"
         "0.000000 0.000000 0.000000\n2.000000 0.000000 0.000000\n0.000000 3.000000 -0.250000\n"
         "Triangles 1\n0 1 2\nNormals\n0.000000 0.447214 0.894427\n\n"
         "Texture\n0.250000 0.500000 1.000000 0.000000 0.000000 1.000000\n\nEnd\n"},
        {"no texture coordinates: zeros", make_object(points, {{{0, 1, 2}}}), 1, 1, 1,
         "ASCII\nName tri\nPoints 3\n"
         "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n0.000000 1.000000 -0.500000\n"
         "Triangles 1\n0 1 2\nNormals\n0.000000 0.447214 0.894427\n\n"
         "Texture\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n\nEnd\n"},
        {"no triangles", make_object({{1, 2, 3}}, {}), 1, 1, 1,
         "ASCII\nName tri\nPoints 1\n1.000000 2.000000 3.000000\nTriangles 0\nNormals\n\nTexture\n\nEnd\n"},
    };
    TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("out.ascii");
        ErrorRecorder errors;
        // The last point is watched because the first one of most rows is all zeros, which scaling
        // would not change.
        const Point3f before = c.object.points[c.object.point_count - 1];
        {
            ScaleGuard scale(c.sx, c.sy, c.sz);
            // The return value is 0 after failed saves too, as later tests show, so success is
            // judged by the file and the silent error recorder.
            EXPECT_EQ(save_ascii(path.c_str(), "tri", c.object), 0);
        }
        EXPECT_EQ(slurp(path), c.text);
        EXPECT_TRUE(errors.texts().empty());  // a good save is silent
        const Point3f after = c.object.points[c.object.point_count - 1];  // the record stays unscaled
        EXPECT_TRUE(before.x == after.x && before.y == after.y && before.z == after.z);
        // The output is the sole entry in the directory, so no temporary file may stay behind
        // after a save.
        EXPECT_EQ(listing(dir.path.string()), "out.ascii ");
        CloseObj(c.object);
    }
}

// The file printf would have written with the formats of the text format.
std::string printed(const char* name, const MeshObject& o, float sx, float sy, float sz)
{
    // open_memstream allocates the buffer and sets both variables through these pointers.
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    fprintf(f, "ASCII\nName %s\nPoints %ld\n", name, static_cast<long>(o.point_count));
    // Scales apply to the points alone and are multiplied in while printing; the object is not
    // changed. The normals further down are printed as stored.
    for (uint32_t i = 0; i < o.point_count; ++i)
        fprintf(f, "%f %f %f\n", o.points[i].x * sx, o.points[i].y * sy, o.points[i].z * sz);
    fprintf(f, "Triangles %ld\n", static_cast<long>(o.triangle_count));
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        fprintf(f, "%d %d %d\n", o.triangles[t].vertex[0], o.triangles[t].vertex[1], o.triangles[t].vertex[2]);
    fprintf(f, "Normals\n");
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        fprintf(f, "%f %f %f\n", o.normals[t].x, o.normals[t].y, o.normals[t].z);
    fprintf(f, "\nTexture\n");
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        // The object must have texture coordinates: unlike the writer under test, this helper puts
        // no zeros in their place.
        const TriangleUV& uv = o.triangle_uvs[t];
        fprintf(f, "%f %f %f %f %f %f\n", uv.corner[0].u, uv.corner[0].v, uv.corner[1].u, uv.corner[1].v, uv.corner[2].u,
                uv.corner[2].v);
    }
    fprintf(f, "\nEnd\n");
    // The text and its size are final after the close, so the string must not be built before it.
    fclose(f);
    std::string result(text, size);
    // The buffer came from malloc inside the C library and belongs to the caller.
    free(text);
    return result;
}

// Copies the bits instead of converting the number, so any pattern can be made, NaNs included.
float from_bits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Byte for byte what printf writes, over values of every kind: random bit patterns of every
// exponent, halves of the sixth digit (ties go to the even digit), the largest and the
// smallest floats, zeros of both signs, infinities and NaNs (a degenerate triangle's normal).
TEST(AsciiWriter, WritesWhatPrintfWrites)
{
    // Fixed, so that every run tests the same values.
    uint64_t state = 99;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 32);
    };
    // Values picked by hand come first; fillers are added until there are 6000.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.0078125f, -0.0234375f, 1.0f / 1024, 3.4028235e38f,
                                 -3.4028235e38f, 1e-45f, 1.17549435e-38f, 8.8e12f, 1e13f, 0.1f, 123456.789f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    // An odd number over 128 has exactly seven decimals, the last a 5, so it lies halfway between
    // two six-digit results. 3/128 = 0.0234375 must become 0.023438, and 5/128 = 0.0390625 must
    // become 0.039062.
    for (int k = 1; k < 300; ++k)
        values.push_back(static_cast<float>(2 * k + 1) / 128);  // a 5 in the seventh place
    while (values.size() < 6000) {
        // At odd positions the bits are used as they are. At even ones the mask keeps the sign and
        // fraction, and the exponent field becomes 100 to 159, which stands for powers of two from
        // -27 to 32.
        const uint32_t bits = next();
        // Half of them with an exponent near 1, where object coordinates are.
        values.push_back(from_bits(values.size() % 2 ? bits : (bits & 0x807FFFFF) | ((100 + next() % 60) << 23)));
    }
    std::vector<Point3f> points;
    // Takes the values three at a time, so each one lands in a coordinate and gets printed.
    for (size_t i = 0; i + 2 < values.size(); i += 3)
        points.push_back({values[i], values[i + 1], values[i + 2]});
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    // Each triangle joins three consecutive points, so the normals too come from values of very
    // different sizes. The texture index wraps round with %, because the triangles need more
    // numbers than the list has.
    for (size_t t = 0; t + 2 < points.size(); ++t) {
        triangles.push_back({{static_cast<int32_t>(t), static_cast<int32_t>(t + 1), static_cast<int32_t>(t + 2)}});
        TriangleUV uv;
        for (int k = 0; k < 3; ++k)
            uv.corner[k] = {values[(6 * t + 2 * k) % values.size()], values[(6 * t + 2 * k + 1) % values.size()]};
        uvs.push_back(uv);
    }
    triangles.push_back({{0, 0, 0}});  // degenerate: a NaN normal
    uvs.push_back({});
    MeshObject o = make_object(points, triangles, uvs);
    TempDir dir;
    const std::string path = dir.file("values.ascii");
    // The second scale sends the products through rounding as well. Its factor 4 takes the largest
    // float, the z of the third point, beyond the float range.
    for (const Point3f scale : {Point3f{1, 1, 1}, Point3f{0.01f, 2.5f, 4}}) {
        ErrorRecorder errors;
        {
            ScaleGuard guard(scale.x, scale.y, scale.z);
            save_ascii(path.c_str(), "values", o);
        }
        EXPECT_TRUE(errors.texts().empty());
        // The guard has already reset the globals, so the scales are handed over as arguments.
        const std::string expected = printed("values", o, scale.x, scale.y, scale.z);
        const std::string written = slurp(path);
        // Checked first and fatal: a difference in length gives a short, readable failure.
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);  // not printed: 600 kB
    }
    CloseObj(o);
}

// The name stands on one line as a single word, so an empty name or one with white space would not
// read back. Such a save must stop before it touches the file.
TEST(AsciiWriter, RefusesNamesTheFormatCannotCarry)
{
    TempDir dir;
    MeshObject o = make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    const std::string path = dir.file("old.ascii");
    // Existing contents show whether a refused save has opened or replaced its target.
    write_file(path, "old contents");
    const char* const empty = "Cannot write file! | The object name is empty; type a name of one word in Preferences.";
    const char* const spaced =
        "Cannot write file! | The object name has white space in it; type a name of one word in Preferences.";
    // Covers a space, a tab, a line feed and a carriage return, at the end of the name as well as
    // inside it.
    const struct {
        const char* name;
        const char* error;
    } cases[] = {{"", empty}, {"a b", spaced}, {"two\twords", spaced}, {"x\nPoints", spaced}, {"end\r", spaced}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorRecorder errors;
        DetailRecorder details;
        EXPECT_EQ(save_ascii(path.c_str(), c.name, o), 0);
        // The refusal arrives as one message with its explanation after the bar. It goes to the
        // detail recorder, and the plain error recorder stays empty.
        EXPECT_EQ(details.shown(), std::vector<std::string>{c.error});
        EXPECT_TRUE(errors.texts().empty());
    }
    EXPECT_EQ(slurp(path), "old contents");
    EXPECT_EQ(listing(dir.path.string()), "old.ascii ");

    // Any other one word is carried, and the file reads back.
    ErrorRecorder errors;
    // A keyword is the hardest name to carry: the reader must take it as the name and not as the
    // start of a section. The counts below show that the real sections were still found.
    save_ascii(path.c_str(), "Points", o);
    EXPECT_TRUE(errors.texts().empty());
    MeshObject back;
    ASSERT_EQ(load_ascii(back, path.c_str()), 0);
    EXPECT_EQ(back.point_count, 3u);
    EXPECT_EQ(back.triangle_count, 1u);
    CloseObj(back);
    CloseObj(o);
}

// Each failure gives one error message while the return value stays 0, and an older file at the
// target survives.
TEST(AsciiWriter, FailedSaveSaysSoAndKeepsTheOldFile)
{
    TempDir dir;
    MeshObject o = make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    const std::string old_path = dir.file("old.ascii");
    write_file(old_path, "old contents");
    std::filesystem::create_directory(dir.file("sub"));

    struct Case {
        const char* what;
        std::string path;
        // The largest file size in bytes that the save may write.
        rlim_t size_limit;  // 0: none
    } cases[] = {
        {"drawer missing", dir.file("none/obj.ascii"), 0},
        {"target is a drawer", dir.file("sub"), 0},
        {"disk full halfway", old_path, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorRecorder errors;
        with_file_size_limit(c.size_limit, [&] { EXPECT_EQ(save_ascii(c.path.c_str(), "tri", o), 0); });
        EXPECT_EQ(errors.texts(), std::vector<std::string>{"Cannot write file!"});
    }
    // Checked after the loop, once the save with the size limit has aimed at this very file.
    EXPECT_EQ(slurp(old_path), "old contents");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sub")));
    // No partial or temporary file is left by any of the three failures.
    EXPECT_EQ(listing(dir.path.string()), "old.ascii sub ");
    CloseObj(o);
}

TEST(AsciiRoundTrip, GivesBackTheObjectScaledAsItWasWritten)
{
    TempDir dir;
    const std::string path = dir.file("obj.ascii");
    // These values and their scaled products have few enough decimals to pass through six printed
    // digits without loss.
    const std::vector<Point3f> points = {{0, 0, 0}, {1, 0.5f, 0}, {0, 1, -0.25f}, {2, 2, 2}};
    const std::vector<MeshTriangle> triangles = {{{0, 1, 2}}, {{3, 2, 1}}};
    const std::vector<TriangleUV> uvs = {{{{0.25f, 0.5f}, {1, 0}, {0, 1}}}, {{{0.125f, 0.75f}, {0.5f, 0.5f}, {1, 1}}}};
    MeshObject saved = make_object(points, triangles, uvs);
    {
        // Ends with its block, so the load below runs with scales of 1 and the doubled, halved and
        // quadrupled values must come from the file.
        ScaleGuard scale(2, 0.5f, 4);
        save_ascii(path.c_str(), "thing", saved);
    }
    MeshObject loaded;
    ASSERT_EQ(load_ascii(loaded, path.c_str()), 0);
    ASSERT_EQ(loaded.point_count, 4u);
    ASSERT_EQ(loaded.triangle_count, 2u);
    // The expected points worked out by hand: (1, 0.5, 0) becomes (2, 0.25, 0), and (0, 1, -0.25)
    // becomes (0, 0.5, -1). Building an object from them also supplies the expected normals.
    MeshObject scaled = make_object({{0, 0, 0}, {2, 0.25f, 0}, {0, 0.5f, -1}, {4, 1, 8}}, triangles, uvs);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(loaded.points[i].x, scaled.points[i].x);
        EXPECT_FLOAT_EQ(loaded.points[i].y, scaled.points[i].y);
        EXPECT_FLOAT_EQ(loaded.points[i].z, scaled.points[i].z);
    }
    for (uint32_t t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(loaded.triangles[t].vertex[k], triangles[t].vertex[k]);
            EXPECT_FLOAT_EQ(loaded.triangle_uvs[t].corner[k].u, uvs[t].corner[k].u);
            EXPECT_FLOAT_EQ(loaded.triangle_uvs[t].corner[k].v, uvs[t].corner[k].v);
        }
        // Normals come from the scaled points, not from the file.
        EXPECT_NEAR(loaded.normals[t].x, scaled.normals[t].x, 1e-6);
        // A small tolerance, as the two normals are computed from separately obtained points.
        EXPECT_NEAR(loaded.normals[t].y, scaled.normals[t].y, 1e-6);
        EXPECT_NEAR(loaded.normals[t].z, scaled.normals[t].z, 1e-6);
    }
    CloseObj(saved);
    CloseObj(loaded);
    CloseObj(scaled);
}

// The writer accepts an object with points alone and puts down "Triangles 0", a count that the
// reader refuses. The test pins this difference between the two sides.
TEST(AsciiRoundTrip, ObjectWithoutTrianglesDoesNotReadBack)
{
    TempDir dir;
    const std::string path = dir.file("obj.ascii");
    MeshObject saved = make_object({{1, 2, 3}}, {});
    save_ascii(path.c_str(), "dot", saved);
    MeshObject loaded;
    const std::string out = captured_stdout([&] { EXPECT_EQ(load_ascii(loaded, path.c_str()), -1); });
    EXPECT_EQ(out, "Cannot allocate memory for polygons!\n");
    EXPECT_TRUE(is_empty(loaded));
    // Just the saved object needs releasing; the refused load left the other one empty.
    CloseObj(saved);
}

}  // namespace
