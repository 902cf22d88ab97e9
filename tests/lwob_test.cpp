// The LightWave LWOB reader.
#include <gtest/gtest.h>

#include "lightwave_fixture.h"

namespace {

// An LWOB polygon: point indices and surface number; details follow a negative surface.
struct LwobPolygon {
    // The length of this list goes out as the record's corner count, so a two-entry list makes a
    // line and a one-entry list a single point.
    std::vector<uint32_t> points;
    // Must fit in 16 signed bits. Zero or more ends the record after the surface number.
    int surface = 1;
    // Written only when surface is negative. A polygon given details with a positive surface would
    // lose them without notice.
    std::vector<LwobPolygon> details = {};
};

// Appends one record and recurses for its details, which use the same layout. {{0, 1, 2}, -1,
// {{{1, 3, 2}}}} becomes the 16-bit values 3 0 1 2, then FFFF, then the detail count 1, then 3 1 3
// 2 1 for the detail itself.
void put_polygon(Iff& b, const LwobPolygon& p)
{
    b.u16(static_cast<uint32_t>(p.points.size()));
    for (uint32_t i : p.points)
        b.u16(i);
    // Going through int16_t and uint16_t turns -1 into FFFF and -2 into FFFE, without the sign
    // spreading into the upper half of a wider argument.
    b.u16(static_cast<uint16_t>(static_cast<int16_t>(p.surface)));
    // The detail count is present only after a negative surface. Writing a zero count for ordinary
    // polygons would shift the records that follow.
    if (p.surface < 0) {
        b.u16(static_cast<uint32_t>(p.details.size()));
        for (const LwobPolygon& d : p.details)
            put_polygon(b, d);
    }
}

// Puts the records one after another into a single POLS chunk. The format has no polygon count, so
// the reader has to find the end from the chunk size.
Bytes lwob_pols(std::initializer_list<LwobPolygon> polygons)
{
    Iff b;
    for (const LwobPolygon& p : polygons)
        put_polygon(b, p);
    return chunk("POLS", b);
}

// Points 0 to 3 lie in the plane z = 0 and point 4 above it. Valid indices are therefore 0 to 4,
// and the failure cases use 5 as the first one out of range.
const Bytes five_points = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}});
const Bytes srfs = chunk("SRFS", Iff().name("Default"));
// COLR is a sub-chunk inside SURF, and its size field has 16 bits where a chunk's has 32.
const Bytes surf = chunk("SURF", Iff().name("Default").tag("COLR").u16(4).u32(0x80808000));

LoadResult load(const Bytes& bytes, MeshObject& object)
{
    return load_bytes(LoadLWObj, bytes, object);
}

}  // namespace

// The five polygons give 1 + 2 + 1 + 2 + 0 triangles. The two quads start at different corners, so
// a split that depended on point numbers instead of corner positions would show.
TEST(LwobReader, SplitsPolygonsIntoTrianglesWithoutARequester)
{
    // Points 0, 1, 3, 2 are the corners of the unit square at z = 0, counter-clockwise.
    const Bytes file = form("LWOB", {srfs, five_points,
                                     lwob_pols({{{0, 1, 2}}, {{0, 1, 3, 2}}, {{1, 3, 2}}, {{2, 0, 1, 3}}, {{4, 0}}}),
                                     surf});
    MeshObject o;
    const LoadResult r = load(file, o);
    ASSERT_EQ(r.result, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.shown.empty());
    EXPECT_EQ(o.point_count, 5u);
    EXPECT_FLOAT_EQ(o.points[3].x, 1.0f);
    // A convex quad is split between its corners 1 and 3; the line is passed over.
    ASSERT_EQ(o.triangle_count, 6u);
    // A quad with corners c0 to c3 becomes (c0, c1, c3) and (c1, c2, c3). For 2, 0, 1, 3 that is 2
    // 0 3 and 0 1 3, in the order the polygons stand in the file.
    const int expected[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 3, 2}, {1, 3, 2}, {2, 0, 3}, {0, 1, 3}};
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o.triangles[t].vertex[k], expected[t][k]) << t;
            EXPECT_EQ(o.triangle_uvs[t].corner[k].u, 0.0f);
            EXPECT_EQ(o.triangle_uvs[t].corner[k].v, 0.0f);
        }
    // Both halves of a split quad must keep the winding of the quad. A half with its corners
    // reversed would have a normal of z = -1.
    for (int t = 0; t < 6; ++t)
        EXPECT_FLOAT_EQ(o.normals[t].z, 1.0f) << t;
    EXPECT_TRUE(record_consistent(o));
    EXPECT_STREQ(r.report.format, "LWOB");
    EXPECT_EQ(r.report.points, 5u);
    EXPECT_EQ(r.report.triangles, 6u);
    // The two quads count as split, and the two-point line is the one skipped polygon. The plain
    // triangles count as neither.
    EXPECT_EQ(r.report.polygons_split, 2u);
    EXPECT_EQ(r.report.polygons_skipped, 1u);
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
    ASSERT_EQ(o.triangle_count, 4u);
    // Triangle 0 1 2, the two halves of quad 0 1 3 2, and the closing 2 3 4. That last one comes
    // out right only if the reader resumed exactly behind the quad's detail.
    const int expected[4][3] = {{0, 1, 2}, {0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(o.triangles[t].vertex[k], expected[t][k]) << t;
    EXPECT_TRUE(r.shown.empty());
    // Two details under the first polygon and one under the quad. They are reported as skipped
    // although nothing is shown to the user.
    EXPECT_EQ(r.report.polygons_skipped, 3u);
    CloseObj(o);
}

TEST(LwobReader, ChunksAreWalkedBySizeAndDamagedFilesScanned)
{
    const Bytes first = lwob_pols({{{0, 1, 2}}});
    // The two lists differ in both length and first triangle, so each case can tell which one the
    // reader kept: 0 1 2 with a count of 1, or 1 3 2 with a count of 2.
    const Bytes second = lwob_pols({{{1, 3, 2}}, {{2, 3, 4}}});
    // The data has the layout of a triangle record. A reader that ran on behind the POLS chunk
    // could take it for one more polygon, and the expected count of 1 would fail.
    const Bytes trailing = chunk("CRAP", Iff().u16(3).u16(0).u16(1).u16(2).u16(1));
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> first_triangle;
        uint32_t triangles;
    } cases[] = {
        // Walked: a later POLS replaces an earlier one; tags inside chunk data are data.
        {"one chunk", form("LWOB", {five_points, first, trailing}), {0, 1, 2}, 1},
        {"later POLS", form("LWOB", {five_points, first, surf, second}), {1, 3, 2}, 2},
        {"POLS right after POLS", form("LWOB", {five_points, first, second}), {1, 3, 2}, 2},
        {"POLS inside another chunk", form("LWOB", {five_points, first, chunk("SURF", Iff().u16(0).raw(second))}),
         {0, 1, 2}, 1},
        {"surface named POLS", form("LWOB", {chunk("SRFS", Iff().name("POLS")), five_points, first,
                                             chunk("SURF", Iff().name("POLS").tag("COLR").u16(4).u32(0))}),
         {0, 1, 2}, 1},
        // Scanned: tags count wherever they stand at an even offset, and the scan moves on
        // two bytes after a polygon list, past the tag that follows it.
        {"scanned: one chunk", damaged(form("LWOB", {five_points, first, trailing})), {0, 1, 2}, 1},
        {"scanned: later POLS", damaged(form("LWOB", {five_points, first, surf, second})), {1, 3, 2}, 2},
        {"scanned: POLS right after POLS", damaged(form("LWOB", {five_points, first, second})), {0, 1, 2}, 1},
        {"scanned: POLS inside another chunk", damaged(form("LWOB", {five_points, chunk("SURF", Iff().u16(0).raw(first))})),
         {0, 1, 2}, 1},
        {"type at offset 40", form("JUNK", {chunk("JUNK", Iff().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0)
                                                              .tag("LWOB")),
                                            five_points, first}),
         {0, 1, 2}, 1},
        {"scanned: quad", damaged(form("LWOB", {five_points, lwob_pols({{{0, 1, 3, 2}}})})), {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load(c.file, o);
        ASSERT_EQ(r.result, 0) << r.out;
        // Has to stop the test on a mismatch, because the loop below reads triangle 0, which does
        // not exist in an empty record.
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
    // Byte 7 is the lowest byte of the big-endian FORM size. The size goes from 90 to 92 while the
    // contents stay as they are, so the FORM claims two bytes more than the file has.
    longer_form[7] += 2;
    // Built by hand because chunk() would write the true size. The POLS header claims 32 bytes,
    // but one triangle record of 10 bytes follows.
    const Bytes long_pols =
        form("LWOB", {five_points, Iff().tag("POLS").u32(32).u16(3).u16(0).u16(1).u16(2).u16(1)});
    // The last field is the exact text expected on standard output, empty where the file is left
    // to another reader. In the case with a later PNTS, indices that were valid when read become
    // invalid once one point replaces five, so checking them only while reading POLS is not
    // enough. The JUNK case puts LWOB at offset 42 of the contents, one step behind the last
    // accepted offset of 40.
    const Refusal cases[] = {
        {"lines only", form("LWOB", {five_points, lwob_pols({{{0, 1}}, {{2}}})}),
         "Cannot allocate memory for Polygons!\n"},
        {"polygon before its points", form("LWOB", {tri, five_points}),
         "Polygon refers to a point that does not exist!\n"},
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
        // Another reader's file is left at its header, however damaged the rest.
        {"LWO2 longer than the file", cut_short(form("LWO2", {five_points, tri})), ""},
        {"MOBJ longer than the file", cut_short(form("MOBJ", {five_points, tri})), ""},
    };
    expect_refusals(LoadLWObj, cases);
}

TEST(LwobReader, TracesWhileTheSwitchesAreSet)
{
    const Bytes file = form("LWOB", {pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), lwob_pols({{{0, 1, 2}}})});
    // The switches are globals that outlive this test. They are cleared straight after the load,
    // before the first assertion that could leave the function, so later tests do not print
    // traces.
    LW5PNTS = LW5POLS = LW5NORM = 1;
    MeshObject o;
    const LoadResult r = load(file, o);
    LW5PNTS = LW5POLS = LW5NORM = 0;
    ASSERT_EQ(r.result, 0);
    // An exact comparison, so the spacing counts and so does the sign of the negative zeros in the
    // normal.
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
    // The quad with a detail polygon makes some prefixes end inside a nested record, between a
    // detail count and the detail it announces.
    const Bytes file = form("LWOB", {srfs, five_points, lwob_pols({{{0, 1, 2}}, {{0, 1, 3, 2}, -1, {{{1, 3, 2}}}},
                                                                   {{2, 3, 4}}}),
                                     surf});
    expect_every_prefix_clean(LoadLWObj, file);
}

TEST(LwobReader, CountsPolygonsWhoseOutlineCrossesItself)
{
    // Points 0-4 a pentagon's corners; the pentagram visits every second one.
    const Bytes points = pnts({{1, 0, 0}, {0.309f, 0.951f, 0}, {-0.809f, 0.588f, 0}, {-0.809f, -0.588f, 0},
                               {0.309f, -0.951f, 0}});
    MeshObject o;
    // Both outlines have five corners and give three triangles each, hence 6. The crossing outline
    // is counted in the report but is still loaded.
    const LoadResult r = load(form("LWOB", {srfs, points, lwob_pols({{{0, 2, 4, 1, 3}}, {{0, 1, 2, 3, 4}}}), surf}), o);
    ASSERT_EQ(r.result, 0) << r.out;
    EXPECT_EQ(o.triangle_count, 6u);
    EXPECT_EQ(r.report.polygons_self_crossing, 1u);
    CloseObj(o);
}
