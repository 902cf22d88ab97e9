// Several named sets of texture coordinates: the record, the LightWave reader and writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lightwave_fixture.h"
#include "lwo2_objects.h"
#include "mesh/handedness.h"

namespace {

// The array comes from malloc and no length travels with it, so the list must hold one entry for
// each triangle of the object it is meant for. The test below passes the arrays to attach_uv_sets
// and does not free them itself.
TriangleUV* uv_array(std::initializer_list<TriangleUV> corners)
{
    TriangleUV* a = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * corners.size()));
    size_t i = 0;
    for (const TriangleUV& c : corners)
        a[i++] = c;
    return a;
}

// Compares the set's name and every corner exactly, with no tolerance. A failed ASSERT leaves only
// this helper: the calling test runs on, and the trace says which set failed.
void expect_set(const MeshObject& o, uint32_t set, const char* name, const std::vector<TriangleUV>& corners)
{
    SCOPED_TRACE(testing::Message() << "set " << set << " " << name);
    // Checked first, so that the name and the corners are asked for only with an index in range.
    ASSERT_LT(set, uv_set_total(o));
    EXPECT_STREQ(uv_set_name(o, set), name);
    const TriangleUV* uvs = uv_set_corners(o, set);
    ASSERT_NE(uvs, nullptr);
    // The loop indexes corners by triangle, so a list of another length has to stop here.
    ASSERT_EQ(corners.size(), o.triangle_count);
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(uvs[t].corner[k].u, corners[t].corner[k].u) << "triangle " << t << " corner " << k;
            EXPECT_EQ(uvs[t].corner[k].v, corners[t].corner[k].v) << "triangle " << t << " corner " << k;
        }
}

}  // namespace

TEST(UVSets, RecordKeepsNamedSetsSwitchesAndMirrorsThemAll)
{
    TestObject object = triangle_object();
    MeshObject& o = object.record;
    // A record with no sets attached still counts as one set, and its name is empty.
    EXPECT_EQ(uv_set_total(o), 1u);
    EXPECT_STREQ(uv_set_name(o, 0), "");

    const TriangleUV a = {{{0.25f, 0.5f}, {0.75f, 0.125f}, {1.5f, -0.5f}}};
    const TriangleUV b = {{{0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 0.0f}}};
    std::vector<NamedUVs> sets = {{"Texture", uv_array({a})}, {"Light", uv_array({b})}};
    ASSERT_TRUE(attach_uv_sets(o, sets, 0));
    EXPECT_EQ(uv_set_total(o), 2u);
    EXPECT_EQ(active_uv_set(o), 0u);
    expect_set(o, 0, "Texture", {a});
    expect_set(o, 1, "Light", {b});
    // Compares pointers, not values: triangle_uvs is the active set's own array, so an edit
    // through it lands in that set.
    EXPECT_EQ(o.triangle_uvs, uv_set_corners(o, 0));

    // The chosen set becomes triangle_uvs; the other keeps its values.
    ASSERT_TRUE(select_uv_set(o, 1));
    EXPECT_EQ(active_uv_set(o), 1u);
    EXPECT_EQ(o.triangle_uvs, uv_set_corners(o, 1));
    expect_set(o, 0, "Texture", {a});
    expect_set(o, 1, "Light", {b});
    // With two sets, index 2 is the first one out of range. The refusal must leave set 1 active,
    // which the mirrored copy confirms below.
    EXPECT_FALSE(select_uv_set(o, 2));

    // A mirrored copy holds every set, each with its corners 0 and 2 traded as the triangle's.
    {
        // The block ends the copy's life before o is looked at again, so the check after it also
        // shows that o outlives its copy unchanged.
        const InHandedness right(o, Handedness::Right);
        ASSERT_TRUE(right.ok());
        const MeshObject& m = right.get();
        EXPECT_EQ(m.triangles[0].vertex[0], 2);
        // Only the order changes, not the values: the first corner of "Texture" is now a's last,
        // (1.5, -0.5).
        expect_set(m, 0, "Texture", {{{a.corner[2], a.corner[1], a.corner[0]}}});
        expect_set(m, 1, "Light", {{{b.corner[2], b.corner[1], b.corner[0]}}});
        EXPECT_EQ(active_uv_set(m), 1u);
        EXPECT_NE(m.uv_sets, o.uv_sets);
    }
    expect_set(o, 0, "Texture", {a});

    // A record handed over by finish_load brings its sets along.
    MeshObject taken;
    ASSERT_TRUE(finish_load(taken, o, true));
    EXPECT_EQ(uv_set_total(taken), 2u);
    expect_set(taken, 0, "Texture", {a});
    // Zero, not the one unnamed set the record began with: the coordinates went to taken as well.
    EXPECT_EQ(uv_set_total(o), 0u);
    CloseObj(taken);
    EXPECT_EQ(taken.uv_sets, nullptr);
    EXPECT_EQ(uv_set_total(taken), 0u);
}

TEST(UVSets, Lwo2MapsOfThreeNamesReadAsThreeSetsAndSaveBackBitForBit)
{
    // "Texture" names every point; "Wood" three points, and a VMAD sets point 2 of polygon 1;
    // "Light" is a VMAD alone, on two corners. LightWave's v counts upward: the record holds
    // 1 - v. A corner no map of a set names has the file's (0, 0), the record's (0, 1).
    const Bytes file = form(
        "LWO2", {chunk("TAGS", Iff().name("Default")), chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name("")),
                 pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                 vmap("TXUV", "Texture", {{0, 0.125f, 0.25f}, {1, 0.375f, 0.5f}, {2, 0.625f, 0.75f}, {3, 0.875f, 1}}),
                 vmap("TXUV", "Wood", {{0, 0.5f, 0.5f}, {1, 0.25f, 0.125f}, {2, 1, 0}}),
                 lwo2_face({{0, 1, 2}, {0, 2, 3}}),
                 vmad("TXUV", "Wood", {{2, 1, 0.0625f, 0.875f}}),
                 vmad("TXUV", "Light", {{0, 0, 0.5f, 0.25f}, {3, 1, 0.75f, 0.5f}})});
    // Polygon 1 uses points 0, 2 and 3, so its last corner is point 3: the file's v of 1 becomes
    // 0.
    const std::vector<TriangleUV> texture = {{{{0.125f, 0.75f}, {0.375f, 0.5f}, {0.625f, 0.25f}}},
                                             {{{0.125f, 0.75f}, {0.625f, 0.25f}, {0.875f, 0}}}};
    // Point 2 differs by polygon: the VMAP's (1, 0) gives (1, 1) in polygon 0, while the VMAD's
    // (0.0625, 0.875) gives (0.0625, 0.125) in polygon 1. Point 3 is in neither map, hence (0, 1).
    const std::vector<TriangleUV> wood = {{{{0.5f, 0.5f}, {0.25f, 0.875f}, {1, 1}}},
                                          {{{0.5f, 0.5f}, {0.0625f, 0.125f}, {0, 1}}}};
    const std::vector<TriangleUV> light = {{{{0.5f, 0.75f}, {0, 1}, {0, 1}}}, {{{0, 1}, {0, 1}, {0.75f, 0.5f}}}};

    MeshObject o;
    const LoadResult r = load_bytes(LoadLW6Obj, file, o);
    ASSERT_EQ(r.result, 0) << r.out;
    // Four map chunks but three channels: the VMAP and the VMAD named "Wood" make one set.
    EXPECT_EQ(r.report.uv_channels, 3u);
    ASSERT_EQ(uv_set_total(o), 3u);
    EXPECT_EQ(active_uv_set(o), 0u);
    expect_set(o, 0, "Texture", texture);
    expect_set(o, 1, "Wood", wood);
    expect_set(o, 2, "Light", light);

    // Saved, each set is a VMAD of its name over every corner, in the file's v.
    auto vmad_of = [&](const char* name, const std::vector<TriangleUV>& uvs) {
        Iff b;
        b.tag("TXUV").u16(2).name(name);
        const uint32_t corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        // Each entry is point, polygon, u, v. These fractions are exact in a float, so 1 - v turns
        // back without rounding: 0.25 was read as 0.75 and is written as 0.25.
        for (uint32_t t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k)
                b.vx(corners[t][k]).vx(t).f32(uvs[t].corner[k].u).f32(1.0f - uvs[t].corner[k].v);
        return chunk("VMAD", b);
    };
    // No VMAP is expected, even for "Texture", which was read from one. Corners that no map named
    // are written too, as (0, 0).
    const Bytes expected = form(
        "LWO2", {chunk("TAGS", Iff().u32(0)), chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).u16(0)),
                 pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), lwo2_face({{0, 1, 2}, {0, 2, 3}}),
                 vmad_of("Texture", texture), vmad_of("Wood", wood), vmad_of("Light", light)});
    TempFile saved("sets.lwo");
    ErrorRecorder errors;
    ASSERT_TRUE(write_lwo2(saved.path(), o).written);
    EXPECT_EQ(saved.read(), expected);

    // The saved file holds VMADs alone, so this second load shows that they carry the whole of
    // each set.
    MeshObject back;
    ASSERT_EQ(LoadLW6Obj(back, saved.path()), 0);
    ASSERT_EQ(uv_set_total(back), 3u);
    expect_set(back, 0, "Texture", texture);
    expect_set(back, 1, "Wood", wood);
    expect_set(back, 2, "Light", light);
    CloseObj(back);
    CloseObj(o);
}
