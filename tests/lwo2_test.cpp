// The LightWave LWO2 reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sys/stat.h>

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

void expect_corner(const MeshObject& o, uint32_t t, int k, UV uv, uint32_t set)
{
    SCOPED_TRACE(testing::Message() << "set " << set << " triangle " << t << " corner " << k);
    ASSERT_LT(set, uv_set_total(o));
    const TriangleUV* uvs = uv_set_corners(o, set);
    EXPECT_EQ(uvs[t].corner[k].u, uv.u);
    EXPECT_EQ(uvs[t].corner[k].v, uv.v);
}

void expect_corner(const MeshObject& o, uint32_t t, int k, UV uv)
{
    expect_corner(o, t, k, uv, active_uv_set(o));
}

}  // namespace

TEST(Lwo2Reader, CornersTakeVmadOverVmapAsTheRulesSay)
{
    // LightWave counts v upward, the record downward: every v read is 1 - v of the file.
    // Corners no map names have the file's (0, 0) where the file has a map.
    enum Source { None, Unnamed, Vmap };
    struct Case {
        const char* what;
        Bytes file;
        Source other;    // where corners that no VMAD entry names come from
        bool vmad;       // whether point 2 of triangle 1 takes the VMAD entry
    } cases[] = {
        {"no maps", form("LWO2", {tags, layr, square, two_triangles, surf}), None, false},
        {"VMAP only", form("LWO2", {tags, layr, square, square_vmap, two_triangles, surf}), Vmap, false},
        {"VMAP and VMAD", form("LWO2", {tags, layr, square, square_vmap, two_triangles, square_vmad, surf}), Vmap,
         true},
        {"VMAD only", form("LWO2", {tags, layr, square, two_triangles, square_vmad, surf}), Unnamed, true},
        {"weight map first",
         form("LWO2", {tags, layr, square, vmap("WGHT", "Weight", {{0, 0.5f, 0}, {1, 0.5f, 0}}), square_vmap,
                       two_triangles, surf}),
         Vmap, false},
        {"first TXUV maps only",
         form("LWO2", {tags, layr, square, square_vmap, vmap("TXUV", "Other", {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {3, 5, 5}}),
                       two_triangles, square_vmad, vmad("TXUV", "Other", {{0, 1, 7, 7}, {2, 1, 7, 7}}), surf}),
         Vmap, true},
        {"4-byte LAYR", form("LWO2", {tags, chunk("LAYR", Iff().u16(0).u16(0)), square, square_vmap, two_triangles}),
         Vmap, false},
        // The VMAD that goes with the VMAP is the one of the same name.
        {"VMAD named after the VMAP",
         form("LWO2", {tags, layr, square, square_vmap, two_triangles, vmad("TXUV", "Other", {{2, 1, 7, 7}}),
                       vmad("TXUV", "Texture", {{2, 1, 0.9f, 0.8f}}), surf}),
         Vmap, true},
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
                    expected = {map_u(p), 1.0f - map_v(p)};
                else if (c.other == Unnamed)
                    expected = {0, 1};
                if (c.vmad && t == 1 && p == 2)
                    expected = {0.9f, 1.0f - 0.8f};
                expect_corner(o, t, k, expected);
            }
        EXPECT_FLOAT_EQ(o.normals[0].z, 1.0f);
        CloseObj(o);
    }
}

TEST(Lwo2Reader, MapEntriesStartRightAfterTheName)
{
    // "Fivec" plus its terminator is even: no padding. Each entry names its point: the one
    // for point 300, which the object does not have, is passed over.
    const Bytes file = form("LWO2", {square, lwo2_face({{0, 1, 2}}),
                                     vmap("TXUV", "Fivec", {{300, 0.25f, 0.75f}, {1, 0.5f, 0.5f}, {2, 1, 1}, {3, 0, 0}})});
    MeshObject o;
    FDEBUG = 1;
    const LoadResult r = load(file, o);
    FDEBUG = 0;
    ASSERT_EQ(r.result, 0) << r.out;
    expect_corner(o, 0, 0, {0, 1});
    expect_corner(o, 0, 1, {0.5f, 0.5f});
    expect_corner(o, 0, 2, {1, 0});
    EXPECT_NE(r.out.find("300 uv: 0 u: 0.2500 v: 0.2500\n"), std::string::npos) << r.out;
    CloseObj(o);
}

TEST(Lwo2Reader, TracesWhileFdebugIsSet)
{
    const Bytes file = form("LWO2", {tags, layr, pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     vmap("TXUV", "T", {{0, 0.5f, 0.25f}, {1, 1, 1}, {2, 0, 0}}),
                                     lwo2_face({{0, 1, 2}, {0, 1}, {}}), vmad("TXUV", "T", {{1, 0, 0.75f, 0.5f}})});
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
    expect_corner(o, 0, 0, {0.5f, 0.75f});
    expect_corner(o, 0, 1, {0.75f, 0.5f});
    CloseObj(o);
}

TEST(Lwo2Reader, ChunksAreWalkedBySizeAndDamagedFilesScanned)
{
    const Bytes three = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Polygon data whose index words spell "PNTS" and "POLS" (20558 21587, 20559 19539).
    Iff tagged_points;
    for (uint32_t i = 0; i < 21588; ++i)
        tagged_points.point(static_cast<float>(i), static_cast<float>(i % 5), 0);
    const Bytes many = chunk("PNTS", tagged_points);
    const Bytes spelled = lwo2_face({{20558, 21587, 0}, {20559, 19539, 1}});
    struct Case {
        const char* what;
        Bytes file;
        uint32_t points, triangles;
        int first_vertex;  // vertex[0] of the first triangle
    } cases[] = {
        // Walked: each chunk once, at its place; tags inside chunk data are data.
        {"second layer", form("LWO2", {layr, square, two_triangles, layr, three, lwo2_face({{2, 1, 0}})}), 7, 3, 0},
        {"PNTS inside another chunk",
         form("LWO2", {square, two_triangles, chunk("SURF", Iff().u16(0).raw(pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                                                                   {0, 1, 0}, {2, 2, 2}})))}),
         4, 2, 0},
        {"surface named PNTS_Red", form("LWO2", {chunk("TAGS", Iff().name("PNTS_Red")), square, two_triangles,
                                                 chunk("SURF", Iff().name("PNTS_Red").name(""))}),
         4, 2, 0},
        {"indices spelling tags", form("LWO2", {many, spelled}), 21588, 2, 20558},
        {"PNTS at an odd offset",
         form("LWO2", {square, two_triangles, chunk("JUNK", Iff().raw({0}).raw(pnts({{0, 0, 0}})))}), 4, 2, 0},
        {"POLS without triangles", form("LWO2", {square, lwo2_face({{0, 1}, {3}}), square_vmap}), 4, 0, -1},
        // A chunk of odd length is followed by a pad byte; the walk that steps over it reads
        // both layers after it.
        {"odd chunk before two layers",
         form("LWO2", {chunk("TAGS", Iff().raw({'A', 'B', 'C'})), layr, square, two_triangles, layr, three,
                       lwo2_face({{2, 1, 0}})}),
         7, 3, 0},
        // The count word's top six bits are flags.
        {"flagged triangle", form("LWO2", {square, Iff().tag("POLS").u32(12).tag("FACE").u16(0x0403).u16(2).u16(1)
                                                             .u16(0)}),
         4, 1, 2},
        // A VMAD entry beyond the polygons is passed over and the next one read.
        {"VMAD entry beyond the polygons",
         form("LWO2", {square, two_triangles, vmad("TXUV", "T", {{0, 2, 9, 9}, {0, 0, 0.5f, 0.5f}})}), 4, 2, 0},
        // A VMAP listing fewer entries than points reads what it has.
        {"short VMAP", form("LWO2", {square, two_triangles, vmap("TXUV", "T", {{0, 0.5f, 0.5f}})}), 4, 2, 0},
        // Scanned: tags count wherever they stand at an even offset, inside other chunks
        // too, but not at odd ones; a later PNTS or POLS replaces the earlier one.
        {"scanned: second layer", damaged(form("LWO2", {layr, square, two_triangles, layr, three, lwo2_face({{2, 1, 0}})})),
         3, 1, 2},
        {"scanned: PNTS inside another chunk",
         damaged(form("LWO2", {square, two_triangles, chunk("SURF", Iff().u16(0).raw(pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                                                                            {0, 1, 0}, {2, 2, 2}})))})),
         5, 2, 0},
        {"scanned: PNTS at an odd offset",
         damaged(form("LWO2", {square, two_triangles, chunk("JUNK", Iff().raw({0}).raw(pnts({{0, 0, 0}})))})), 4, 2, 0},
        {"scanned: quads", damaged(form("LWO2", {square, lwo2_face({{0, 1, 2, 3}})})), 4, 2, 0},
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
        if (std::string(c.what) == "VMAD entry beyond the polygons")
            expect_corner(o, 0, 0, {0.5f, 0.5f});
        if (std::string(c.what) == "short VMAP") {
            expect_corner(o, 0, 0, {0.5f, 0.5f});
            expect_corner(o, 0, 1, {0, 1});
            expect_corner(o, 1, 2, {0, 1});
        }
        CloseObj(o);
    }
}

namespace {

// A triangle as its three point indices, turned so that the smallest comes first: the same
// triangle with the same winding gives the same triple whichever corner it starts at.
using Turned = std::array<int32_t, 3>;
Turned turned(const MeshTriangle& t)
{
    int s = 0;
    for (int k = 1; k < 3; ++k)
        if (t.vertex[k] < t.vertex[s])
            s = k;
    return {t.vertex[s], t.vertex[(s + 1) % 3], t.vertex[(s + 2) % 3]};
}

Point3f minus(const Point3f& a, const Point3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3f cross(const Point3f& a, const Point3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Point3f& a, const Point3f& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

// Checks that triangles first .. first + n - 3 split the polygon: n - 2 triangles of its
// corners, each turning the way the outline turns (the sum of the corners' cross products),
// and, for a flat polygon, together exactly as large as it, so that none reaches outside.
void expect_split(const MeshObject& o, uint32_t first, const std::vector<uint32_t>& polygon, bool flat)
{
    const size_t n = polygon.size();
    ASSERT_GE(o.triangle_count, first + n - 2);
    Point3f outline = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const Point3f c = cross(o.points[polygon[i]], o.points[polygon[(i + 1) % n]]);
        outline = {outline.x + c.x, outline.y + c.y, outline.z + c.z};
    }
    const double outline_length = std::sqrt(dot(outline, outline));
    double area = 0;
    for (uint32_t t = first; t < first + n - 2; ++t) {
        const MeshTriangle& tri = o.triangles[t];
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(std::find(polygon.begin(), polygon.end(), uint32_t(tri.vertex[k])), polygon.end()) << t;
        const Point3f& a = o.points[tri.vertex[0]];
        const Point3f normal = cross(minus(o.points[tri.vertex[1]], a), minus(o.points[tri.vertex[2]], a));
        EXPECT_GT(dot(normal, outline), 0) << "triangle " << t << " turns against its polygon";
        area += std::sqrt(dot(normal, normal));
    }
    if (flat) {
        EXPECT_NEAR(area, outline_length, 1e-5) << "the triangles reach outside their polygon";
    }
}

}  // namespace

TEST(Lwo2Reader, PolygonsOfAnyCornerCountBecomeTriangles)
{
    // Points 0-5 outline an L in the plane z = 0, counter-clockwise seen from +z, with its
    // inner corner at 3; 6 lies above the plane, 7 is the L's missing corner.
    const Bytes points = pnts({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {1, 1, 1}, {2, 2, 0}});
    struct Case {
        const char* what;
        Bytes pols;
        std::vector<Turned> triangles;  // the triangles, each turned, in any order
        std::vector<uint32_t> polygon;  // or else the polygon they must split
        bool flat;
        uint32_t split, skipped;
    } cases[] = {
        // Convex: a fan from the first corner; a quad split between its corners 1 and 3.
        {"quad", lwo2_face({{0, 1, 7, 5}}), {{0, 1, 5}, {1, 7, 5}}, {}, true, 1, 0},
        {"quad starting elsewhere", lwo2_face({{1, 7, 5, 0}}), {{0, 1, 7}, {0, 7, 5}}, {}, true, 1, 0},
        {"pentagon", lwo2_face({{0, 1, 2, 4, 5}}), {{0, 1, 2}, {0, 2, 4}, {0, 4, 5}}, {}, true, 1, 0},
        {"clockwise quad keeps its winding", lwo2_face({{0, 5, 7, 1}}), {{0, 5, 1}, {1, 5, 7}}, {}, true, 1, 0},
        // Concave: a fan from corner 1 would cover the notch. A quad has one diagonal that
        // stays inside, the one from its inner corner.
        {"concave L", lwo2_face({{1, 2, 3, 4, 5, 0}}), {}, {1, 2, 3, 4, 5, 0}, true, 1, 0},
        {"dart", lwo2_face({{1, 3, 4, 0}}), {{0, 1, 3}, {0, 3, 4}}, {}, true, 1, 0},
        // Not planar: split in the best-fit plane, every triangle turning with the outline.
        {"non-planar quad", lwo2_face({{0, 1, 6, 5}}), {}, {0, 1, 6, 5}, false, 1, 0},
        {"mixed", lwo2_face({{0, 1, 2}, {0, 1, 7, 5}, {3}, {4, 5}, {1, 2, 3}}),
         {{0, 1, 2}, {0, 1, 5}, {1, 7, 5}, {1, 2, 3}}, {}, true, 1, 2},
        // A subdivision cage is loaded as its polygons.
        {"PTCH cage", Iff().tag("POLS").u32(14).tag("PTCH").u16(4).u16(0).u16(1).u16(7).u16(5),
         {{0, 1, 5}, {1, 7, 5}}, {}, true, 1, 0},
        // Bones and other kinds of polygon are passed over and counted.
        {"BONE chunk", chunk("POLS", Iff().tag("BONE").u16(2).u16(0).u16(1).u16(2).u16(1).u16(2)), {}, {}, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        // A triangle in a POLS chunk of its own comes after the case's polygons.
        const LoadResult r = load(form("LWO2", {tags, layr, points, c.pols, lwo2_face({{0, 1, 2}})}), o);
        ASSERT_EQ(r.result, 0) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(record_consistent(o));
        const uint32_t made = c.polygon.empty() ? uint32_t(c.triangles.size()) : uint32_t(c.polygon.size() - 2);
        ASSERT_EQ(o.triangle_count, made + 1);
        if (c.polygon.empty()) {
            std::vector<Turned> got;
            for (uint32_t t = 0; t < made; ++t)
                got.push_back(turned(o.triangles[t]));
            std::vector<Turned> expected = c.triangles;
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected);
        } else {
            expect_split(o, 0, c.polygon, c.flat);
        }
        EXPECT_EQ(turned(o.triangles[made]), (Turned{0, 1, 2}));
        EXPECT_STREQ(r.report.format, "LWO2");
        EXPECT_EQ(r.report.points, 8u);
        EXPECT_EQ(r.report.triangles, o.triangle_count);
        EXPECT_EQ(r.report.polygons_split, c.split);
        EXPECT_EQ(r.report.polygons_skipped, c.skipped);
        CloseObj(o);
    }
}

TEST(Lwo2Reader, MapsNameTheirPointsAndPolygonsInFileOrder)
{
    const Bytes four = pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const Bytes three = pnts({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    struct Corner {
        uint32_t triangle;
        int corner;
        UV uv;
        uint32_t set = 0;  // maps of another name are another set
    };
    struct Case {
        const char* what;
        Bytes file;
        uint32_t triangles;
        std::vector<Corner> corners;
    } cases[] = {
        // The VMAD names polygon 1, the triangle after a quad (triangles 0 and 1): it sets a
        // corner of triangle 2. Corners it does not name have the file's (0, 0).
        {"VMAD on the polygon after a quad",
         form("LWO2", {four, lwo2_face({{0, 1, 2, 3}, {1, 2, 3}}), vmad("TXUV", "T", {{3, 1, 0.25f, 0.75f}, {2, 0, 0.5f, 1}})}),
         3, {{2, 2, {0.25f, 0.25f}}, {1, 1, {0.5f, 0}}, {0, 2, {0, 1}}, {2, 1, {0, 1}}, {1, 2, {0, 1}}}},
        // Entries name their points; the order of the list does not matter.
        {"VMAP in shuffled order",
         form("LWO2", {four, vmap("TXUV", "T", {{2, 0.2f, 0.75f}, {0, 0, 0.5f}, {3, 0.3f, 0}, {1, 0.1f, 1}}),
                       lwo2_face({{0, 1, 2}, {0, 2, 3}})}),
         2, {{0, 0, {0, 0.5f}}, {0, 1, {0.1f, 0}}, {0, 2, {0.2f, 0.25f}}, {1, 2, {0.3f, 1}}}},
        // Each layer's maps number the points and polygons of their own layer.
        {"two layers, each with its VMAP",
         form("LWO2", {layr, four, vmap("TXUV", "A", {{0, 0.5f, 0}, {1, 0.5f, 0}, {2, 0.5f, 0}, {3, 0.5f, 0}}),
                       lwo2_face({{0, 1, 2, 3}}), layr, three, vmap("TXUV", "B", {{0, 0.25f, 0.5f}, {2, 0.75f, 0.5f}}),
                       lwo2_face({{0, 1, 2}}), vmad("TXUV", "B", {{1, 0, 1, 1}})}),
         3, {{0, 0, {0.5f, 1}}, {1, 2, {0.5f, 1}}, {2, 0, {0.25f, 0.5f}, 1}, {2, 1, {1, 0}, 1}, {2, 2, {0.75f, 0.5f}, 1},
             // A layer without a map of a set's name has (0, 0) in that set.
             {2, 0, {0, 0}, 0}, {0, 0, {0, 0}, 1}, {1, 2, {0, 0}, 1}}},
        // A VMAD after a layer's second POLS numbers that chunk's polygons: its polygon 0 is
        // triangle 1, and point 2, which both triangles have, is set in that one only.
        {"VMAD after a second POLS of one layer",
         form("LWO2", {layr, four, lwo2_face({{0, 1, 2}}), lwo2_face({{0, 2, 3}}),
                       vmad("TXUV", "T", {{2, 0, 0.25f, 0.75f}})}),
         2, {{1, 1, {0.25f, 0.25f}}, {0, 2, {0, 1}}, {1, 0, {0, 1}}}},
        // A second layer without maps gets (0, 0), not the first layer's map.
        {"second layer without a map",
         form("LWO2", {layr, four, vmap("TXUV", "A", {{0, 0.5f, 0}, {1, 0.5f, 0}, {2, 0.5f, 0}, {3, 0.5f, 0}}),
                       lwo2_face({{0, 1, 2}}), layr, three, lwo2_face({{0, 1, 2}})}),
         2, {{0, 0, {0.5f, 1}}, {1, 0, {0, 0}}, {1, 2, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load(c.file, o);
        ASSERT_EQ(r.result, 0) << r.out;
        ASSERT_EQ(o.triangle_count, c.triangles);
        EXPECT_TRUE(record_consistent(o));
        for (const Corner& k : c.corners)
            expect_corner(o, k.triangle, k.corner, k.uv, k.set);
        CloseObj(o);
    }
}

TEST(Lwo2Reader, OtherReadersFilesAreLeftAtTheirHeader)
{
    // A FIFO would make a reader that opens it wait for a writer for ever.
    const TempFile file("fifo.lwo");
    const std::string fifo = file.path();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MeshObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadLW6Obj(o, fifo.c_str()), 1);
    EXPECT_EQ(LoadLWObj(o, fifo.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file!\nCannot open file!\n");
    EXPECT_TRUE(record_empty(o));
    std::remove(fifo.c_str());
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
    expect_corner(o, last, 2, {0.5f, 1.0f - 0.125f});
    expect_corner(o, last, 0, {static_cast<float>(last) / points, 0.75f});
    expect_corner(o, 65280, 1, {2, 1.0f - 3});
    CloseObj(o);
}

TEST(Lwo2Reader, FailuresPrintTheirMessageAndLeaveTheRecordEmpty)
{
    Bytes longer_form = form("LWO2", {square, two_triangles});
    longer_form[7] += 2;
    const Bytes tri = lwo2_face({{0, 1, 2}});
    const Refusal cases[] = {
        {"empty PNTS", form("LWO2", {chunk("PNTS", {}), tri}), "Cannot allocate memory for Points!\n"},
        {"VMAP before the points", form("LWO2", {square_vmap, square, tri}), "Cannot allocate memory for VMAP!\n"},
        {"POLS without a type", form("LWO2", {square, chunk("POLS", Iff().u16(0))}),
         "Cannot Allocate memory for Polygons!\n"},
        {"polygon before its points", form("LWO2", {lwo2_face({{0, 1, 2}}), square}),
         "Polygon refers to a point that does not exist!\n"},
        {"second layer's polygon uses the first layer's points",
         form("LWO2", {layr, square, layr, pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), lwo2_face({{0, 1, 3}})}),
         "Polygon refers to a point that does not exist!\n"},
        {"point index out of range", form("LWO2", {square, lwo2_face({{0, 1, 4}})}),
         "Polygon refers to a point that does not exist!\n"},
        // In a file that only the scan reads, a later PNTS replaces the points.
        {"later PNTS with fewer points", damaged(form("LWO2", {square, lwo2_face({{1, 2, 3}}), pnts({{0, 0, 0}})})),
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
        // Another reader's file is left at its header, however damaged the rest.
        {"LWOB longer than the file", cut_short(form("LWOB", {square, tri})), ""},
        {"MOBJ longer than the file", cut_short(form("MOBJ", {square, tri})), ""},
    };
    expect_refusals(LoadLW6Obj, cases);
}

TEST(Lwo2Reader, EveryPrefixFailsCleanlyOrLoads)
{
    const Bytes file = form("LWO2", {tags, layr, square, square_vmap, two_triangles, square_vmad, surf});
    expect_every_prefix_clean(LoadLW6Obj, file);
}

TEST(Lwo2Reader, CountsPolygonsWhoseOutlineCrossesItself)
{
    // Points 0-4 a pentagon's corners; the pentagram visits every second one. 5-8 a square.
    const Bytes points = pnts({{1, 0, 0}, {0.309f, 0.951f, 0}, {-0.809f, 0.588f, 0}, {-0.809f, -0.588f, 0},
                               {0.309f, -0.951f, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
    MeshObject o;
    const Bytes pols = lwo2_face({{0, 2, 4, 1, 3}, {5, 6, 7, 8}, {0, 1, 2, 3, 4}});
    const LoadResult r = load_bytes(LoadLW6Obj, form("LWO2", {points, pols}), o);
    ASSERT_EQ(r.result, 0) << r.out;
    EXPECT_EQ(o.triangle_count, 3u + 2u + 3u);
    EXPECT_EQ(r.report.polygons_split, 3u);
    EXPECT_EQ(r.report.polygons_self_crossing, 1u);
    CloseObj(o);
}
