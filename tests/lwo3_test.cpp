// The LightWave LWO3 reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lightwave_fixture.h"
#include "mesh/formats.h"

namespace {

// A nested FORM block of LWO3: its type, the header chunk whose ID is four spaces, and the
// sub-chunks, each with a 4-byte size.
Bytes block(const char* type, std::initializer_list<Bytes> chunks)
{
    Iff b;
    b.tag(type).raw(chunk("    ", Iff().u16(0).u16(0)));
    for (const Bytes& c : chunks)
        b.raw(c);
    // The outer size covers the type, the header and the sub-chunks, so a finished block can
    // itself be passed as a sub-chunk, as NODS is inside SURF.
    return chunk("FORM", b);
}

const Bytes surface = block("SURF", {chunk("NAME", Iff().name("Wood")), chunk("SMAN", Iff().f32(1.5f)),
                                     block("NODS", {chunk("NROT", Iff().u32(0).u32(0))})});
const Bytes clip = block("CLIP", {chunk("STIL", Iff().name("wood.png"))});
const Bytes envelope = block("ENVL", {chunk("INDX", Iff().u32(1)), chunk("KEY ", Iff().f32(0).f32(1))});

const Bytes layer = chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name(""));
const Bytes square = pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
// The second layer's points. Polygon indices count from the latest PNTS, so the face after it
// starts again at 0.
const Bytes triangle = pnts({{2, 0, 0}, {3, 0, 0}, {2, 1, 1}});
const Bytes square_map = vmap("TXUV", "Texture", {{0, 0.125f, 0.25f}, {1, 0.5f, 0.5f}, {2, 0.75f, 1}, {3, 1, 0}});
// Gives a value to one corner only, point 2 of polygon 0; the set's other corners have none in the
// file.
const Bytes light_map = vmad("TXUV", "Light", {{2, 0, 0.25f, 0.5f}});
const Bytes ptags = chunk("PTAG", Iff().tag("SURF").u16(0).u16(0));

struct Parsed {
    bool ok;
    std::string out;
    LoadReport report;
};

// Takes the reader as a pointer so that both formats go through the same steps. The reader fills
// o, which the caller must close after a successful parse.
Parsed parse(bool (*reader)(MeshObject&, const unsigned char*, size_t, LoadReport*), const Bytes& file,
             MeshObject& o)
{
    Parsed p;
    testing::internal::CaptureStdout();
    p.ok = reader(o, file.data(), file.size(), &p.report);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

void expect_same_object(const MeshObject& a, const MeshObject& b)
{
    // The counts come first, as ASSERTs, because the memcmp calls below use a's counts for both
    // objects' arrays.
    ASSERT_EQ(a.point_count, b.point_count);
    ASSERT_EQ(a.triangle_count, b.triangle_count);
    EXPECT_EQ(std::memcmp(a.points, b.points, sizeof(Point3f) * a.point_count), 0);
    EXPECT_EQ(std::memcmp(a.triangles, b.triangles, sizeof(MeshTriangle) * a.triangle_count), 0);
    ASSERT_EQ(uv_set_total(a), uv_set_total(b));
    EXPECT_EQ(active_uv_set(a), active_uv_set(b));
    for (uint32_t i = 0; i < uv_set_total(a); ++i) {
        EXPECT_STREQ(uv_set_name(a, i), uv_set_name(b, i));
        EXPECT_EQ(std::memcmp(uv_set_corners(a, i), uv_set_corners(b, i), sizeof(TriangleUV) * a.triangle_count), 0)
            << "set " << i;
    }
}

}  // namespace

TEST(Lwo3Reader, ReadsWhatTheSameChunksGiveAsLwo2)
{
    struct Case {
        const char* what;
        std::vector<Bytes> geometry;  // the chunks both files have
        // Expected totals. In the second case the four-cornered PTCH gives two triangles and the
        // face one, so 3, with one map in each layer. A file without maps still yields one set.
        uint32_t triangles, sets;
    } cases[] = {
        {"one layer with two maps",
         {layer, square, lwo2_face({{0, 1, 2}, {0, 2, 3}}), ptags, square_map, light_map}, 2, 2},
        {"two layers, PTCH",
         {layer, square, square_map, chunk("POLS", Iff().tag("PTCH").u16(4).u16(0).u16(1).u16(2).u16(3)), layer,
          triangle, lwo2_face({{0, 1, 2}}), light_map},
         3, 2},
        {"no maps", {square, lwo2_face({{0, 1, 2}})}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Iff lwo2_body, lwo3_body;
        lwo2_body.tag("LWO2");
        lwo3_body.tag("LWO3");
        // Every kind of nested block, before, among and after the geometry.
        lwo3_body.raw(envelope).raw(clip);
        for (size_t i = 0; i < c.geometry.size(); ++i) {
            lwo2_body.raw(c.geometry[i]);
            lwo3_body.raw(c.geometry[i]);
            // After the second chunk: between points and polygons or map in the first two cases,
            // after the face in the last.
            if (i == 1)
                lwo3_body.raw(surface);
        }
        lwo3_body.raw(surface);
        const Bytes lwo2 = chunk("FORM", lwo2_body), lwo3 = chunk("FORM", lwo3_body);

        // Both files open with FORM, so the type after the size has to tell them apart.
        EXPECT_TRUE(detect_lwo3(lwo3.data(), lwo3.size()));
        EXPECT_FALSE(detect_lwo2(lwo3.data(), lwo3.size()));
        EXPECT_FALSE(detect_lwo3(lwo2.data(), lwo2.size()));
        MeshObject from2, from3;
        const Parsed p2 = parse(parse_lwo2, lwo2, from2);
        const Parsed p3 = parse(parse_lwo3, lwo3, from3);
        ASSERT_TRUE(p2.ok) << p2.out;
        ASSERT_TRUE(p3.ok) << p3.out;
        EXPECT_EQ(p3.out, "");
        EXPECT_STREQ(p3.report.format, "LWO3");
        // Fixed numbers as well as the comparison: two readers making the same mistake would still
        // agree with each other.
        EXPECT_EQ(from3.triangle_count, c.triangles);
        EXPECT_EQ(uv_set_total(from3), c.sets);
        EXPECT_EQ(p3.report.uv_channels, p2.report.uv_channels);
        expect_same_object(from2, from3);
        CloseObj(from2);
        CloseObj(from3);
    }
}

TEST(Lwo3Reader, RefusesBlocksWhoseSizesDoNotAddUp)
{
    // The control: the same points and face without a bad block must load, so the refusals below
    // come from the block alone.
    const Bytes geometry = chunk("FORM", Iff().tag("LWO3").raw(square).raw(lwo2_face({{0, 1, 2}})));
    // A sub-chunk of a surface that claims more bytes than its block holds.
    const Bytes overrun = block("SURF", {Iff().tag("NAME").u32(100).u32(0)});
    // A block too short for its type.
    const Bytes stub = chunk("FORM", Iff().u16(0));
    // In the third block the fault lies one level deeper: NROT claims 9 bytes and none follow.
    for (const Bytes& bad : {overrun, stub, block("SURF", {chunk("FORM", Iff().tag("NODS").tag("NROT").u32(9))})}) {
        // The bad block's own outer size is right, so stepping over it would reach the face
        // without trouble. Only a reader that checks inside blocks can refuse the file.
        const Bytes file = chunk("FORM", Iff().tag("LWO3").raw(square).raw(bad).raw(lwo2_face({{0, 1, 2}})));
        MeshObject o;
        const Parsed p = parse(parse_lwo3, file, o);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.out, "The LWO3 file is damaged: its chunks do not add up!\n");
        // The points before the bad block must not remain in the record, which is why this loop
        // needs no CloseObj.
        EXPECT_TRUE(record_empty(o));
    }
    MeshObject o;
    EXPECT_TRUE(parse(parse_lwo3, geometry, o).ok);
    CloseObj(o);
}

TEST(Lwo3Reader, IsARowOfTheFormatTableThatLoadObjectTries)
{
    const ObjectFormat* row = object_format_named("LWO3");
    // An ASSERT, since the row is dereferenced next.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->loaded_by_load_object);
    EXPECT_EQ(row->parse, &parse_lwo3);
    // A null writer marks a format that can be read but not saved.
    EXPECT_EQ(row->write, nullptr);
    // The rows the panel's own commands use are still theirs.
    EXPECT_STREQ(lwo2_format().name, "LWO2");
    EXPECT_STREQ(mobj_format().name, "MOBJ");
    EXPECT_STREQ(text_format().name, "ASCII");
    EXPECT_STREQ(cpp_format().name, "C++");

    const Bytes file = chunk("FORM", Iff().tag("LWO3").raw(surface).raw(square).raw(lwo2_face({{0, 1, 2}})));
    TempFile path("object.lwo", file);
    MeshObject o;
    LoadReport report;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_object(o, path.path(), &report), 0);
    testing::internal::GetCapturedStdout();
    // The report names the format that took the file, which shows that load_object picked LWO3 and
    // not LWO2.
    EXPECT_STREQ(report.format, "LWO3");
    EXPECT_EQ(report.triangles, 1u);
    CloseObj(o);
}
