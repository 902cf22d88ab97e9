// Objects in and out through assimp: load_assimp, export_object and the Load Object filters.
//
// Expected values are written here from the rules (every mesh with its node transforms, points
// joined by position within a mesh, record v = 1 - assimp's v, (0, 0) without a UV channel),
// or read from assimp directly.
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "editing/editing.h"
#include "base/error.h"
#include "iff_builder.h"
#include "mesh/assimp_import.h"
#include "mesh/formats.h"
#include "mesh/import_child.h"
#include "mesh/object_export.h"
#include "mesh_fixtures.h"

namespace fs = std::filesystem;
using fixtures::is_empty;
using fixtures::make_object;
using fixtures::slurp;
using fixtures::TempDir;
using fixtures::write_file;

namespace {

// Releases the record at the end of a test.
struct Owned {
    MeshObject o;
    Owned() = default;
    explicit Owned(MeshObject m) : o(m) {}
    ~Owned() { CloseObj(o); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

// A corner as the record has it: its point's position and its (u, v).
struct Corner {
    float x, y, z, u, v;
    auto key() const { return std::make_tuple(x, y, z, u, v); }
    bool operator<(const Corner& o) const { return key() < o.key(); }
};
using Triangle = std::array<Corner, 3>;

std::vector<Triangle> corners_of(const MeshObject& o)
{
    std::vector<Triangle> out;
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        Triangle tri;
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = o.points[o.triangles[t].vertex[k]];
            const UV uv = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            tri[k] = {p.x, p.y, p.z, uv.u, uv.v};
        }
        out.push_back(tri);
    }
    return out;
}

// How many floats lie between a and b (0 when equal).
int64_t ulps_between(float a, float b)
{
    auto ordered = [](float f) {
        int32_t i;
        memcpy(&i, &f, sizeof i);
        return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
    };
    return std::llabs(ordered(a) - ordered(b));
}

// The same positions (within position_ulps floats), the same (u, v) within tolerance, corner
// for corner.
void expect_same_corners(const MeshObject& expected, const MeshObject& actual, float tolerance = 0,
                         int64_t position_ulps = 0)
{
    ASSERT_EQ(actual.triangle_count, expected.triangle_count);
    const auto a = corners_of(expected), b = corners_of(actual);
    for (size_t t = 0; t < a.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("triangle " + std::to_string(t) + " corner " + std::to_string(k));
            ASSERT_LE(ulps_between(b[t][k].x, a[t][k].x), position_ulps) << b[t][k].x << " " << a[t][k].x;
            ASSERT_LE(ulps_between(b[t][k].y, a[t][k].y), position_ulps) << b[t][k].y << " " << a[t][k].y;
            ASSERT_LE(ulps_between(b[t][k].z, a[t][k].z), position_ulps) << b[t][k].z << " " << a[t][k].z;
            ASSERT_NEAR(b[t][k].u, a[t][k].u, tolerance);
            ASSERT_NEAR(b[t][k].v, a[t][k].v, tolerance);
        }
}

// A triangle with its corners turned so that the smallest comes first: the same triangle in
// the same orientation compares equal, whichever corner a writer put first.
Triangle rotated(Triangle t)
{
    const int first = static_cast<int>(std::min_element(t.begin(), t.end()) - t.begin());
    std::rotate(t.begin(), t.begin() + first, t.end());
    return t;
}

bool same_triangle(const Triangle& a, const Triangle& b)
{
    for (int k = 0; k < 3; ++k)
        if (a[k].key() != b[k].key())
            return false;
    return true;
}

// A cube of 8 points and 12 outward triangles whose corners have a (u, v) of their own on
// every face: each face is a cell of its own, so the points carry different coordinates on
// different faces. The values are multiples of 1/16, which the v turns keep exact. It is
// right-handed, as an object read from the formats it is exported to: they get it as it is.
MeshObject uv_cube()
{
    std::vector<Point3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1 ? 1.25f : -0.5f, i & 2 ? 2.0f : 0.0f, i & 4 ? 0.75f : -1.0f});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    for (int f = 0; f < 6; ++f) {
        const float a = f * 0.125f, b = 0.25f + f * 0.0625f;
        const UV q[4] = {{a, b}, {a + 0.125f, b}, {a + 0.125f, b + 0.25f}, {a, b + 0.25f}};
        const int* c = quads[f];
        triangles.push_back({{c[0], c[1], c[2]}});
        uvs.push_back({{q[0], q[1], q[2]}});
        triangles.push_back({{c[0], c[2], c[3]}});
        uvs.push_back({{q[0], q[2], q[3]}});
    }
    MeshObject cube = make_object(points, triangles, uvs);
    cube.handedness = Handedness::Right;
    return cube;
}

// ---- Reading with assimp itself ----

// The corners of a file as assimp gives them: faces in order, mesh by mesh, positions as they
// stand and v as assimp has it.
struct AssimpFile {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    explicit AssimpFile(const std::string& path, unsigned flags = aiProcess_Triangulate)
    {
        scene = importer.ReadFile(path, flags);
    }
};

// Every face of the file with assimp's own node transforms applied (PreTransformVertices),
// untriangulated, and v turned as the record has it.
std::vector<std::vector<Corner>> assimp_faces(const std::string& path)
{
    AssimpFile file(path, aiProcess_PreTransformVertices);
    EXPECT_NE(file.scene, nullptr) << file.importer.GetErrorString();
    std::vector<std::vector<Corner>> out;
    if (!file.scene)
        return out;
    for (unsigned m = 0; m < file.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = file.scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices < 3)
                continue;
            std::vector<Corner> face;
            for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k) {
                const unsigned i = mesh->mFaces[f].mIndices[k];
                const aiVector3D& p = mesh->mVertices[i];
                const aiVector3D uv = mesh->HasTextureCoords(0) ? mesh->mTextureCoords[0][i] : aiVector3D(0, 1, 0);
                face.push_back({p.x, p.y, p.z, uv.x, 1.0f - uv.y});
            }
            out.push_back(face);
        }
    }
    return out;
}

// Half the length of the Newell normal: the area of a flat polygon.
double area_of(const std::vector<Corner>& c)
{
    double nx = 0, ny = 0, nz = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Corner& p = c[i];
        const Corner& q = c[(i + 1) % c.size()];
        nx += (double(p.y) - q.y) * (double(p.z) + q.z);
        ny += (double(p.z) - q.z) * (double(p.x) + q.x);
        nz += (double(p.x) - q.x) * (double(p.y) + q.y);
    }
    return std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
}

// Whether every corner of the polygon lies within a ten-thousandth of its size from the plane
// of its Newell normal through its first corner.
bool flat(const std::vector<Corner>& c)
{
    double nx = 0, ny = 0, nz = 0, size = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Corner& p = c[i];
        const Corner& q = c[(i + 1) % c.size()];
        nx += (double(p.y) - q.y) * (double(p.z) + q.z);
        ny += (double(p.z) - q.z) * (double(p.x) + q.x);
        nz += (double(p.x) - q.x) * (double(p.y) + q.y);
        size = std::max({size, std::fabs(double(p.x) - c[0].x), std::fabs(double(p.y) - c[0].y),
                         std::fabs(double(p.z) - c[0].z)});
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0)
        return false;
    for (const Corner& p : c) {
        const double d = ((p.x - c[0].x) * nx + (p.y - c[0].y) * ny + (p.z - c[0].z) * nz) / length;
        if (std::fabs(d) > 1e-4 * size)
            return false;
    }
    return true;
}

// Checks the record against the faces assimp reads from the file: its triangles include every
// triangle of the file, corner for corner; the others are as many as the polygons' corners less
// two each and use only the polygons' corners; when every polygon is flat, they also cover as
// much area as the polygons do, without overlapping (a wrong cut overlaps and covers more).
void expect_faces_of(const MeshObject& o, const std::string& path)
{
    std::multiset<std::array<std::tuple<float, float, float, float, float>, 3>> triangles;
    std::set<std::tuple<float, float, float, float, float>> polygon_corners;
    size_t polygon_triangles = 0;
    double polygon_area = 0;
    bool all_flat = true;
    for (const auto& face : assimp_faces(path)) {
        if (face.size() == 3) {
            const Triangle t = rotated({face[0], face[1], face[2]});
            triangles.insert({t[0].key(), t[1].key(), t[2].key()});
            continue;
        }
        for (const Corner& c : face)
            polygon_corners.insert(c.key());
        polygon_triangles += face.size() - 2;
        polygon_area += area_of(face);
        all_flat = all_flat && flat(face);
    }
    size_t rest = 0, stray = 0;
    double rest_area = 0;
    for (const Triangle& t : corners_of(o)) {
        const Triangle r = rotated(t);
        const auto found = triangles.find({r[0].key(), r[1].key(), r[2].key()});
        if (found != triangles.end()) {
            triangles.erase(found);
            continue;
        }
        ++rest;
        for (const Corner& c : t)
            stray += polygon_corners.count(c.key()) == 0;
        rest_area += area_of({t[0], t[1], t[2]});
    }
    EXPECT_EQ(triangles.size(), 0u) << "triangles of the file missing";
    EXPECT_EQ(rest, polygon_triangles);
    EXPECT_EQ(stray, 0u);
    if (all_flat) {
        EXPECT_NEAR(rest_area, polygon_area, 1e-5 * std::max(1.0, polygon_area));
    }
}

std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

bool have_assimp_command()
{
    return std::system("assimp version >/dev/null 2>&1") == 0;
}

// ---- Small files written here ----

std::string base64(const std::string& data)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(data[i])) << 16;
        if (i + 1 < data.size())
            n |= uint32_t(uint8_t(data[i + 1])) << 8;
        if (i + 2 < data.size())
            n |= uint8_t(data[i + 2]);
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[n & 63] : '=';
    }
    return out;
}

template <typename T>
void append(std::string& bytes, const std::vector<T>& values)
{
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A Collada scene of a triangle "tri" and a quad "quad" (a polygon of four corners); the
// nodes given are the visual scene's contents.
std::string collada(const std::string& nodes)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="tri" name="tri"><mesh>
      <source id="tri-pos"><float_array id="tri-pos-a" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#tri-pos-a" count="3" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="tri-uv"><float_array id="tri-uv-a" count="6">0.25 0.5 0.75 0.5 0.25 1</float_array>
        <technique_common><accessor source="#tri-uv-a" count="3" stride="2">
          <param name="S" type="float"/><param name="T" type="float"/>
        </accessor></technique_common></source>
      <vertices id="tri-v"><input semantic="POSITION" source="#tri-pos"/></vertices>
      <triangles count="1">
        <input semantic="VERTEX" source="#tri-v" offset="0"/>
        <input semantic="TEXCOORD" source="#tri-uv" offset="1" set="0"/>
        <p>0 0 1 1 2 2</p>
      </triangles>
    </mesh></geometry>
    <geometry id="quad" name="quad"><mesh>
      <source id="quad-pos"><float_array id="quad-pos-a" count="12">0 0 3 2 0 3 2 1 3 0 1 3</float_array>
        <technique_common><accessor source="#quad-pos-a" count="4" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="quad-uv"><float_array id="quad-uv-a" count="8">0 0 0.5 0 0.5 0.25 0 0.25</float_array>
        <technique_common><accessor source="#quad-uv-a" count="4" stride="2">
          <param name="S" type="float"/><param name="T" type="float"/>
        </accessor></technique_common></source>
      <vertices id="quad-v"><input semantic="POSITION" source="#quad-pos"/></vertices>
      <polylist count="1">
        <input semantic="VERTEX" source="#quad-v" offset="0"/>
        <input semantic="TEXCOORD" source="#quad-uv" offset="1" set="0"/>
        <vcount>4</vcount>
        <p>0 0 1 1 2 2 3 3</p>
      </polylist>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes><visual_scene id="scene">)" +
           nodes + R"(</visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// Checks that the triangles [first, first + count) of the record cover the flat polygon given
// by its corners (positions with their (u, v) in the record's orientation): every corner is
// one of the polygon's, with that corner's (u, v), no two corners of a triangle alike, each
// triangle turning as the polygon does, and the areas adding up to the polygon's.
void expect_polygon(const MeshObject& o, uint32_t first, uint32_t count, const std::vector<Corner>& polygon)
{
    ASSERT_LE(first + count, o.triangle_count);
    auto area2 = [](const Corner& a, const Corner& b, const Corner& c) {  // twice the signed area in xy
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    double polygon_area = 0;
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        polygon_area += area2(polygon[0], polygon[i], polygon[i + 1]);
    double total = 0;
    const auto tris = corners_of(o);
    for (uint32_t t = first; t < first + count; ++t) {
        SCOPED_TRACE("triangle " + std::to_string(t));
        for (int k = 0; k < 3; ++k) {
            const Corner& c = tris[t][k];
            const auto match = std::find_if(polygon.begin(), polygon.end(), [&](const Corner& p) {
                return p.x == c.x && p.y == c.y && p.z == c.z;
            });
            ASSERT_NE(match, polygon.end()) << c.x << " " << c.y << " " << c.z;
            EXPECT_EQ(c.u, match->u);
            EXPECT_EQ(c.v, match->v);
            EXPECT_NE(o.triangles[t].vertex[k], o.triangles[t].vertex[(k + 1) % 3]);
        }
        const double a = area2(tris[t][0], tris[t][1], tris[t][2]);
        EXPECT_GT(a * polygon_area, 0);
        total += a;
    }
    EXPECT_NEAR(total, polygon_area, 1e-5);
}

}  // namespace

// ---- Round trips ----

TEST(AssimpIo, CubeKeepsEveryCornerThroughEachExportFormat)
{
    Owned cube(uv_cube());
    TempDir dir;
    const struct {
        ExportFormat format;
        const char* name;
        const char* id;
        bool uvs;
    } cases[] = {
        {ExportFormat::Obj, "cube.obj", "OBJ", true},         {ExportFormat::Gltf, "cube.gltf", "GLTF", true},
        {ExportFormat::GltfSplit, "split.gltf", "GLTF", true}, {ExportFormat::Glb, "cube.glb", "GLB", true},
        {ExportFormat::Ply, "cube.ply", "PLY", true},         {ExportFormat::Stl, "cube.stl", "STL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::string detail;
        ASSERT_EQ(export_object(path.c_str(), cube.o, c.format, nullptr, &detail), 0) << detail;

        // assimp reads every corner back with v upward: assimp.v = 1 - record.v.
        AssimpFile file(path);
        ASSERT_NE(file.scene, nullptr) << file.importer.GetErrorString();
        ASSERT_EQ(file.scene->mNumMeshes, 1u);
        const aiMesh* mesh = file.scene->mMeshes[0];
        ASSERT_EQ(mesh->mNumFaces, cube.o.triangle_count);
        ASSERT_EQ(mesh->HasTextureCoords(0), c.uvs);
        for (uint32_t t = 0; t < cube.o.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                const unsigned i = mesh->mFaces[t].mIndices[k];
                const Point3f& p = cube.o.points[cube.o.triangles[t].vertex[k]];
                EXPECT_EQ(mesh->mVertices[i], aiVector3D(p.x, p.y, p.z)) << t << " " << k;
                if (c.uvs) {
                    const UV& uv = cube.o.triangle_uvs[t].corner[k];
                    EXPECT_EQ(mesh->mTextureCoords[0][i].x, uv.u) << t << " " << k;
                    EXPECT_EQ(mesh->mTextureCoords[0][i].y, 1.0f - uv.v) << t << " " << k;
                }
            }

        // And the loader gives back the record: 8 shared points, the same corners.
        Owned back;
        LoadReport report;
        ASSERT_EQ(load_assimp(back.o, path.c_str(), &report), 0) << report.detail;
        EXPECT_EQ(back.o.point_count, 8u);
        EXPECT_STREQ(report.format, c.id);
        EXPECT_EQ(report.points, 8u);
        EXPECT_EQ(report.triangles, 12u);
        EXPECT_EQ(report.uv_channels, c.uvs ? 1u : 0u);
        ASSERT_NE(back.o.triangle_uvs, nullptr);
        if (c.uvs)
            expect_same_corners(cube.o, back.o);
        else {
            for (uint32_t t = 0; t < back.o.triangle_count; ++t)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(back.o.triangle_uvs[t].corner[k].u, 0.0f);
                    EXPECT_EQ(back.o.triangle_uvs[t].corner[k].v, 0.0f);
                }
            Owned no_uvs(make_object(std::vector<Point3f>(cube.o.points, cube.o.points + 8),
                                     std::vector<MeshTriangle>(cube.o.triangles, cube.o.triangles + 12)));
            expect_same_corners(no_uvs.o, back.o);
        }
        for (uint32_t t = 0; t < back.o.triangle_count; ++t) {
            EXPECT_EQ(back.o.normals[t].x, cube.o.normals[t].x);
            EXPECT_EQ(back.o.normals[t].y, cube.o.normals[t].y);
            EXPECT_EQ(back.o.normals[t].z, cube.o.normals[t].z);
        }
    }
    // The split glTF wrote its data beside it; the others are one file each.
    EXPECT_EQ(fixtures::listing(dir.path.string()), "cube.glb cube.gltf cube.obj cube.ply cube.stl split.bin split.gltf ");
}

TEST(AssimpIo, MeshesComeInWithTheirNodeTransformsAndKeepTheirOwnPoints)
{
    TempDir dir;
    const std::string path = dir.file("scene.dae");
    write_file(path, collada(R"(
      <node id="a"><translate>10 0 0</translate><instance_geometry url="#tri"/>
        <node id="a2"><scale>2 2 2</scale><instance_geometry url="#tri"/></node>
      </node>
      <node id="b"><instance_geometry url="#quad"/></node>)"));
    Owned o;
    LoadReport report;
    ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
    EXPECT_STREQ(report.format, "DAE");
    // tri under "a" and again under "a2" (translated, then doubled), the quad as it stands:
    // 3 + 3 + 4 points, none shared between the meshes although two lie at (10, 0, 0).
    EXPECT_EQ(o.o.point_count, 10u);
    ASSERT_EQ(o.o.triangle_count, 4u);
    EXPECT_EQ(report.polygons_split, 1u);
    EXPECT_EQ(report.polygons_skipped, 0u);
    EXPECT_EQ(report.uv_channels, 1u);
    const auto tris = corners_of(o.o);
    const Triangle first = {{{10, 0, 0, 0.25f, 0.5f}, {11, 0, 0, 0.75f, 0.5f}, {10, 1, 0, 0.25f, 0}}};
    const Triangle second = {{{10, 0, 0, 0.25f, 0.5f}, {12, 0, 0, 0.75f, 0.5f}, {10, 2, 0, 0.25f, 0}}};
    EXPECT_TRUE(same_triangle(tris[0], first));
    EXPECT_TRUE(same_triangle(tris[1], second));
    EXPECT_NE(o.o.triangles[0].vertex[0], o.o.triangles[1].vertex[0]);
    expect_polygon(o.o, 2, 2,
                   {{0, 0, 3, 0, 1}, {2, 0, 3, 0.5f, 1}, {2, 1, 3, 0.5f, 0.75f}, {0, 1, 3, 0, 0.75f}});
    for (uint32_t t = 0; t < 4; ++t)
        EXPECT_EQ(o.o.normals[t].z, 1.0f) << t;

    // As assimp's own flattening of the scene has them.
    expect_faces_of(o.o, path);
}

TEST(AssimpIo, MirroredInstanceKeepsItsFacesOutward)
{
    TempDir dir;
    const std::string path = dir.file("mirror.dae");
    write_file(path, collada(R"(<node id="m"><scale>-1 1 1</scale><instance_geometry url="#tri"/></node>)"));
    Owned o;
    ASSERT_EQ(load_assimp(o.o, path.c_str()), 0);
    ASSERT_EQ(o.o.triangle_count, 1u);
    // x turned around makes the corner order clockwise; the corners come in reverse order,
    // each keeping its own (u, v), so that the normal still points to +z as the file's does.
    const Triangle expected = {{{0, 1, 0, 0.25f, 0}, {-1, 0, 0, 0.75f, 0.5f}, {0, 0, 0, 0.25f, 0.5f}}};
    EXPECT_TRUE(same_triangle(corners_of(o.o)[0], expected));
    EXPECT_EQ(o.o.normals[0].x, 0.0f);
    EXPECT_EQ(o.o.normals[0].y, 0.0f);
    EXPECT_EQ(o.o.normals[0].z, 1.0f);
}

// A position is one point whatever its zeros' signs: -0 and +0 compare equal.
TEST(AssimpIo, ObjPointsAtOnePlaceJoinWhateverTheSignOfTheirZeros)
{
    TempDir dir;
    const std::string path = dir.file("zeros.obj");
    write_file(path, "v 0 0 0\nv -0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -0 -0\nf 1 3 4\nf 2 4 5\n");
    Owned o;
    ASSERT_EQ(load_assimp(o.o, path.c_str()), 0);
    ASSERT_EQ(o.o.triangle_count, 2u);
    // (0, 0, 0) three times over, (1, 0, 0) and (0, 1, 0): three points. The second triangle
    // has two corners at the one point.
    EXPECT_EQ(o.o.point_count, 3u);
    EXPECT_EQ(o.o.triangles[0].vertex[0], o.o.triangles[1].vertex[0]);
    EXPECT_EQ(o.o.triangles[1].vertex[0], o.o.triangles[1].vertex[2]);
}

TEST(AssimpIo, ObjPolygonsOfManyCornersAreSplitIntoTriangles)
{
    TempDir dir;
    const std::string path = dir.file("ngon.obj");
    // A convex pentagon and a concave hexagon (an L), each corner with a vt of its own; a line
    // and a point, which have no triangles.
    write_file(path, R"(v 0 0 0
v 2 0 0
v 3 1 0
v 1 2 0
v -1 1 0
v 10 0 0
v 12 0 0
v 12 1 0
v 11 1 0
v 11 2 0
v 10 2 0
vt 0 0
vt 0.5 0
vt 0.75 0.25
vt 0.25 0.5
vt 0.125 0.25
vt 0 0
vt 1 0
vt 1 0.5
vt 0.5 0.5
vt 0.5 1
vt 0 1
f 1/1 2/2 3/3 4/4 5/5
f 6/6 7/7 8/8 9/9 10/10 11/11
l 1 2
p 3
)");
    Owned o;
    LoadReport report;
    ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
    EXPECT_STREQ(report.format, "OBJ");
    EXPECT_EQ(o.o.triangle_count, 3u + 4u);
    EXPECT_EQ(report.polygons_split, 2u);
    EXPECT_EQ(report.polygons_skipped, 2u);
    EXPECT_EQ(o.o.point_count, 11u);
    expect_polygon(o.o, 0, 3,
                   {{0, 0, 0, 0, 1}, {2, 0, 0, 0.5f, 1}, {3, 1, 0, 0.75f, 0.75f}, {1, 2, 0, 0.25f, 0.5f},
                    {-1, 1, 0, 0.125f, 0.75f}});
    expect_polygon(o.o, 3, 4,
                   {{10, 0, 0, 0, 1}, {12, 0, 0, 1, 1}, {12, 1, 0, 1, 0.5f}, {11, 1, 0, 0.5f, 0.5f},
                    {11, 2, 0, 0.5f, 0}, {10, 2, 0, 0, 0}});
}

TEST(AssimpIo, ObjPolygonsCrossingThemselvesAreCounted)
{
    // A pentagram over a pentagon's corners, and the pentagon itself.
    TempDir dir;
    const std::string path = dir.file("star.obj");
    write_file(path, "v 1 0 0\nv 0.309 0.951 0\nv -0.809 0.588 0\nv -0.809 -0.588 0\nv 0.309 -0.951 0\n"
                     "f 1 3 5 2 4\nf 1 2 3 4 5\n");
    Owned o;
    LoadReport report;
    ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
    EXPECT_EQ(o.o.triangle_count, 6u);
    EXPECT_EQ(report.polygons_split, 2u);
    EXPECT_EQ(report.polygons_self_crossing, 1u);
}

TEST(AssimpIo, ObjNegativeIndicesCountBackFromTheLastEntry)
{
    TempDir dir;
    const std::string positive = dir.file("positive.obj"), negative = dir.file("negative.obj");
    const std::string head = "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n";
    const std::string more = "v 0 1 0\nvt 0 0.5\n";
    write_file(positive, head + "f 1/1 2/2 3/3\n" + more + "f 1/1 3/3 4/4\n");
    write_file(negative, head + "f -3/-3 -2/-2 -1/-1\n" + more + "f -4/-4 -2/-2 -1/-1\n");
    Owned a, b;
    ASSERT_EQ(load_assimp(a.o, positive.c_str()), 0);
    ASSERT_EQ(load_assimp(b.o, negative.c_str()), 0);
    ASSERT_EQ(a.o.triangle_count, 2u);
    EXPECT_EQ(a.o.point_count, 4u);
    EXPECT_EQ(b.o.point_count, 4u);
    expect_same_corners(a.o, b.o);
    const Triangle second = {{{0, 0, 0, 0, 1}, {1, 1, 0, 1, 0}, {0, 1, 0, 0, 0.5f}}};
    EXPECT_TRUE(same_triangle(corners_of(b.o)[1], second));
}

TEST(AssimpIo, GltfWithTwoUvSetsUsesTheFirstAndCountsBoth)
{
    // Three vertices, two texture coordinate sets, 16-bit indices; the node moves the mesh.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> first = {0.25f, 0.125f, 0.75f, 0.125f, 0.25f, 0.625f};
    const std::vector<float> second = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const std::vector<uint16_t> indices = {0, 1, 2, 0};  // the last one pads to 4 bytes
    std::string bytes;
    append(bytes, positions);
    append(bytes, first);
    append(bytes, second);
    append(bytes, indices);
    const std::string gltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
 "nodes":[{"mesh":0,"translation":[0,0,5]}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1,"TEXCOORD_1":2},"indices":3}]}],
 "buffers":[{"byteLength":)" + std::to_string(bytes.size()) +
                             R"(,"uri":"data:application/octet-stream;base64,)" + base64(bytes) + R"("}],
 "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
                {"buffer":0,"byteOffset":60,"byteLength":24},{"buffer":0,"byteOffset":84,"byteLength":6}],
 "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
              {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},
              {"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},
              {"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    TempDir dir;
    const std::string path = dir.file("two_sets.gltf");
    write_file(path, gltf);
    Owned o;
    LoadReport report;
    ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
    EXPECT_EQ(report.uv_channels, 2u);
    EXPECT_STREQ(report.format, "GLTF");
    // glTF's v runs downward as the record's does: the first set's values as they stand.
    const Triangle expected = {{{0, 0, 5, 0.25f, 0.125f}, {1, 0, 5, 0.75f, 0.125f}, {0, 1, 5, 0.25f, 0.625f}}};
    ASSERT_EQ(o.o.triangle_count, 1u);
    EXPECT_TRUE(same_triangle(corners_of(o.o)[0], expected));

    // The same from memory.
    Owned m;
    ASSERT_EQ(load_assimp_memory(m.o, gltf.data(), gltf.size(), "gltf", &report), 0) << report.detail;
    expect_same_corners(o.o, m.o);
}

// A mesh that no node shows is still the file's: it comes in untransformed beside the one a
// node shows. (assimp's glTF reader leaves such a mesh out itself; its own binary format
// keeps the scene as it was written.)
TEST(AssimpIo, MeshNoNodeShowsStillComesIn)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    aiMatrix4x4::Translation(aiVector3D(0, 0, 5), scene.mRootNode->mTransformation);
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned[1]{0};
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene.mNumMeshes = 2;
    scene.mMeshes = new aiMesh*[2]{new aiMesh, new aiMesh};
    for (unsigned m = 0; m < 2; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh.mNumVertices = 3;
        mesh.mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.mNumFaces = 1;
        mesh.mFaces = new aiFace[1];
        mesh.mFaces[0].mNumIndices = 3;
        mesh.mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
    }
    TempDir dir;
    const std::string path = dir.file("unshown.assbin");
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(&scene, "assbin", path), aiReturn_SUCCESS) << exporter.GetErrorString();
    Owned o;
    LoadReport report;
    ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
    ASSERT_EQ(o.o.triangle_count, 2u);
    EXPECT_EQ(o.o.point_count, 6u);
    const Triangle shown = {{{0, 0, 5, 0, 0}, {1, 0, 5, 0, 0}, {0, 1, 5, 0, 0}}};
    const Triangle unshown = {{{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}};
    EXPECT_TRUE(same_triangle(corners_of(o.o)[0], shown));
    EXPECT_TRUE(same_triangle(corners_of(o.o)[1], unshown));
}

TEST(AssimpIo, PlyAndStlWithoutUvsGiveZeroCorners)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* text;
        uint32_t points, triangles, split;
        float last[3][2];  // x and y of the last triangle's corners
    } cases[] = {
        {"quad.ply", R"(ply
format ascii 1.0
element vertex 5
property float x
property float y
property float z
element face 2
property list uchar int vertex_index
end_header
0 0 0
1 0 0
1 1 0
0 1 0
2 0 0
4 0 1 2 3
3 1 4 2
)", 5, 3, 1, {{1, 0}, {2, 0}, {1, 1}}},
        // Each facet lists its corners anew; the shared edge's points are joined again.
        {"two.stl", R"(solid two
facet normal 0 0 1
outer loop
vertex 0 0 0
vertex 1 0 0
vertex 1 1 0
endloop
endfacet
facet normal 0 0 1
outer loop
vertex 0 0 0
vertex 1 1 0
vertex 0 1 0
endloop
endfacet
endsolid two
)", 4, 2, 0, {{0, 0}, {1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_file(path, c.text);
        Owned o;
        LoadReport report;
        ASSERT_EQ(load_assimp(o.o, path.c_str(), &report), 0) << report.detail;
        EXPECT_EQ(o.o.point_count, c.points);
        EXPECT_EQ(o.o.triangle_count, c.triangles);
        EXPECT_EQ(report.polygons_split, c.split);
        EXPECT_EQ(report.uv_channels, 0u);
        ASSERT_NE(o.o.triangle_uvs, nullptr);
        for (uint32_t t = 0; t < o.o.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(o.o.triangle_uvs[t].corner[k].u, 0.0f);
                EXPECT_EQ(o.o.triangle_uvs[t].corner[k].v, 0.0f);
            }
        for (uint32_t t = 0; t < o.o.triangle_count; ++t)
            EXPECT_EQ(o.o.normals[t].z, 1.0f) << t;
        // The file's last face is a triangle: the last one of the record, as the file has it.
        const Triangle last = {{{c.last[0][0], c.last[0][1], 0, 0, 0}, {c.last[1][0], c.last[1][1], 0, 0, 0},
                                {c.last[2][0], c.last[2][1], 0, 0, 0}}};
        EXPECT_TRUE(same_triangle(corners_of(o.o).back(), last));
        if (c.split)
            expect_polygon(o.o, 0, 2, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    }
}

// ---- Refused files ----

TEST(AssimpIo, RefusedFilesLeaveTheRecordEmptyAndSayWhy)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.obj");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    write_file(dir.file("empty.obj"), "");
    write_file(dir.file("words.txt"), "hello world\n");
    write_file(dir.file("bad_index.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    write_file(dir.file("nothing.obj"), "# no points\n");
    // assimp's PLY reader would never return from a header without its last line.
    write_file(dir.file("no_end.ply"), "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n0\n");
    write_file(dir.file("no_end.dat"), "  ply\nformat ascii 1.0\ncomment end_header\n");
    write_file(dir.file("longer_word.ply"), "ply\nformat ascii 1.0\nend_headers\n 0 0 0\n");
    {
        // Larger than the limit, without taking the disk space.
        FILE* f = fopen(dir.file("huge.obj").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), kMaxAssimpFileBytes + 1), 0);
        fclose(f);
    }
    const struct {
        std::string path;
        std::string detail;  // empty: assimp's own text for the file
    } cases[] = {
        {dir.file("missing.obj"), "Cannot open"},
        {dir.path.string(), "not a regular file"},
        {fifo, "not a regular file"},
        {dir.file("empty.obj"), "is empty"},
        {dir.file("huge.obj"), "is larger than"},
        {dir.file("words.txt"), ""},
        {dir.file("bad_index.obj"), ""},
        {dir.file("nothing.obj"), ""},
        {dir.file("no_end.ply"), "end_header"},
        {dir.file("no_end.dat"), "end_header"},
        {dir.file("longer_word.ply"), "end_header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Owned o(uv_cube());
        LoadReport report;
        report.triangles = 99;
        EXPECT_EQ(load_assimp(o.o, c.path.c_str(), &report), 1);
        EXPECT_TRUE(is_empty(o.o));
        if (fs::is_regular_file(c.path) && fs::file_size(c.path) < 1000) {
            // The same from memory.
            const std::string bytes = slurp(c.path);
            Owned m(uv_cube());
            LoadReport from_memory;
            EXPECT_EQ(load_assimp_memory(m.o, bytes.data(), bytes.size(), "ply", &from_memory), 1);
            EXPECT_TRUE(is_empty(m.o));
            EXPECT_FALSE(from_memory.detail.empty());
        }
        EXPECT_EQ(report.triangles, 0u);
        if (!c.detail.empty()) {
            EXPECT_NE(report.detail.find(c.detail), std::string::npos) << report.detail;
        } else {
            Assimp::Importer importer;
            if (!importer.ReadFile(c.path, 0))
                EXPECT_EQ(report.detail, importer.GetErrorString());
            else
                EXPECT_EQ(report.detail, "The file holds no points");
        }
    }
}

TEST(AssimpIo, FilesTheObjectNamesAreReadOnlyWhenTheyAreRegularFiles)
{
    // A material library that is a FIFO would block the import, one named /dev/zero would
    // never end: neither is opened, and the object loads without its materials.
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("materials.mtl").c_str(), 0600), 0);
    for (const std::string& library : {std::string("materials.mtl"), std::string("/dev/zero")}) {
        SCOPED_TRACE(library);
        const std::string path = dir.file("with_library.obj");
        write_file(path, "mtllib " + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n");
        Owned o;
        ASSERT_EQ(load_assimp(o.o, path.c_str()), 0);
        EXPECT_EQ(o.o.triangle_count, 1u);
    }
}

// ---- Export ----

// An exported OBJ's lines by their first word, with the words after it.
std::map<std::string, std::vector<std::vector<std::string>>> obj_lines(const std::string& path)
{
    std::map<std::string, std::vector<std::vector<std::string>>> lines;
    std::istringstream in(slurp(path));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, word;
        words >> first;
        std::vector<std::string> rest;
        while (words >> word)
            rest.push_back(word);
        if (!first.empty())
            lines[first].push_back(rest);
    }
    return lines;
}

float exact(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

// The OBJ as the format's rules read it: a "v" for each point a triangle uses (point 1 of four
// is used by none), the faces naming them from 1, a "vt" for each distinct (u, v) with v
// turned upward; every number reads back exactly.
TEST(AssimpIo, ObjHasAPointPerUsedPointAndACoordinatePairPerDistinctPair)
{
    TempDir dir;
    const std::string path = dir.file("square.obj");
    // Two triangles share the (u, v) of points 0 and 2; point 3 has another pair in each.
    Owned square(make_object({{0.1f, -2.5f, 3e-7f}, {9, 9, 9}, {1e6f, 0.3f, -0.0f}, {0, 1, 0}},
                             {{{0, 2, 3}}, {{2, 0, 3}}},
                             {{{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}}, {{{0.3f, 0.4f}, {0.1f, 0.2f}, {0.7f, 0.6f}}}}));
    // Right-handed as OBJ is, so that the export writes the record as it stands.
    square.o.handedness = Handedness::Right;
    ASSERT_EQ(export_object(path.c_str(), square.o, ExportFormat::Obj), 0);
    auto lines = obj_lines(path);
    ASSERT_EQ(lines["v"].size(), 3u);
    ASSERT_EQ(lines["vt"].size(), 4u);
    ASSERT_EQ(lines["f"].size(), 2u);
    for (uint32_t t = 0; t < 2; ++t) {
        ASSERT_EQ(lines["f"][t].size(), 3u);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("triangle " + std::to_string(t) + " corner " + std::to_string(k));
            const std::string& corner = lines["f"][t][k];
            const size_t slash = corner.find('/');
            ASSERT_NE(slash, std::string::npos);
            const int v = std::stoi(corner.substr(0, slash)), vt = std::stoi(corner.substr(slash + 1));
            ASSERT_GE(v, 1);
            ASSERT_LE(v, 3);
            ASSERT_GE(vt, 1);
            ASSERT_LE(vt, 4);
            const Point3f& p = square.o.points[square.o.triangles[t].vertex[k]];
            const auto& written = lines["v"][v - 1];
            ASSERT_EQ(written.size(), 3u);
            EXPECT_EQ(ulps_between(exact(written[0]), p.x), 0) << written[0];
            EXPECT_EQ(ulps_between(exact(written[1]), p.y), 0) << written[1];
            EXPECT_EQ(ulps_between(exact(written[2]), p.z), 0) << written[2];
            const UV& uv = square.o.triangle_uvs[t].corner[k];
            const auto& pair = lines["vt"][vt - 1];
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_EQ(exact(pair[0]), uv.u);
            EXPECT_EQ(exact(pair[1]), 1.0f - uv.v);
        }
    }
    // And assimp reads the corners back, within its own rounding and that of turning v twice.
    Owned back;
    ASSERT_EQ(load_assimp(back.o, path.c_str()), 0);
    expect_same_corners(square.o, back.o, 1e-7f, 4);
}

// Pairs are told apart by u and by v: a hundred thousand corners at one point, with one u
// and distinct v, give as many "vt"; so do distinct u with one v; one pair at many points
// gives one.
TEST(AssimpIo, ObjCoordinatePairsDifferByEitherValue)
{
    const struct {
        const char* what;
        bool u_varies, v_varies;
        size_t pairs;
    } cases[] = {{"distinct v", false, true, 100002}, {"distinct u", true, false, 100002}, {"one pair", false, false, 1}};
    constexpr uint32_t kTriangles = 33334;
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MeshTriangle> triangles;
        std::vector<TriangleUV> uvs;
        for (uint32_t t = 0; t < kTriangles; ++t) {
            // A pair of its own for each corner: multiples of 2^-17, exact in a float.
            TriangleUV uv;
            for (int k = 0; k < 3; ++k) {
                const float step = static_cast<float>(3 * t + k) / 131072;
                uv.corner[k] = {c.u_varies ? step : 0.5f, c.v_varies ? step : 0.25f};
            }
            uvs.push_back(uv);
            // "one pair" spreads the corners over three points, the others keep them at one.
            triangles.push_back(c.u_varies || c.v_varies ? MeshTriangle{{0, 0, 0}} : MeshTriangle{{0, 1, 2}});
        }
        Owned o(make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, triangles, uvs));
        o.o.handedness = Handedness::Right;
        const std::string path = dir.file("pairs.obj");
        ASSERT_EQ(export_object(path.c_str(), o.o, ExportFormat::Obj), 0);
        EXPECT_EQ(obj_lines(path)["vt"].size(), c.pairs);
        AssimpFile file(path, 0);
        ASSERT_NE(file.scene, nullptr) << file.importer.GetErrorString();
        const aiMesh* mesh = file.scene->mMeshes[0];
        ASSERT_EQ(mesh->mNumFaces, kTriangles);
        for (uint32_t t = 0; t < kTriangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const aiVector3D& got = mesh->mTextureCoords[0][mesh->mFaces[t].mIndices[k]];
                ASSERT_EQ(got.x, uvs[t].corner[k].u) << t << " " << k;
                ASSERT_EQ(got.y, 1.0f - uvs[t].corner[k].v) << t << " " << k;
            }
    }
}

// A vertex of an exported file is a point with one (u, v): corners that share the point and
// u but not v are vertices of their own, however many there are.
TEST(AssimpIo, ExportGivesEveryDistinctCornerAVertexOfItsOwn)
{
    const uint32_t triangles = 33334, corners = 3 * triangles;
    std::vector<MeshTriangle> tris(triangles, MeshTriangle{{0, 0, 0}});
    std::vector<TriangleUV> uvs(triangles);
    for (uint32_t c = 0; c < corners; ++c)
        uvs[c / 3].corner[c % 3] = {0.5f, static_cast<float>(c) / 131072.0f};  // exact and distinct
    Owned o(make_object({{0.25f, 0.5f, 0.75f}}, tris, uvs));
    o.o.handedness = Handedness::Right;
    TempDir dir;
    const std::string obj = dir.file("one-point.obj"), glb = dir.file("one-point.glb");
    std::string detail;
    ASSERT_EQ(export_object(obj.c_str(), o.o, ExportFormat::Obj, nullptr, &detail), 0) << detail;
    ASSERT_EQ(export_object(glb.c_str(), o.o, ExportFormat::Glb, nullptr, &detail), 0) << detail;
    const std::string text = slurp(obj);
    size_t vt = 0;
    for (size_t at = text.find("\nvt "); at != std::string::npos; at = text.find("\nvt ", at + 1))
        ++vt;
    EXPECT_EQ(vt, corners);
    AssimpFile file(glb, 0);
    ASSERT_NE(file.scene, nullptr) << file.importer.GetErrorString();
    ASSERT_EQ(file.scene->mNumMeshes, 1u);
    EXPECT_EQ(file.scene->mMeshes[0]->mNumVertices, corners);
}

// glTF's POSITION accessor carries the bounds of the positions: for a box of 1 x 2 x 3 from
// (-1, 0.5, 2), min (-1, 0.5, 2) and max (0, 2.5, 5).
TEST(AssimpIo, GltfPositionsCarryTheirBounds)
{
    std::vector<Point3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1 ? 0.0f : -1.0f, i & 2 ? 2.5f : 0.5f, i & 4 ? 5.0f : 2.0f});
    Owned box(make_object(points, {{{0, 1, 2}}, {{3, 4, 5}}, {{6, 7, 0}}}));
    box.o.handedness = Handedness::Right;  // as glTF's, so that it is written as it stands
    TempDir dir;
    const std::string path = dir.file("box.gltf");
    std::string detail;
    ASSERT_EQ(export_object(path.c_str(), box.o, ExportFormat::Gltf, nullptr, &detail), 0) << detail;
    const std::string json = slurp(path);
    // The first accessor is the positions'.
    const size_t accessors = json.find("\"accessors\":[");
    ASSERT_NE(accessors, std::string::npos) << json;
    auto three = [&](const char* key) {
        std::array<float, 3> v = {NAN, NAN, NAN};
        const size_t at = json.find(std::string("\"") + key + "\":[", accessors);
        if (at != std::string::npos)
            sscanf(json.c_str() + at + strlen(key) + 4, "%f,%f,%f", &v[0], &v[1], &v[2]);
        return v;
    };
    EXPECT_EQ(three("min"), (std::array<float, 3>{-1.0f, 0.5f, 2.0f})) << json.substr(accessors, 200);
    EXPECT_EQ(three("max"), (std::array<float, 3>{0.0f, 2.5f, 5.0f})) << json.substr(accessors, 200);
}

TEST(AssimpIo, ExportNamesTheTextureRelativeToTheFile)
{
    Owned cube(uv_cube());
    TempDir dir;
    fs::create_directories(dir.file("pictures"));
    const std::string texture = dir.file("pictures/checker.png");
    write_file(texture, "not read");
    const struct {
        ExportFormat format;
        const char* name;
    } cases[] = {{ExportFormat::Obj, "cube.obj"}, {ExportFormat::Gltf, "cube.gltf"}, {ExportFormat::Glb, "cube.glb"},
                 {ExportFormat::GltfSplit, "split.gltf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::string detail;
        ASSERT_EQ(export_object(path.c_str(), cube.o, c.format, texture.c_str(), &detail), 0) << detail;
        AssimpFile file(path);
        ASSERT_NE(file.scene, nullptr) << file.importer.GetErrorString();
        const aiMaterial* material = file.scene->mMaterials[file.scene->mMeshes[0]->mMaterialIndex];
        aiString name;
        ASSERT_EQ(material->GetTexture(aiTextureType_DIFFUSE, 0, &name), aiReturn_SUCCESS);
        EXPECT_STREQ(name.C_Str(), "pictures/checker.png");
    }
    EXPECT_NE(slurp(dir.file("cube.mtl")).find("map_Kd pictures/checker.png"), std::string::npos);
    // Without a texture the OBJ comes alone.
    const std::string bare = dir.file("bare.obj");
    ASSERT_EQ(export_object(bare.c_str(), cube.o, ExportFormat::Obj), 0);
    EXPECT_FALSE(fs::exists(dir.file("bare.mtl")));
    EXPECT_EQ(slurp(bare).find("mtllib"), std::string::npos);
    // PLY names it in a comment, as other tools read it.
    const std::string ply = dir.file("cube.ply");
    ASSERT_EQ(export_object(ply.c_str(), cube.o, ExportFormat::Ply, texture.c_str()), 0);
    EXPECT_NE(slurp(ply).find("comment TextureFile pictures/checker.png\n"), std::string::npos);
}

TEST(AssimpIo, GltfNamesWithBlanksAreWrittenAsUris)
{
    Owned cube(uv_cube());
    TempDir dir;
    const std::string path = dir.file("my cube.gltf");
    ASSERT_EQ(export_object(path.c_str(), cube.o, ExportFormat::GltfSplit, dir.file("a picture.png").c_str()), 0);
    const std::string json = slurp(path);
    // The .bin's own name is made of plain characters; the picture's is encoded.
    EXPECT_NE(json.find("\"uri\":\"my_cube.bin\""), std::string::npos) << json;
    EXPECT_TRUE(fs::exists(dir.file("my_cube.bin")));
    EXPECT_NE(json.find("\"uri\":\"a%20picture.png\""), std::string::npos) << json;
    Owned back;
    ASSERT_EQ(load_assimp(back.o, path.c_str()), 0);
    expect_same_corners(cube.o, back.o);
}

TEST(AssimpIo, FailedExportLeavesTheOldFiles)
{
    Owned cube(uv_cube());
    TempDir dir;
    const struct {
        ExportFormat format;
        const char* name;
        const char* side;
    } cases[] = {{ExportFormat::Obj, "cube.obj", "cube.mtl"}, {ExportFormat::Gltf, "cube.gltf", nullptr},
                 {ExportFormat::GltfSplit, "split.gltf", "split.bin"}, {ExportFormat::Glb, "cube.glb", nullptr},
                 {ExportFormat::Ply, "cube.ply", nullptr}, {ExportFormat::Stl, "cube.stl", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_file(path, "old");
        if (c.side)
            write_file(dir.file(c.side), "old side");
        int result = 0;
        std::string detail;
        // Files of at most 100 bytes: every export here is larger.
        with_file_size_limit(100, [&] {
            result = export_object(path.c_str(), cube.o, c.format, dir.file("t.png").c_str(), &detail);
        });
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(detail.empty());
        EXPECT_EQ(slurp(path), "old");
        if (c.side) {
            EXPECT_EQ(slurp(dir.file(c.side)), "old side");
        }
    }
    // Only the old files are left, no temporary ones.
    EXPECT_EQ(fixtures::listing(dir.path.string()), "cube.glb cube.gltf cube.mtl cube.obj cube.ply cube.stl split.bin split.gltf ");

    std::string detail;
    EXPECT_EQ(export_object(dir.file("no/such/folder.obj").c_str(), cube.o, ExportFormat::Obj, nullptr, &detail), 1);
    EXPECT_FALSE(detail.empty());
}

TEST(AssimpIo, ObjectsThatCannotBeExportedAreRefused)
{
    TempDir dir;
    const std::string path = dir.file("refused.glb");
    Owned points_only(make_object({{0, 0, 0}, {1, 0, 0}}, {}));
    Owned not_a_number(make_object({{0, 0, 0}, {1, 0, NAN}, {0, 1, 0}}, {{{0, 1, 2}}}));
    Owned empty;
    for (const MeshObject* o : {&points_only.o, &not_a_number.o, &empty.o}) {
        std::string detail;
        EXPECT_EQ(export_object(path.c_str(), *o, ExportFormat::Glb, nullptr, &detail), 1);
        EXPECT_FALSE(detail.empty());
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(AssimpIo, ExportFormatFollowsTheExtensionThenTheFilter)
{
    // The formats by their rows' names: the glTF with its data inside, and with a .bin beside.
    const struct {
        const char* filter;
        const char* path;
        const char* format;  // null: none
    } cases[] = {
        {"Wavefront OBJ (*.obj)", "a.obj", "OBJ"},
        {"Wavefront OBJ (*.obj)", "a.glb", "GLB"},
        {"glTF 2.0 (*.gltf)", "a.gltf", "glTF"},
        {"glTF 2.0 with a .bin file (*.gltf)", "a.gltf", "glTF+bin"},
        {"glTF 2.0 with a .bin file (*.gltf)", "A.GLTF", "glTF+bin"},
        {"", "a.gltf", "glTF"},
        {"", "dir.x/a.STL", "STL"},
        {"PLY (*.ply)", "a", "PLY"},
        {"PLY (*.ply)", "a.txt", "PLY"},
        {"All files (*)", "a.ply", "PLY"},
        {"", "a.txt", nullptr},
        {nullptr, "a", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter ? c.filter : "(none)") + " " + c.path);
        const ObjectFormat* format = export_format_for(c.filter, c.path);
        EXPECT_EQ(format != nullptr, c.format != nullptr);
        if (format && c.format) {
            EXPECT_STREQ(format->name, c.format);
        }
    }
    EXPECT_EQ(export_name_filters().size(), export_formats().size());
}

TEST(AssimpIo, LoadFiltersListEveryExtensionAssimpReads)
{
    const std::vector<std::string> filters = object_name_filters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].rfind("3D objects (*.lwo *.obj *.gltf *.glb *.fbx *.ply *.stl *.dae *.3ds *.mobj *.mbj ", 0),
              0u)
        << filters[0];
    EXPECT_EQ(filters[0].back(), ')');
    EXPECT_EQ(filters[1], "All files (*)");
    const std::string patterns = " " + filters[0].substr(12, filters[0].size() - 13) + " ";
    Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list);
    size_t at = 0, count = 0;
    while (at < list.size()) {
        size_t end = std::min(list.find(';', at), list.size());
        const std::string pattern = list.substr(at, end - at);
        EXPECT_NE(patterns.find(" " + pattern + " "), std::string::npos) << pattern;
        at = end + 1;
        ++count;
    }
    EXPECT_GT(count, 40u);
    // Every extension once.
    std::string inner = filters[0].substr(12, filters[0].size() - 13);
    std::vector<std::string> names;
    for (size_t p = 0; p < inner.size();) {
        size_t e = std::min(inner.find(' ', p), inner.size());
        names.push_back(inner.substr(p, e - p));
        p = e + 1;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// ---- Handedness: LightWave's left-handed coordinates and the right-handed formats ----

namespace {

// A tetrahedron none of whose faces is the mirror image of another, so that a copy mirrored in
// z, or one turned inside out, differs from it. Each point has a (u, v) of its own, v upward
// as the files store it, multiples of 1/8 that every format keeps exactly.
const Point3f kTetra[4] = {{0, 0, 0}, {2, 0, 0.5f}, {0.5f, 1.5f, 0.25f}, {0.75f, 0.5f, 2}};
const uint32_t kTetraFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
const float kTetraUv[4][2] = {{0.125f, 0.25f}, {0.75f, 0.125f}, {0.5f, 0.875f}, {0.25f, 0.625f}};

// The tetrahedron as LightWave stores it: an LWO2 with a TXUV VMAP.
std::string tetra_lwo2()
{
    Iff uvs;
    uvs.tag("TXUV").u16(2).name("UV");
    for (uint32_t p = 0; p < 4; ++p)
        uvs.vx(p).f32(kTetraUv[p][0]).f32(kTetraUv[p][1]);
    Iff points, faces;
    faces.tag("FACE");
    for (const Point3f& p : kTetra)
        points.point(p.x, p.y, p.z);
    for (const auto& f : kTetraFaces)
        faces.u16(3).vx(f[0]).vx(f[1]).vx(f[2]);
    const Bytes file = form("LWO2", {chunk("TAGS", Iff().u32(0)), chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).u16(0)),
                                     chunk("PNTS", points), chunk("POLS", faces), chunk("VMAP", uvs)});
    return std::string(file.begin(), file.end());
}

// The tetrahedron as a Wavefront OBJ, right-handed.
std::string tetra_obj()
{
    std::string text;
    char line[96];
    for (int p = 0; p < 4; ++p) {
        snprintf(line, sizeof line, "v %g %g %g\nvt %g %g\n", kTetra[p].x, kTetra[p].y, kTetra[p].z, kTetraUv[p][0],
                 kTetraUv[p][1]);
        text += line;
    }
    for (const auto& f : kTetraFaces) {
        snprintf(line, sizeof line, "f %u/%u %u/%u %u/%u\n", f[0] + 1, f[0] + 1, f[1] + 1, f[1] + 1, f[2] + 1, f[2] + 1);
        text += line;
    }
    return text;
}

// The tetrahedron as glTF 2.0, right-handed, its data inside; glTF's v runs downward.
std::string tetra_gltf()
{
    std::vector<float> positions, texcoords;
    std::vector<uint16_t> indices;
    for (int p = 0; p < 4; ++p) {
        positions.insert(positions.end(), {kTetra[p].x, kTetra[p].y, kTetra[p].z});
        texcoords.insert(texcoords.end(), {kTetraUv[p][0], 1.0f - kTetraUv[p][1]});
    }
    for (const auto& f : kTetraFaces)
        indices.insert(indices.end(), {uint16_t(f[0]), uint16_t(f[1]), uint16_t(f[2])});
    std::string bytes;
    append(bytes, positions);
    append(bytes, texcoords);
    append(bytes, indices);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2}]}],
 "buffers":[{"byteLength":)" + std::to_string(bytes.size()) +
           R"(,"uri":"data:application/octet-stream;base64,)" + base64(bytes) + R"("}],
 "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":32},
                {"buffer":0,"byteOffset":80,"byteLength":24}],
 "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,0],"max":[2,1.5,2]},
              {"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},
              {"bufferView":2,"componentType":5123,"count":12,"type":"SCALAR"}]})";
}

using TriangleKey = std::array<std::tuple<float, float, float, float, float>, 3>;

// The triangles of a file as assimp reads it, in its right-handed coordinates, each with its
// corners in their order from the smallest: the same set in two files is the same object
// facing the same way. Without uvs every corner's (u, v) is left out.
std::multiset<TriangleKey> assimp_triangles(const std::string& path, bool uvs = true)
{
    std::multiset<TriangleKey> out;
    for (const auto& face : assimp_faces(path)) {
        EXPECT_EQ(face.size(), 3u) << path;
        if (face.size() != 3)
            continue;
        Triangle t = {face[0], face[1], face[2]};
        if (!uvs)
            for (Corner& c : t)
                c.u = c.v = 0;
        t = rotated(t);
        out.insert({t[0].key(), t[1].key(), t[2].key()});
    }
    return out;
}

void quiet(const char*) {}

}  // namespace

// A LightWave object, read by the program's own reader or through assimp, is exported to every
// format as assimp's LightWave reader shows the LWO: mirrored in z out of LightWave's
// left-handed coordinates, every face still facing out.
TEST(AssimpIo, LightWaveObjectsExportAsAssimpReadsTheirFile)
{
    TempDir dir;
    const std::string lwo = dir.file("tetra.lwo");
    write_file(lwo, tetra_lwo2());
    const std::multiset<TriangleKey> expected = assimp_triangles(lwo), expected_without_uvs = assimp_triangles(lwo, false);
    ASSERT_EQ(expected.size(), 4u);
    // The file's z as it stands is not what assimp shows.
    Owned own, imported;
    fixtures::captured_stdout([&] { LoadLW6Obj(own.o, lwo.c_str()); });
    ASSERT_EQ(own.o.triangle_count, 4u);
    ASSERT_EQ(own.o.points[1].z, 0.5f);
    ASSERT_EQ(load_assimp(imported.o, lwo.c_str()), 0);
    EXPECT_EQ(own.o.handedness, Handedness::Left);
    EXPECT_EQ(imported.o.handedness, Handedness::Left);
    expect_same_corners(own.o, imported.o);

    set_error_sink(quiet);
    for (const MeshObject* o : {&own.o, &imported.o}) {
        SCOPED_TRACE(o == &own.o ? "own reader" : "through assimp");
        for (const ObjectFormat* type : export_formats()) {
            SCOPED_TRACE(type->export_filter);
            const std::string path = dir.file(std::string("out") + type->extensions.front());
            const SaveResult saved = type->write(path.c_str(), *o, SaveOptions());
            ASSERT_TRUE(saved.written) << saved.detail;
            const bool uvs = std::string(type->name) != "STL";
            EXPECT_EQ(assimp_triangles(path, uvs), uvs ? expected : expected_without_uvs);

            // Loaded back, it is right-handed, and saved as LWO2 it is the LightWave file again.
            Owned back;
            ASSERT_EQ(load_object(back.o, path.c_str()), 0);
            EXPECT_EQ(back.o.handedness, Handedness::Right);
            const std::string again = dir.file("again.lwo");
            SaveLW6Object(again.c_str(), back.o);
            EXPECT_EQ(assimp_triangles(again, uvs), uvs ? expected : expected_without_uvs);
        }
    }
    // The record itself is left as it was.
    EXPECT_EQ(own.o.points[1].z, 0.5f);
    set_error_sink(nullptr);
}

// An object from a right-handed file, saved as LWO2, reads in assimp's LightWave reader as the
// file it came from does; saved as MOBJ or text, which hold LightWave's coordinates too, and
// loaded back, it exports as that file again.
TEST(AssimpIo, RightHandedObjectsSavedInLightWaveFormatsLookAsTheirFile)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
    } sources[] = {{"tetra.obj", tetra_obj()}, {"tetra.gltf", tetra_gltf()}};
    set_error_sink(quiet);
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string path = dir.file(source.name);
        write_file(path, source.bytes);
        const std::multiset<TriangleKey> expected = assimp_triangles(path);
        ASSERT_EQ(expected.size(), 4u);
        Owned o;
        ASSERT_EQ(load_object(o.o, path.c_str()), 0);
        EXPECT_EQ(o.o.handedness, Handedness::Right);

        const std::string lwo = dir.file("saved.lwo"), mobj = dir.file("saved.mobj"), text = dir.file("saved.ascii");
        SaveLW6Object(lwo.c_str(), o.o);
        EXPECT_EQ(assimp_triangles(lwo), expected);
        SaveMOBJObject(mobj.c_str(), o.o);
        write_ascii(text.c_str(), "tetra", o.o, Scale3{});
        for (const std::string& saved : {lwo, mobj, text}) {
            SCOPED_TRACE(saved);
            Owned back;
            const int read = saved == text   ? load_ascii(back.o, saved.c_str())
                             : saved == mobj ? LoadMOBJObject(saved.c_str(), back.o)
                                             : LoadLW6Obj(back.o, saved.c_str());
            ASSERT_EQ(read, 0);
            EXPECT_EQ(back.o.handedness, Handedness::Left);
            const std::string glb = dir.file("back.glb");
            ASSERT_EQ(export_object(glb.c_str(), back.o, ExportFormat::Glb), 0);
            EXPECT_EQ(assimp_triangles(glb), expected);
        }
    }
    set_error_sink(nullptr);
}

// ---- The LightWave fixtures, converted by assimp's command ----

TEST(AssimpIo, LightWaveFixturesConvertedByAssimpLoadAsAssimpReadsThem)
{
    const fs::path shared = POLYSKIN_SHARED_FIXTURES "/lightwave";
    if (!fs::is_directory(shared))
        GTEST_SKIP() << "no shared fixtures at " << shared;
    if (!have_assimp_command())
        GTEST_SKIP() << "no assimp command (assimp-utils)";
    TempDir dir;
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(shared))
        if (e.path().extension() == ".lwo")
            inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    int converted = 0;
    for (const fs::path& input : inputs) {
        if (!AssimpFile(input.string(), 0).scene)
            continue;  // what assimp cannot read itself
        for (const char* extension : {"obj", "glb", "ply", "dae"}) {
            const std::string out = dir.file(input.stem().string() + "." + extension);
            SCOPED_TRACE(out);
            const std::string command =
                "assimp export " + quoted(input.string()) + " " + quoted(out) + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            ++converted;
            Owned o;
            LoadReport report;
            ASSERT_EQ(load_assimp(o.o, out.c_str(), &report), 0) << report.detail;
            EXPECT_EQ(report.triangles, o.o.triangle_count);
            EXPECT_TRUE(indices_in_range(o.o));

            expect_faces_of(o.o, out);

            // Load, "Put coords", export, load again: the same corners in every format, v within
            // the rounding of turning it twice. The OBJ is written with every digit a float needs,
            // but assimp's OBJ reader computes its numbers in float and may miss by a unit or two
            // in the last place.
            siatka(0, 100, o.o, Scale3{});
            for (const ObjectFormat* type : export_formats()) {
                if (std::string(type->name) == "STL")
                    continue;
                SCOPED_TRACE(type->export_filter);
                const std::string again = dir.file(std::string("again") + type->extensions.front());
                const SaveResult saved = type->write(again.c_str(), o.o, SaveOptions());
                if (o.o.triangle_count == 0) {
                    EXPECT_FALSE(saved.written);
                    continue;
                }
                ASSERT_TRUE(saved.written) << saved.detail;
                Owned back;
                ASSERT_EQ(load_assimp(back.o, again.c_str(), &report), 0) << report.detail;
                expect_same_corners(o.o, back.o, 1e-7f, std::string(type->name) == "OBJ" ? 4 : 0);
            }
        }
    }
    EXPECT_GT(converted, 0);
}

TEST(AssimpIo, LightWaveFilesThroughAssimpGiveWhatTheOwnReaderGives)
{
    // assimp turns LightWave's coordinates around (z negated, corners reversed); the loader
    // turns them back, so that corner k of triangle t lies where LoadLW6Obj puts it, with the
    // same u. v is 1 - the file's v, which assimp hands over as it stands: its raw face t lists
    // the corners 2, 1, 0.
    const fs::path shared = POLYSKIN_SHARED_FIXTURES "/lightwave";
    if (!fs::is_directory(shared))
        GTEST_SKIP() << "no shared fixtures at " << shared;
    int compared = 0;
    for (const auto& e : fs::directory_iterator(shared)) {
        if (e.path().extension() != ".lwo")
            continue;
        SCOPED_TRACE(e.path().string());
        Owned own, through_assimp;
        LoadReport report;
        fixtures::captured_stdout([&] { LoadLW6Obj(own.o, e.path().c_str()); });
        if (own.o.triangle_count == 0 || load_assimp(through_assimp.o, e.path().c_str(), &report) != 0)
            continue;
        EXPECT_STREQ(report.format, "LWO");
        if (report.polygons_split)
            continue;  // the own reader takes only the triangles
        ASSERT_EQ(through_assimp.o.triangle_count, own.o.triangle_count);
        const auto a = corners_of(own.o), b = corners_of(through_assimp.o);
        for (size_t t = 0; t < a.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(b[t][k].x, a[t][k].x) << t << " " << k;
                ASSERT_EQ(b[t][k].y, a[t][k].y) << t << " " << k;
                ASSERT_EQ(b[t][k].z, a[t][k].z) << t << " " << k;
                ASSERT_EQ(b[t][k].u, a[t][k].u) << t << " " << k;
            }
        AssimpFile raw(e.path().string(), 0);
        ASSERT_NE(raw.scene, nullptr);
        if (raw.scene->mNumMeshes == 1 && raw.scene->mMeshes[0]->HasTextureCoords(0)) {
            const aiMesh* mesh = raw.scene->mMeshes[0];
            ASSERT_EQ(mesh->mNumFaces, b.size());
            for (size_t t = 0; t < b.size(); ++t)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(b[t][k].v, 1.0f - mesh->mTextureCoords[0][mesh->mFaces[t].mIndices[2 - k]].y) << t;
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(AssimpIo, EveryUvSetGoesOutAsTexcoordAndComesBackAsASet)
{
    // Two triangles at four points, with a second set that differs at one shared corner only,
    // so that the glTF needs a vertex more for it.
    Owned o(make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}},
                        {{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.125f}}}, {{{0.25f, 0.5f}, {0.75f, 0.125f}, {0.25f, 0.125f}}}}));
    o.o.handedness = Handedness::Right;
    TriangleUV* light = static_cast<TriangleUV*>(malloc(2 * sizeof(TriangleUV)));
    light[0] = {{{0, 0}, {1, 0}, {1, 1}}};
    light[1] = {{{0.5f, 0}, {1, 1}, {0, 1}}};
    std::vector<NamedUVs> sets = {{"Texture", o.o.triangle_uvs}, {"Light", light}};
    o.o.triangle_uvs = nullptr;
    ASSERT_TRUE(attach_uv_sets(o.o, sets, 1));

    TempDir dir;
    for (const char* name : {"sets.gltf", "sets.glb"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        std::string detail;
        const ObjectFormat* format = writer_for_path(path.c_str());
        ASSERT_NE(format, nullptr);
        const SaveResult saved = format->write(path.c_str(), o.o, SaveOptions{});
        ASSERT_TRUE(saved.written) << saved.detail;
        EXPECT_EQ(saved.note, "");

        // assimp's raw read: TEXCOORD_n is channel n, v as the record has it turned upward.
        AssimpFile raw(path);
        ASSERT_NE(raw.scene, nullptr) << raw.importer.GetErrorString();
        ASSERT_EQ(raw.scene->mNumMeshes, 1u);
        const aiMesh* mesh = raw.scene->mMeshes[0];
        ASSERT_EQ(mesh->GetNumUVChannels(), 2u);
        ASSERT_EQ(mesh->mNumFaces, 2u);
        EXPECT_EQ(mesh->mNumVertices, 5u);
        for (uint32_t s = 0; s < 2; ++s)
            for (unsigned t = 0; t < 2; ++t)
                for (int k = 0; k < 3; ++k) {
                    const aiVector3D& got = mesh->mTextureCoords[s][mesh->mFaces[t].mIndices[k]];
                    const UV want = uv_set_corners(o.o, s)[t].corner[k];
                    EXPECT_EQ(got.x, want.u) << s << " " << t << " " << k;
                    EXPECT_EQ(1.0f - got.y, want.v) << s << " " << t << " " << k;
                }

        // Read back, in this process and through the import child: both sets, named by
        // channel as glTF names none, the first one active.
        for (bool isolated : {false, true}) {
            Owned back;
            LoadReport report;
            ASSERT_EQ(isolated ? load_assimp_isolated(back.o, path.c_str(), &report) : load_assimp(back.o, path.c_str(), &report),
                      0)
                << report.detail;
            EXPECT_EQ(report.uv_channels, 2u);
            ASSERT_EQ(uv_set_total(back.o), 2u);
            EXPECT_EQ(active_uv_set(back.o), 0u);
            EXPECT_STREQ(uv_set_name(back.o, 0), "UV0");
            EXPECT_STREQ(uv_set_name(back.o, 1), "UV1");
            ASSERT_EQ(back.o.triangle_count, 2u);
            for (uint32_t s = 0; s < 2; ++s)
                for (unsigned t = 0; t < 2; ++t)
                    for (int k = 0; k < 3; ++k) {
                        const UV got = uv_set_corners(back.o, s)[t].corner[k];
                        const UV want = uv_set_corners(o.o, s)[t].corner[k];
                        EXPECT_EQ(got.u, want.u) << isolated << " " << s << " " << t << " " << k;
                        EXPECT_EQ(got.v, want.v) << isolated << " " << s << " " << t << " " << k;
                    }
        }
    }

    // A format of one set writes the active one and says so.
    const std::string obj = dir.file("sets.obj");
    const SaveResult saved = writer_for_path(obj.c_str())->write(obj.c_str(), o.o, SaveOptions{});
    ASSERT_TRUE(saved.written) << saved.detail;
    EXPECT_EQ(saved.note, "only the active UV set \"Light\" is saved, of 2");
    Owned back;
    ASSERT_EQ(load_assimp(back.o, obj.c_str()), 0);
    EXPECT_EQ(uv_set_total(back.o), 1u);
    for (unsigned t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(back.o.triangle_uvs[t].corner[k].u, light[t].corner[k].u);
}
