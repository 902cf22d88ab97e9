// The LWO2 writer.
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "lightwave_fixture.h"
#include "lwo2_objects.h"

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
                 vmad("TXUV", "T", {{0, 0, 0.25f, 0.5f}, {1, 0, 0.75f, 0.125f}, {2, 0, 1.5f, -0.5f}})});
    const Bytes written = file.read();
    EXPECT_EQ(written, expected);
    ASSERT_EQ(written.size(), 166u);
    EXPECT_EQ(GetLong(&written[4]), 158u);
    EXPECT_EQ(GetLong(&written[28]), 18u);                   // LAYR
    EXPECT_EQ(GetLong(&written[44 + 14 + 36 + 4]), 12u);     // POLS
    EXPECT_EQ(GetLong(&written[44 + 14 + 36 + 24]), 44u);    // VMAD
}

TEST(Lwo2Writer, ObjectWithoutTrianglesGetsEmptyPolygonsAndMap)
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
}

TEST(Lwo2Writer, SavedObjectsLoadBackUnchanged)
{
    const TestObject objects[] = {triangle_object(), grid_object(3, 2), vx_object(), no_uv_object()};
    for (const TestObject& object : objects) {
        SCOPED_TRACE(object.name);
        TempFile file("roundtrip.lwo");
        ErrorRecorder errors;
        SaveLW6Object(file.path(), object.record);
        MeshObject back;
        testing::internal::CaptureStdout();
        ASSERT_EQ(LoadLW6Obj(back, file.path()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const MeshObject& o = object.record;
        ASSERT_EQ(back.point_count, o.point_count);
        ASSERT_EQ(back.triangle_count, o.triangle_count);
        EXPECT_EQ(memcmp(back.points, o.points, sizeof(Point3f) * o.point_count), 0);
        EXPECT_EQ(memcmp(back.triangles, o.triangles, sizeof(MeshTriangle) * o.triangle_count), 0);
        for (uint32_t t = 0; t < o.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                const UV uv = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
                ASSERT_EQ(back.triangle_uvs[t].corner[k].u, uv.u) << t << " " << k;
                ASSERT_EQ(back.triangle_uvs[t].corner[k].v, uv.v) << t << " " << k;
            }
        CloseObj(back);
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
    const size_t pols = 44 + 14 + 12 * size_t(o.point_count);
    ASSERT_EQ(memcmp(&b[pols], "POLS", 4), 0);
    // Polygon 0 uses points 0, 1 and 65280: two, two and four bytes.
    const unsigned char first[] = {0, 3, 0, 0, 0, 1, 0xFF, 0x00, 0xFF, 0x00};
    EXPECT_EQ(memcmp(&b[pols + 12], first, sizeof first), 0);
    EXPECT_EQ(GetLong(&b[4]), b.size() - 8);
}

TEST(Lwo2Writer, FailedSaveReportsAndKeepsTheOldFile)
{
    TestObject object = grid_object(40, 40);
    TempFile file("kept.lwo", Bytes{'o', 'l', 'd'});
    ErrorRecorder errors;
    with_file_size_limit(1000, [&] { SaveLW6Object(file.path(), object.record); });
    SaveLW6Object("/nonexistent/dir/object.lwo", object.record);
    EXPECT_EQ(errors.shown(), (std::vector<std::string>{"Cannot write file!", "Cannot write file!"}));
    EXPECT_EQ(file.read(), (Bytes{'o', 'l', 'd'}));
}
