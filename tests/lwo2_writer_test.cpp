// The LWO2 writer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "file_size_limit.h"
#include "lightwave_fixture.h"
#include "lwo2_objects.h"

// Saves meshes with SaveLW6Object and checks the result in two ways: against bytes put together by
// hand, and by loading the file again with LoadLW6Obj. An ErrorRecorder made before the save
// collects its messages, and success is a message too. expect_reads_back holds the round trip that
// the fixed and the random objects share. The last test checks that a failed save leaves the
// earlier file as it was.
TEST(Lwo2Writer, WritesTheMinimalLayout)
{
    TestObject object = triangle_object();
    TempFile file("small.lwo");
    ErrorRecorder errors;
    SaveLW6Object(file.path(), object.record);
    EXPECT_EQ(errors.shown(), std::vector<std::string>{"File saved properly!"});

    const Bytes expected = form(
        "LWO2", {chunk("TAGS", Iff().u32(0)), chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).u16(0)),
                 pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), lwo2_face({{0, 1, 2}}),
                 // LightWave's v counts from the picture's bottom: 1 - v of the record.
                 vmad("TXUV", "T", {{0, 0, 0.25f, 0.5f}, {1, 0, 0.75f, 0.875f}, {2, 0, 1.5f, 1.5f}})});
    const Bytes written = file.read();
    EXPECT_EQ(written, expected);
    // An ASSERT, because the lines below index fixed offsets. FORM with its type takes 12 bytes,
    // TAGS 12, LAYR 26, PNTS 44, POLS 20 and VMAD 52, together 166; the FORM size leaves out its
    // own 8-byte head, hence 158.
    ASSERT_EQ(written.size(), 166u);
    EXPECT_EQ(GetLong(&written[4]), 158u);
    EXPECT_EQ(GetLong(&written[28]), 18u);                   // LAYR
    // POLS starts at 94 and its size sits 4 bytes on: type 4, corner count 2 and three two-byte
    // indices make 12.
    EXPECT_EQ(GetLong(&written[44 + 14 + 36 + 4]), 12u);     // POLS
    EXPECT_EQ(GetLong(&written[44 + 14 + 36 + 24]), 44u);    // VMAD
}

TEST(Lwo2Writer, ObjectWithoutTrianglesGetsEmptyPolygonsAndMapAndReadsBack)
{
    TestObject object = points_only_object();
    TempFile file("points.lwo");
    ErrorRecorder errors;
    SaveLW6Object(file.path(), object.record);
    const Bytes expected = form("LWO2", {chunk("TAGS", Iff().u32(0)),
                                         chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).u16(0)),
                                         pnts({{0, 0, 0}, {1, 2, 3}}), chunk("POLS", Iff().tag("FACE")),
                                         chunk("VMAD", Iff().tag("TXUV").u16(2).name("T"))});
    EXPECT_EQ(file.read(), expected);

    MeshObject back;
    LoadReport report;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadLW6Obj(back, file.path(), &report), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(back.point_count, 2u);
    EXPECT_EQ(back.points[1].z, 3.0f);
    EXPECT_EQ(back.triangle_count, 0u);
    EXPECT_TRUE(record_consistent(back));
    EXPECT_EQ(report.points, 2u);
    EXPECT_EQ(report.triangles, 0u);
    CloseObj(back);
}

namespace {

// Saves the object and reads the file back: the same points and triangles, and the texture
// coordinates the rules give: u as it is, v written as 1 - v and read as 1 - v of the file.
void expect_reads_back(const MeshObject& o)
{
    TempFile file("roundtrip.lwo");
    ErrorRecorder errors;
    SaveLW6Object(file.path(), o);
    ASSERT_EQ(errors.shown(), std::vector<std::string>{"File saved properly!"});
    MeshObject back;
    testing::internal::CaptureStdout();
    const int result = LoadLW6Obj(back, file.path());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << out;
    EXPECT_EQ(out, "");
    ASSERT_EQ(back.point_count, o.point_count);
    ASSERT_EQ(back.triangle_count, o.triangle_count);
    EXPECT_EQ(memcmp(back.points, o.points, sizeof(Point3f) * o.point_count), 0);
    // memcmp needs valid pointers even for zero bytes, and a mesh without triangles may have no
    // array.
    if (o.triangle_count) {
        EXPECT_EQ(memcmp(back.triangles, o.triangles, sizeof(MeshTriangle) * o.triangle_count), 0);
    }
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            // A record without texture coordinates counts as 0, 0: v goes to the file as 1 and
            // comes back as 0.
            const UV uv = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            const float file_v = 1.0f - uv.v;
            ASSERT_EQ(memcmp(&back.triangle_uvs[t].corner[k].u, &uv.u, 4), 0) << t << " " << k;
            // The expected v repeats both subtractions, since float rounding can lose the
            // original: 1e-9 is written as 1 and read as 0.
            const float v = back.triangle_uvs[t].corner[k].v, expected = 1.0f - file_v;
            // Bits are compared because a NaN never equals itself. Arithmetic may change a NaN's
            // bits, so for v one NaN is as good as another; u is not computed and must match
            // exactly.
            ASSERT_TRUE(memcmp(&v, &expected, 4) == 0 || (std::isnan(v) && std::isnan(expected))) << t << " " << k;
        }
    CloseObj(back);
}

float from_bits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

TEST(Lwo2Writer, SavedObjectsLoadBackUnchanged)
{
    const TestObject objects[] = {triangle_object(), grid_object(3, 2), vx_object(), no_uv_object(),
                                  points_only_object()};
    for (const TestObject& object : objects) {
        SCOPED_TRACE(object.name);
        expect_reads_back(object.record);
    }
}

TEST(Lwo2Writer, RandomObjectsWhoseBytesSpellTagsReadBackEqual)
{
    // Every tag the readers know, as two index words or as a float's bits.
    const char* const spelled[] = {"PNTS", "POLS", "VMAP", "VMAD", "LAYR", "FORM", "LWO2", "TAGS", "SURF", "FACE", "TXUV"};
    std::vector<uint32_t> words, bits;
    for (const char* tag : spelled) {
        const uint32_t b = GetLong(reinterpret_cast<const unsigned char*>(tag));
        bits.push_back(b);
        // PNTS gives 0x504E and 0x5453. The largest word here is 0x5952, from LAYR, below the
        // minimum of 0x5A00 points, so each word is a valid index. A new tag must keep to that.
        words.push_back(b >> 16);
        words.push_back(b & 0xFFFF);
    }
    // The fixed seed repeats the same engine output on each run; adding or removing a draw changes
    // what follows it.
    std::mt19937 random(15);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Enough points for every index word; some rounds with four-byte indices too.
        const uint32_t points = 0x5A00 + random() % (round % 4 == 3 ? 0xB000 : 0x400);
        const uint32_t triangles = random() % 3000;
        TestObject object("random", points, triangles, round % 5 != 4);
        MeshObject& o = object.record;
        auto some_float = [&]() {
            switch (random() % 4) {
            case 0: return from_bits(bits[random() % bits.size()]);
            // v is written as 1 - v: this puts a tag's bits into the file itself.
            case 1: return 1.0f - from_bits(bits[random() % bits.size()]);
            case 2: return from_bits(static_cast<uint32_t>(random()));
            default: return std::uniform_real_distribution<float>(-2, 2)(random);
            }
        };
        for (uint32_t i = 0; i < points; ++i)
            o.points[i] = {some_float(), some_float(), some_float()};
        for (uint32_t t = 0; t < triangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                // A third of the corners take a tag's half, so two neighbours can spell a whole
                // tag inside POLS. Corners of one triangle may coincide, and the round trip must
                // keep such triangles too.
                const uint32_t v = random() % 3 == 0 ? words[random() % words.size()] : static_cast<uint32_t>(random() % points);
                o.triangles[t].vertex[k] = static_cast<int32_t>(v);
                if (o.triangle_uvs)
                    o.triangle_uvs[t].corner[k] = {some_float(), some_float()};
            }
        }
        // Normals follow from points and corners, so this comes after both loops.
        compute_normals(o);
        expect_reads_back(o);
    }
}

TEST(Lwo2Writer, VariableLengthIndicesOnlyWhereNeeded)
{
    TestObject object = vx_object();
    TempFile file("vx.lwo");
    ErrorRecorder errors;
    SaveLW6Object(file.path(), object.record);
    const Bytes b = file.read();
    const MeshObject& o = object.record;
    // Start of POLS: 50 bytes up to PNTS, its 8-byte head, then 12 bytes a point.
    const size_t pols = 44 + 14 + 12 * size_t(o.point_count);
    ASSERT_EQ(memcmp(&b[pols], "POLS", 4), 0);
    // Polygon 0 uses points 0, 1 and 65280: two, two and four bytes.
    const unsigned char first[] = {0, 3, 0, 0, 0, 1, 0xFF, 0x00, 0xFF, 0x00};
    // The 12 bytes skipped are the ID, the size and FACE. Index 65280 is 0xFF00, whose first byte
    // would mark a four-byte index, so it is stored as 0xFF00FF00.
    EXPECT_EQ(memcmp(&b[pols + 12], first, sizeof first), 0);
    EXPECT_EQ(GetLong(&b[4]), b.size() - 8);
}

TEST(Lwo2Writer, FailedSaveReportsAndKeepsTheOldFile)
{
    TestObject object = grid_object(40, 40);
    TempFile file("kept.lwo", Bytes{'o', 'l', 'd'});
    ErrorRecorder errors;
    // Here the write itself runs into the limit, while the next save has no directory to write to.
    // Both must give the same single message, and the first must not touch the old bytes.
    with_file_size_limit(1000, [&] { SaveLW6Object(file.path(), object.record); });
    SaveLW6Object("/nonexistent/dir/object.lwo", object.record);
    EXPECT_EQ(errors.shown(), (std::vector<std::string>{"Cannot write file!", "Cannot write file!"}));
    EXPECT_EQ(file.read(), (Bytes{'o', 'l', 'd'}));
}
