// The LightWave LWOB reader.
#include <gtest/gtest.h>

#include "lightwave_fixture.h"

namespace {

// An LWOB polygon: point indices and surface number; details follow a negative surface.
struct LwobPolygon {
    std::vector<uint32_t> points;
    int surface = 1;
    std::vector<LwobPolygon> details = {};
};

void put_polygon(Iff& b, const LwobPolygon& p)
{
    b.u16(static_cast<uint32_t>(p.points.size()));
    for (uint32_t i : p.points)
        b.u16(i);
    b.u16(static_cast<uint16_t>(static_cast<int16_t>(p.surface)));
    if (p.surface < 0) {
        b.u16(static_cast<uint32_t>(p.details.size()));
        for (const LwobPolygon& d : p.details)
            put_polygon(b, d);
    }
}

Bytes lwob_pols(std::initializer_list<LwobPolygon> polygons)
{
    Iff b;
    for (const LwobPolygon& p : polygons)
        put_polygon(b, p);
    return chunk("POLS", b);
}

const Bytes five_points = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}});
const Bytes srfs = chunk("SRFS", Iff().name("Default"));
const Bytes surf = chunk("SURF", Iff().name("Default").tag("COLR").u16(4).u32(0x80808000));

LoadResult load(const Bytes& bytes, MeshObject& object)
{
    return load_bytes(LoadLWObj, bytes, object);
}

}  // namespace

TEST(LwobReader, LoadsTrianglesAndShowsTheRequesterOnceForOtherPolygons)
{
    const Bytes file = form("LWOB", {srfs, five_points,
                                     lwob_pols({{{0, 1, 2}}, {{0, 1, 3, 2}}, {{1, 3, 2}}, {{0, 1, 4, 2}}}), surf});
    MeshObject o;
    const LoadResult r = load(file, o);
    ASSERT_EQ(r.result, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.shown, std::vector<std::string>{"Object does not only make from triangles!\n"});
    EXPECT_EQ(o.point_count, 5u);
    EXPECT_FLOAT_EQ(o.points[3].x, 1.0f);
    ASSERT_EQ(o.triangle_count, 2u);
    const int expected[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o.triangles[t].vertex[k], expected[t][k]);
            EXPECT_EQ(o.triangle_uvs[t].corner[k].u, 0.0f);
            EXPECT_EQ(o.triangle_uvs[t].corner[k].v, 0.0f);
        }
    EXPECT_FLOAT_EQ(o.normals[0].z, 1.0f);
    EXPECT_FLOAT_EQ(o.normals[1].z, 1.0f);
    EXPECT_TRUE(record_consistent(o));
    CloseObj(o);
}

TEST(LwobReader, StepsOverDetailPolygons)
{
    // The quad's detail triangle would otherwise be read as a polygon record with a shifted
    // start, and the triangle after it misread.
    const Bytes file = form(
        "LWOB", {five_points, lwob_pols({{{0, 1, 2}, -1, {{{1, 3, 2}}, {{0, 2, 4}}}}, {{0, 1, 3, 2}, -2, {{{1, 3, 2}}}},
                                         {{2, 3, 4}}})});
    MeshObject o;
    const LoadResult r = load(file, o);
    ASSERT_EQ(r.result, 0) << r.out;
    ASSERT_EQ(o.triangle_count, 2u);
    EXPECT_EQ(o.triangles[0].vertex[2], 2);
    EXPECT_EQ(o.triangles[1].vertex[0], 2);
    EXPECT_EQ(o.triangles[1].vertex[1], 3);
    EXPECT_EQ(o.triangles[1].vertex[2], 4);
    EXPECT_EQ(r.shown.size(), 1u);
    CloseObj(o);
}

TEST(LwobReader, ChunkScanRules)
{
    // Tags count wherever they stand at an even offset, a later POLS replaces an earlier
    // one, and what follows the polygon list does not change the triangles.
    const Bytes first = lwob_pols({{{0, 1, 2}}});
    const Bytes second = lwob_pols({{{1, 3, 2}}, {{2, 3, 4}}});
    const Bytes trailing = chunk("CRAP", Iff().u16(3).u16(0).u16(1).u16(2).u16(1));
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> first_triangle;
        uint32_t triangles;
    } cases[] = {
        {"one chunk", form("LWOB", {five_points, first, trailing}), {0, 1, 2}, 1},
        {"later POLS", form("LWOB", {five_points, first, surf, second}), {1, 3, 2}, 2},
        // The scan moves on two bytes after a polygon list, past the tag that follows it.
        {"POLS right after POLS", form("LWOB", {five_points, first, second}), {0, 1, 2}, 1},
        {"POLS inside another chunk", form("LWOB", {five_points, chunk("SURF", Iff().u16(0).raw(first))}), {0, 1, 2},
         1},
        {"type at offset 40", form("JUNK", {chunk("JUNK", Iff().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0)
                                                              .tag("LWOB")),
                                            five_points, first}),
         {0, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load(c.file, o);
        ASSERT_EQ(r.result, 0) << r.out;
        ASSERT_EQ(o.triangle_count, c.triangles);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(o.triangles[0].vertex[k], c.first_triangle[k]);
        EXPECT_TRUE(record_consistent(o));
        CloseObj(o);
    }
}

TEST(LwobReader, FailuresPrintTheirMessageAndLeaveTheRecordEmpty)
{
    const Bytes tri = lwob_pols({{{0, 1, 2}}});
    Bytes longer_form = form("LWOB", {five_points, tri});
    longer_form[7] += 2;
    const Bytes long_pols =
        form("LWOB", {five_points, Iff().tag("POLS").u32(32).u16(3).u16(0).u16(1).u16(2).u16(1)});
    const Refusal cases[] = {
        {"quads only", form("LWOB", {five_points, lwob_pols({{{0, 1, 3, 2}}, {{0, 1, 4, 2}}})}),
         "Cannot allocate memory for Polygons!\n"},
        {"empty PNTS", form("LWOB", {chunk("PNTS", {}), tri}), "Cannot allocate memory for Points!\n"},
        {"point index out of range", form("LWOB", {five_points, lwob_pols({{{0, 1, 5}}})}),
         "Polygon refers to a point that does not exist!\n"},
        {"later PNTS with fewer points", form("LWOB", {five_points, lwob_pols({{{2, 3, 4}}}), surf, pnts({{0, 0, 0}})}),
         "Polygon refers to a point that does not exist!\n"},
        {"POLS runs past the end", long_pols, "Chunk POLS runs past the end of the file!\n"},
        {"FORM longer than the file", longer_form, "Cannot read file!\n"},
        {"empty FORM", Iff().tag("FORM").u32(0), "Not enough memory for file!\n"},
        {"not IFF", Iff().tag("ASCI").u32(12), "File not contains any IFF data!\n"},
        {"LWO2", form("LWO2", {five_points, tri}), ""},
        {"MOBJ", form("MOBJ", {five_points, tri}), ""},
        {"type beyond the first 44 bytes",
         form("JUNK", {chunk("JUNK", Iff().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u16(0).tag("LWOB")),
                       five_points, tri}),
         ""},
        {"too short for a type", Iff().tag("FORM").u32(2).u16(0), ""},
    };
    expect_refusals(LoadLWObj, cases);
}

TEST(LwobReader, TracesWhileTheSwitchesAreSet)
{
    const Bytes file = form("LWOB", {pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), lwob_pols({{{0, 1, 2}}})});
    LW5PNTS = LW5POLS = LW5NORM = 1;
    MeshObject o;
    const LoadResult r = load(file, o);
    LW5PNTS = LW5POLS = LW5NORM = 0;
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.out,
              "Max Points 3\n"
              "Point: 0  x: 0.0000  y: 0.0000  z: 0.0000\n"
              "Point: 1  x: 1.0000  y: 0.0000  z: 0.0000\n"
              "Point: 2  x: 0.0000  y: 1.0000  z: 0.0000\n"
              " Polygons 0\n"
              "0  -  0 1 2\n"
              "Norm x: -0.0000  y: -0.0000  z: 1.0000\n");
    CloseObj(o);
}

TEST(LwobReader, EveryPrefixFailsCleanlyOrLoads)
{
    const Bytes file = form("LWOB", {srfs, five_points, lwob_pols({{{0, 1, 2}}, {{0, 1, 3, 2}, -1, {{{1, 3, 2}}}},
                                                                   {{2, 3, 4}}}),
                                     surf});
    expect_every_prefix_clean(LoadLWObj, file);
}
