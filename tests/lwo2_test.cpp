// The LightWave LWO2 reader.
#include <gtest/gtest.h>

#include <cmath>

#include "lightwave_fixture.h"

namespace {

const Bytes tags = chunk("TAGS", Iff().name("Default"));
const Bytes layr = chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name(""));
const Bytes square = pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
const Bytes two_triangles = lwo2_face({{0, 1, 2}, {0, 2, 3}});
const Bytes surf = chunk("SURF", Iff().name("Default").name("").tag("COLR").u16(14).point(0.5f, 0.5f, 0.5f).u16(0));

float map_u(uint32_t k) { return 0.125f * static_cast<float>(k) + 0.0625f; }
float map_v(uint32_t k) { return 0.1f * static_cast<float>(k) + 0.05f; }

const Bytes square_vmap = vmap("TXUV", "Texture", {{0, map_u(0), map_v(0)}, {1, map_u(1), map_v(1)},
                                                    {2, map_u(2), map_v(2)}, {3, map_u(3), map_v(3)}});
const Bytes square_vmad = vmad("TXUV", "Texture", {{2, 1, 0.9f, 0.8f}});

LoadResult load(const Bytes& bytes, MeshObject& object)
{
    return load_bytes(LoadLW6Obj, bytes, object);
}

void expect_corner(const MeshObject& o, uint32_t t, int k, UV uv)
{
    SCOPED_TRACE(testing::Message() << "triangle " << t << " corner " << k);
    EXPECT_EQ(o.triangle_uvs[t].corner[k].u, uv.u);
    EXPECT_EQ(o.triangle_uvs[t].corner[k].v, uv.v);
}

}  // namespace

TEST(Lwo2Reader, CornersTakeVmadOverVmapAsTheRulesSay)
{
    enum Source { None, Vmap, VmapFlipped, Vmad };
    struct Case {
        const char* what;
        Bytes file;
        Source other;    // where corners that no VMAD entry names come from
        bool vmad;       // whether point 2 of triangle 1 takes the VMAD entry
    } cases[] = {
        {"no maps", form("LWO2", {tags, layr, square, two_triangles, surf}), None, false},
        {"VMAP only", form("LWO2", {tags, layr, square, square_vmap, two_triangles, surf}), VmapFlipped, false},
        {"VMAP and VMAD", form("LWO2", {tags, layr, square, square_vmap, two_triangles, square_vmad, surf}), Vmap,
         true},
        {"VMAD only", form("LWO2", {tags, layr, square, two_triangles, square_vmad, surf}), None, true},
        {"weight map first",
         form("LWO2", {tags, layr, square, vmap("WGHT", "Weight", {{0, 0.5f, 0}, {1, 0.5f, 0}}), square_vmap,
                       two_triangles, surf}),
         VmapFlipped, false},
        {"first TXUV maps only",
         form("LWO2", {tags, layr, square, square_vmap, vmap("TXUV", "Other", {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {3, 5, 5}}),
                       two_triangles, square_vmad, vmad("TXUV", "Other", {{0, 1, 7, 7}, {2, 1, 7, 7}}), surf}),
         Vmap, true},
        {"4-byte LAYR", form("LWO2", {tags, chunk("LAYR", Iff().u16(0).u16(0)), square, square_vmap, two_triangles}),
         VmapFlipped, false},
    };
    const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load(c.file, o);
        ASSERT_EQ(r.result, 0) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.shown.empty());
        ASSERT_EQ(o.point_count, 4u);
        ASSERT_EQ(o.triangle_count, 2u);
        EXPECT_TRUE(record_consistent(o));
        for (uint32_t t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t p = static_cast<uint32_t>(tri[t][k]);
                EXPECT_EQ(o.triangles[t].vertex[k], tri[t][k]);
                UV expected = {0, 0};
                if (c.other == Vmap)
                    expected = {map_u(p), map_v(p)};
                else if (c.other == VmapFlipped)
                    expected = {map_u(p), 1.0f - map_v(p)};
                if (c.vmad && t == 1 && p == 2)
                    expected = {0.9f, 0.8f};
                expect_corner(o, t, k, expected);
            }
        EXPECT_FLOAT_EQ(o.normals[0].z, 1.0f);
        CloseObj(o);
    }
}

TEST(Lwo2Reader, MapEntriesStartRightAfterTheName)
{
    // "Five" plus its terminator is even: no padding. The table position, not the entry's
    // index (300 here), decides which point an entry belongs to.
    const Bytes file = form("LWO2", {square, lwo2_face({{0, 1, 2}}),
                                     vmap("TXUV", "Fivec", {{300, 0.25f, 0.75f}, {1, 0.5f, 0.5f}, {2, 1, 1}, {3, 0, 0}})});
    MeshObject o;
    FDEBUG = 1;
    const LoadResult r = load(file, o);
    FDEBUG = 0;
    ASSERT_EQ(r.result, 0) << r.out;
    expect_corner(o, 0, 0, {0.25f, 0.25f});
    expect_corner(o, 0, 1, {0.5f, 0.5f});
    EXPECT_NE(r.out.find("300 uv: 0 u: 0.2500 v: 0.2500\n"), std::string::npos) << r.out;
    CloseObj(o);
}

TEST(Lwo2Reader, TracesWhileFdebugIsSet)
{
    const Bytes file = form("LWO2", {tags, layr, pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     vmap("TXUV", "T", {{0, 0.5f, 0.25f}, {1, 1, 1}, {2, 0, 0}}),
                                     lwo2_face({{0, 1, 2}, {0, 1, 2, 0}, {}}), vmad("TXUV", "T", {{1, 0, 0.75f, 0.5f}})});
    MeshObject o;
    FDEBUG = 1;
    const LoadResult r = load(file, o);
    FDEBUG = 0;
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.out,
              "Debug: Objekt LW7 \n"
              "Debug: TAGS\n"
              "Debug: LAYR\n"
              "Debug: PNTS  3\n"
              "Debug: Points readed correctly!\n"
              "Debug: VMAP\n"
              "Debug: TXUV\n"
              "0 uv: 0 u: 0.5000 v: 0.7500\n"
              "1 uv: 1 u: 1.0000 v: 0.0000\n"
              "2 uv: 2 u: 0.0000 v: 1.0000\n"
              "Debug: POLS\n"
              "Debug: found 0 polygons\n"
              "Debug: founded FACE\n"
              "Debug: There is object with more ore less surface than 3!\n"
              "Debug: 0 is here"
              "Debug: Polygons 1\n"
              "Debug: Normal -0.0000 , -0.0000 , 1.0000\n"
              "Debug: VMAD\n"
              "Debug: TXUV\n"
              "Debug: UVMAD founded!\n"
              "Debug: 0.7500 0.5000\n"
              "Object Constructed!\n");
    expect_corner(o, 0, 0, {0.5f, 0.25f});
    expect_corner(o, 0, 1, {0.75f, 0.5f});
    CloseObj(o);
}

TEST(Lwo2Reader, ChunkScanRules)
{
    struct Case {
        const char* what;
        Bytes file;
        uint32_t points, triangles;
        int first_vertex;  // vertex[0] of the first triangle
    } cases[] = {
        // Another layer's PNTS and POLS replace the first layer's.
        {"second layer", form("LWO2", {layr, square, two_triangles, layr, pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                       lwo2_face({{2, 1, 0}})}),
         3, 1, 2},
        // Tags are found at any even offset, inside other chunks too, but not at odd ones.
        {"PNTS inside another chunk",
         form("LWO2", {square, two_triangles, chunk("SURF", Iff().u16(0).raw(pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                                                                   {0, 1, 0}, {2, 2, 2}})))}),
         5, 2, 0},
        {"PNTS at an odd offset",
         form("LWO2", {square, two_triangles, chunk("JUNK", Iff().raw({0}).raw(pnts({{0, 0, 0}})))}), 4, 2, 0},
        {"POLS without triangles", form("LWO2", {square, lwo2_face({{0, 1, 2, 3}}), square_vmap}), 4, 0, -1},
        // The count word's top six bits are flags.
        {"flagged triangle", form("LWO2", {square, Iff().tag("POLS").u32(12).tag("FACE").u16(0x0403).u16(2).u16(1)
                                                             .u16(0)}),
         4, 1, 2},
        // A VMAD entry beyond the triangles is passed over and the next one read.
        {"VMAD entry beyond the triangles",
         form("LWO2", {square, two_triangles, vmad("TXUV", "T", {{0, 2, 9, 9}, {0, 0, 0.5f, 0.5f}})}), 4, 2, 0},
        // A VMAP listing fewer entries than points reads what it has.
        {"short VMAP", form("LWO2", {square, two_triangles, vmap("TXUV", "T", {{0, 0.5f, 0.5f}})}), 4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load(c.file, o);
        ASSERT_EQ(r.result, 0) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(o.point_count, c.points);
        ASSERT_EQ(o.triangle_count, c.triangles);
        if (c.triangles) {
            EXPECT_EQ(o.triangles[0].vertex[0], c.first_vertex);
        }
        EXPECT_TRUE(record_consistent(o));
        if (std::string(c.what) == "VMAD entry beyond the triangles")
            expect_corner(o, 0, 0, {0.5f, 0.5f});
        if (std::string(c.what) == "short VMAP") {
            expect_corner(o, 0, 0, {0.5f, 0.5f});
            expect_corner(o, 0, 1, {0, 0});
            expect_corner(o, 1, 2, {0, 0});
        }
        CloseObj(o);
    }
}

TEST(Lwo2Reader, ReadsVariableLengthIndices)
{
    // Point indices from 65280 on take four bytes in POLS, VMAP and VMAD, and so do polygon
    // indices in VMAD.
    const uint32_t points = 65290, triangles = 65283;
    Iff p;
    for (uint32_t i = 0; i < points; ++i)
        p.point(static_cast<float>(i), static_cast<float>(i % 7), static_cast<float>(i % 3));
    Iff faces;
    faces.tag("FACE");
    for (uint32_t t = 0; t < triangles; ++t)
        faces.u16(3).vx(t).vx(t + 3).vx(t + 6);
    Iff map;
    map.tag("TXUV").u16(2).name("UV");
    for (uint32_t i = 0; i < points; ++i)
        map.vx(i).f32(static_cast<float>(i) / points).f32(0.25f);
    const uint32_t last = triangles - 1;
    const Bytes file = form("LWO2", {chunk("PNTS", p), chunk("VMAP", map), chunk("POLS", faces),
                                     vmad("TXUV", "UV", {{last + 6, last, 0.5f, 0.125f}, {65283, 65280, 2, 3}})});
    MeshObject o;
    const LoadResult r = load(file, o);
    ASSERT_EQ(r.result, 0) << r.out;
    ASSERT_EQ(o.point_count, points);
    ASSERT_EQ(o.triangle_count, triangles);
    EXPECT_EQ(o.triangles[65279].vertex[2], 65285);
    EXPECT_EQ(o.triangles[last].vertex[0], static_cast<int>(last));
    EXPECT_EQ(o.triangles[last].vertex[2], static_cast<int>(last + 6));
    expect_corner(o, last, 2, {0.5f, 0.125f});
    expect_corner(o, last, 0, {static_cast<float>(last) / points, 0.25f});
    expect_corner(o, 65280, 1, {2, 3});
    CloseObj(o);
}

TEST(Lwo2Reader, FailuresPrintTheirMessageAndLeaveTheRecordEmpty)
{
    Bytes longer_form = form("LWO2", {square, two_triangles});
    longer_form[7] += 2;
    const Bytes tri = lwo2_face({{0, 1, 2}});
    const Refusal cases[] = {
        {"empty PNTS", form("LWO2", {chunk("PNTS", {}), tri}), "Cannot allocate memory for Points!\n"},
        {"VMAD without triangles", form("LWO2", {square, lwo2_face({{0, 1, 2, 3}}), square_vmad}),
         "Cannot allocate memory for UVMAD!\n"},
        {"VMAP before the points", form("LWO2", {square_vmap, square, tri}), "Cannot allocate memory for VMAP!\n"},
        {"patches", form("LWO2", {square, Iff().tag("POLS").u32(12).tag("PTCH").u16(3).u16(0).u16(1).u16(2)}),
         "Cannot Allocate memory for Polygons!\n"},
        {"point index out of range", form("LWO2", {square, lwo2_face({{0, 1, 4}})}),
         "Polygon refers to a point that does not exist!\n"},
        {"later PNTS with fewer points", form("LWO2", {square, lwo2_face({{1, 2, 3}}), pnts({{0, 0, 0}})}),
         "Polygon refers to a point that does not exist!\n"},
        {"PNTS runs past the end", form("LWO2", {Iff().tag("PNTS").u32(60).point(0, 0, 0)}),
         "Chunk PNTS runs past the end of the file!\n"},
        {"POLS runs past the end", form("LWO2", {square, Iff().tag("POLS").u32(100).tag("FACE").u16(3).u16(0)}),
         "Chunk POLS runs past the end of the file!\n"},
        {"VMAP runs past the end", form("LWO2", {square, tri, Iff().tag("VMAP").u32(100).tag("TXUV").u16(2).name("")}),
         "Chunk VMAP runs past the end of the file!\n"},
        {"VMAD runs past the end", form("LWO2", {square, tri, Iff().tag("VMAD").u32(100).tag("TXUV").u16(2).name("")}),
         "Chunk VMAD runs past the end of the file!\n"},
        {"FORM longer than the file", longer_form, "I cannot read this file\n"},
        {"empty FORM", Iff().tag("FORM").u32(0), "Cannot allocate memory to load object!\n"},
        {"not IFF", Iff().tag("ASCI").u32(12), "This is not *.iff file!\n"},
        {"LWOB", form("LWOB", {square, tri}), ""},
        {"MOBJ", form("MOBJ", {square, tri}), ""},
        {"LWO2 at an odd offset", form("JUNK", {chunk("JUNK", Iff().raw({0}).tag("LWO2").raw({0})), square, tri}),
         ""},
    };
    expect_refusals(LoadLW6Obj, cases);
}

TEST(Lwo2Reader, EveryPrefixFailsCleanlyOrLoads)
{
    const Bytes file = form("LWO2", {tags, layr, square, square_vmap, two_triangles, square_vmad, surf});
    expect_every_prefix_clean(LoadLW6Obj, file);
}
