// Every object the MOBJ and text writers save reads back: random objects whose point indices
// and floats spell the tags the MOBJ reader knows, in every position a tag could be found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mesh_fixtures.h"

using namespace fixtures;

namespace {

const char* const kTags[] = {"FORM", "MOBJ", "VERS", "PNTS", "POLY", "TEXS"};
constexpr int kTagCount = sizeof kTags / sizeof kTags[0];

uint32_t tag_bits(const char* t)
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

float from_bits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

uint32_t bits_of(float f)
{
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 32);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    const char* tag() { return kTags[below(kTagCount)]; }
};

// A float of one of the kinds objects hold, or whose bytes are a tag, or half of one.
float random_float(Random& r)
{
    switch (r.below(8)) {
    case 0:
        return from_bits(tag_bits(r.tag()));
    case 1:
        return from_bits(r.next() << 16 | tag_bits(r.tag()) >> 16);  // a tag's first half at the end
    case 2:
        return from_bits((tag_bits(r.tag()) & 0xFFFF) << 16 | (r.next() & 0xFFFF));  // its second half first
    case 3:
        return from_bits(r.next());  // anything, NaNs and infinities included
    case 4:
        return static_cast<float>(r.below(2001)) / 1000 - 1;
    default:
        return (static_cast<float>(r.next()) / 4294967296.0f - 0.5f) * 20;
    }
}

struct Generated {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
};

// Small objects spell tags in their floats, the first points included (where the reader looks
// for the signature); large ones also in pairs of 16-bit point indices.
Generated random_object(Random& r, bool large)
{
    Generated g;
    const uint32_t points = large ? 22700 + r.below(100) : 3 + r.below(60);
    for (uint32_t i = 0; i < points; ++i)
        g.points.push_back({random_float(r), random_float(r), random_float(r)});
    const uint32_t triangles = 1 + r.below(large ? 400 : 40);
    for (uint32_t t = 0; t < triangles; ++t) {
        MeshTriangle tri{};
        for (int k = 0; k < 3; ++k)
            tri.vertex[k] = static_cast<int32_t>(r.below(points));
        if (large && r.below(2)) {
            const uint32_t bits = tag_bits(r.tag());
            const int k = static_cast<int>(r.below(2));
            tri.vertex[k] = static_cast<int32_t>(bits >> 16);
            tri.vertex[k + 1] = static_cast<int32_t>(bits & 0xFFFF);
        }
        g.triangles.push_back(tri);
        TriangleUV uv;
        for (UV& c : uv.corner)
            c = {random_float(r), random_float(r)};
        g.uvs.push_back(uv);
    }
    return g;
}

// The normal of the corners by the rule: (P0 - P1) x (P2 - P1), divided by minus its length.
Point3f rule_normal(const Point3f& a, const Point3f& b, const Point3f& c)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float ex = c.x - b.x, ey = c.y - b.y, ez = c.z - b.z;
    Point3f n = {dy * ez - dz * ey, dz * ex - dx * ez, dx * ey - dy * ex};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / -length, n.y / -length, n.z / -length};
}

bool same_float(float a, float b)
{
    return bits_of(a) == bits_of(b) || (std::isnan(a) && std::isnan(b));
}

// The value the text format carries for v: what "%f" writes, read back by strtof.
float through_text(float v)
{
    char text[64];
    snprintf(text, sizeof text, "%f", v);
    return strtof(text, nullptr);
}

void expect_read_back(const MeshObject& back, const Generated& g, float (*carried)(float))
{
    ASSERT_EQ(back.point_count, g.points.size());
    ASSERT_EQ(back.triangle_count, g.triangles.size());
    ASSERT_NE(back.normals, nullptr);
    ASSERT_NE(back.triangle_uvs, nullptr);
    std::vector<Point3f> points;
    int differ = 0;
    for (size_t i = 0; i < g.points.size(); ++i) {
        const Point3f p = {carried(g.points[i].x), carried(g.points[i].y), carried(g.points[i].z)};
        points.push_back(p);
        if (!same_float(back.points[i].x, p.x) || !same_float(back.points[i].y, p.y) || !same_float(back.points[i].z, p.z))
            ++differ;
    }
    EXPECT_EQ(differ, 0) << "points";
    differ = 0;
    for (size_t t = 0; t < g.triangles.size(); ++t) {
        const int32_t* v = g.triangles[t].vertex;
        if (memcmp(back.triangles[t].vertex, v, sizeof g.triangles[t].vertex) != 0)
            ++differ;
        const Point3f n = rule_normal(points[v[0]], points[v[1]], points[v[2]]);
        if (!same_float(back.normals[t].x, n.x) || !same_float(back.normals[t].y, n.y) ||
            !same_float(back.normals[t].z, n.z))
            ++differ;
        for (int k = 0; k < 3; ++k)
            if (!same_float(back.triangle_uvs[t].corner[k].u, carried(g.uvs[t].corner[k].u)) ||
                !same_float(back.triangle_uvs[t].corner[k].v, carried(g.uvs[t].corner[k].v)))
                ++differ;
    }
    EXPECT_EQ(differ, 0) << "triangles, normals or texture coordinates";
}

float exactly(float v)
{
    return v;
}

TEST(RoundTripProperty, MobjAndTextReadBackWhatWasSaved)
{
    TempDir dir;
    const std::string mobj = dir.file("obj.mobj"), text = dir.file("obj.ascii");
    Random r{7};
    for (int round = 0; round < 60; ++round) {
        const bool large = round % 6 == 5;
        Generated g = random_object(r, large);
        // The first points spell a tag at every position of the signature window in turn.
        if (!large) {
            float* first = &g.points[0].x;
            first[round % 9] = from_bits(tag_bits(kTags[round % kTagCount]));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        MeshObject o = make_object(g.points, g.triangles, g.uvs);
        {
            ErrorRecorder errors;
            SaveMOBJObject(mobj.c_str(), o);
            write_ascii(text.c_str(), "random", o, {1, 1, 1});
            EXPECT_EQ(errors.texts(), std::vector<std::string>{"File saved properly!"});
        }
        for (const bool as_text : {false, true}) {
            SCOPED_TRACE(as_text ? "text" : "MOBJ");
            MeshObject back;
            ErrorRecorder errors;
            int rc = 0;
            const std::string out = captured_stdout([&] {
                rc = as_text ? load_ascii(back, text.c_str()) : LoadMOBJObject(mobj.c_str(), back);
            });
            ASSERT_EQ(rc, 0) << out;
            EXPECT_EQ(out, "");
            EXPECT_TRUE(errors.texts().empty());
            expect_read_back(back, g, as_text ? through_text : exactly);
            CloseObj(back);
        }
        CloseObj(o);
    }
}

}  // namespace
