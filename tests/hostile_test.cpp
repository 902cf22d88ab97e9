// Files made to hurt the readers, each holding the bytes of a fault that fuzzing showed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lightwave_fixture.h"
#include "mesh_fixtures.h"

// The walks over every triangle of the record (the normals, the index checks): the test is
// linked with --wrap for each, so that every walk a reader makes is counted here. A reader
// that walks the triangles again for every later section shows as a count far above theirs.
static uint64_t triangles_walked = 0;

extern "C" {
void __real__Z15compute_normalsR10MeshObject(MeshObject& object);
bool __real__Z13check_indicesRK10MeshObject(const MeshObject& object);
bool __real__Z16indices_in_rangeRK10MeshObject(const MeshObject& object);

void __wrap__Z15compute_normalsR10MeshObject(MeshObject& object)
{
    triangles_walked += object.triangle_count;
    __real__Z15compute_normalsR10MeshObject(object);
}
bool __wrap__Z13check_indicesRK10MeshObject(const MeshObject& object)
{
    triangles_walked += object.triangle_count;
    return __real__Z13check_indicesRK10MeshObject(object);
}
bool __wrap__Z16indices_in_rangeRK10MeshObject(const MeshObject& object)
{
    triangles_walked += object.triangle_count;
    return __real__Z16indices_in_rangeRK10MeshObject(object);
}
}

// The walks fn makes over triangles.
template <class Fn>
uint64_t walks_of(Fn fn)
{
    triangles_walked = 0;
    fn();
    return triangles_walked;
}

// Every "POLS" tag at an even offset is read as a chunk of its own, even inside another
// chunk's polygons. A polygon list made of such tags, each announcing the rest of the list,
// made the reader walk the same bytes thousands of times (half a minute for a 2 MB file); it
// is now refused once the walking exceeds a multiple of the file's size.
TEST(HostileLwo2, NestedPolygonListsAreRefusedInsteadOfWalkedOverAndOver)
{
    const uint32_t units = 2048, unit = 16;
    Iff list;
    list.tag("FACE");
    for (uint32_t k = 0; k < units; ++k) {
        const uint32_t rest = (units - k) * unit - 8;  // from this tag's FACE to the list's end
        list.tag("POLS").u32(rest < 16384 ? rest : 16384).tag("FACE").u32(0);
    }
    // Only a file whose chunks do not add up is scanned for tags; walked by their sizes, the
    // chunks hold no tags to react to. Read as polygons, the tags' bytes name points up to
    // 20559 ("PO"), which the file has.
    Iff origin;
    for (int i = 0; i < 20560; ++i)
        origin.point(0, 0, 0);
    const Bytes file = damaged(form("LWO2", {chunk("PNTS", origin), chunk("POLS", list)}));
    MeshObject o;
    const LoadResult r = load_bytes(LoadLW6Obj, file, o);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "Polygon lists overlap too often, the file is damaged!\n");
    EXPECT_TRUE(record_empty(o));

    // A handful of tags inside polygons, as any file may hold by chance, are still read.
    Iff few;
    few.tag("FACE");
    for (uint32_t k = 0; k < 8; ++k)
        few.tag("POLS").u32(16 + (7 - k) * 16).tag("FACE").u16(1).u16(0);
    few.u16(3).u16(0).u16(0).u16(0);
    MeshObject ok;
    const LoadResult r2 = load_bytes(LoadLW6Obj, damaged(form("LWO2", {pnts({{0, 0, 0}}), chunk("POLS", few)})), ok);
    EXPECT_EQ(r2.result, 0) << r2.out;
    EXPECT_EQ(ok.triangle_count, 1u);
    CloseObj(ok);
}

// Points sections after the triangles: each made the text reader check every triangle and
// compute every normal again, so a file of many small sections after many triangles took a
// minute (100,000 triangles and 40,000 sections of one point, 1.2 MB). The new points are now
// checked against the highest index at once and the normals computed when the file is read.
TEST(HostileAscii, PointsSectionsAfterManyTrianglesCostNoMoreThanTheirOwnBytes)
{
    const int triangles = 5000, sections = 5000;
    std::string text = "ASCII\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nTriangles " + std::to_string(triangles) + "\n";
    for (int t = 0; t < triangles; ++t)
        text += "0 1 2\n";
    for (int k = 0; k < sections; ++k)
        text += "Points 3 0 0 0 0 0 1 1 0 0\n";
    fixtures::TempDir dir;
    const std::string path = dir.file("many.ascii");
    for (AsciiVariant variant : {AsciiVariant::Polyskin, AsciiVariant::Viewer}) {
        fixtures::write_file(path, text + "End\n");
        MeshObject o;
        int result = 0;
        std::string out;
        const uint64_t walked =
            walks_of([&] { out = fixtures::captured_stdout([&] { result = load_ascii(o, path.c_str(), variant); }); });
        ASSERT_EQ(result, 0) << out;
        EXPECT_EQ(o.triangle_count, uint32_t(triangles));
        // The normals once (objviewer's variant computes none), and at most one check of the
        // indices: the sections after the triangles add nothing.
        EXPECT_LE(walked, 2u * triangles);
        if (variant == AsciiVariant::Polyskin) {
            EXPECT_GE(walked, uint64_t(triangles));
        }
        ASSERT_EQ(o.point_count, 3u);
        EXPECT_EQ(o.points[1].z, 1.0f);
        if (variant == AsciiVariant::Polyskin) {
            // The normals follow the last points: (0,0,0), (0,0,1), (1,0,0) give (0, 1, 0).
            ASSERT_NE(o.normals, nullptr);
            for (uint32_t t : {0u, uint32_t(triangles - 1)}) {
                EXPECT_FLOAT_EQ(o.normals[t].x, 0.0f);
                EXPECT_FLOAT_EQ(o.normals[t].y, 1.0f);
                EXPECT_FLOAT_EQ(o.normals[t].z, 0.0f);
            }
        } else {
            EXPECT_EQ(o.normals, nullptr);
        }
        CloseObj(o);

        // A section that leaves too few points still ends the load at once.
        fixtures::write_file(path, text + "Points 2 0 0 0 1 1 1\nPoints 3 0 0 0 1 0 0 0 1 0\nEnd\n");
        const std::string refused = fixtures::captured_stdout([&] { result = load_ascii(o, path.c_str(), variant); });
        EXPECT_EQ(result, -1);
        EXPECT_EQ(refused, "Triangle 0 uses point 2, but the object has only 2 points!\n");
        EXPECT_TRUE(fixtures::is_empty(o));
    }
}

// The same in MOBJ: every PNTS chunk after a POLY chunk went over all its triangles again.
TEST(HostileMobj, PointChunksAfterManyTrianglesCostNoMoreThanTheirOwnBytes)
{
    const uint32_t triangles = 5000, chunks = 5000;
    Iff body;
    body.tag("MOBJ").tag("VERS").u32(2);
    body.tag("PNTS").u32(36).point(0, 0, 0).point(1, 0, 0).point(0, 1, 0);
    body.tag("POLY").u32(8 * triangles);
    for (uint32_t t = 0; t < triangles; ++t)
        body.u16(3).u16(0).u16(1).u16(2);
    for (uint32_t k = 0; k < chunks; ++k)
        body.tag("PNTS").u32(36).point(0, 0, 0).point(0, 0, 1).point(1, 0, 0);
    const auto load = [](const Bytes& file, MeshObject& o, std::string& out) {
        TempFile f("many.mobj", file);
        int result = 0;
        out = fixtures::captured_stdout([&] { result = LoadMOBJObject(f.path(), o); });
        return result;
    };
    MeshObject o;
    std::string out;
    int result = 1;
    const uint64_t walked = walks_of([&] { result = load(chunk("FORM", body), o, out); });
    ASSERT_EQ(result, 0) << out;
    EXPECT_EQ(o.triangle_count, triangles);
    // One check of the indices after the triangles and the normals once.
    EXPECT_LE(walked, 2u * triangles);
    EXPECT_GE(walked, uint64_t(triangles));
    for (uint32_t t : {0u, triangles - 1}) {
        EXPECT_FLOAT_EQ(o.normals[t].x, 0.0f);
        EXPECT_FLOAT_EQ(o.normals[t].y, 1.0f);
        EXPECT_FLOAT_EQ(o.normals[t].z, 0.0f);
    }
    CloseObj(o);

    // The scan steps on after the chunk that ends where the next begins, so a gap comes first.
    Iff short_points = body;
    short_points.u32(0).tag("PNTS").u32(24).point(0, 0, 0).point(1, 1, 1);
    EXPECT_EQ(load(chunk("FORM", short_points), o, out), 1);
    EXPECT_EQ(out, "Triangle 0 uses point 2, but the object has only 2 points!\n");
    EXPECT_TRUE(fixtures::is_empty(o));
}
