// The end-to-end scenarios' object helper: writes the fixture objects, prints what a reader
// makes of a file, and works out what an edit and the text and C++ writers must give, so that
// the scenarios can compare the program's saved files with values found outside the program.
// The expected values are worked out here from the fixtures' plain lists: the grid walk, the
// pick, the normals, the writers' print layouts and the MOBJ layout are written out below, and
// LWO2 files are read with assimp.
//
//   e2e_objects fixtures DIR
//   e2e_objects dump FORMAT PATH                  FORMAT: lwo2 (assimp) lwob mobj ascii
//   e2e_objects corners lwo2|assimp PATH          every corner's position and (u, v), read by assimp
//   e2e_objects expect FIXTURE                    FIXTURE: pyramid quads; the record a reader must give
//   e2e_objects expect-edit VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT
//                                                 the sheet after the grid projection and a pick,
//                                                 as "dump lwo2" prints the saved file
//   e2e_objects expect-corners VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT
//                                                 the same as "corners" prints it
//   e2e_objects expect-put VARIANT                the sheet after the grid projection alone,
//                                                 as "dump lwo2" prints the saved file
//   e2e_objects write FIXTURE NAME KIND OUT       KIND: cpp ascii mobj
//   e2e_objects sets PATH                         every UV set of an LWO2 file: "set i NAME", then
//                                                 "uv i t" and the corners of each triangle
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "iff_builder.h"
#include "mesh/mesh.h"

namespace {

struct Corner {
    float u, v;
};

// An object as plain lists: the values a reader must give for its file.
struct Fixture {
    std::vector<Point3f> points;
    std::vector<std::vector<int>> triangles;   // three point indices each
    std::vector<std::vector<Corner>> uvs;      // three corners each; empty: none
};

// The unit normal of the corner order 0, 1, 2: the cross product of (P0 - P1) and (P2 - P1),
// divided by minus its length, every step in single precision.
Point3f normal(const Fixture& f, size_t t)
{
    const Point3f& a = f.points[f.triangles[t][0]];
    const Point3f& b = f.points[f.triangles[t][1]];
    const Point3f& c = f.points[f.triangles[t][2]];
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float ex = c.x - b.x, ey = c.y - b.y, ez = c.z - b.z;
    const float x = dy * ez - dz * ey;
    const float y = dz * ex - dx * ez;
    const float z = dx * ey - dy * ex;
    const float length = sqrtf(x * x + y * y + z * z);
    return {x / -length, y / -length, z / -length};
}

// A bent 3 x 3 sheet of 8 triangles: its x and y spread over unequal ranges so that the grid
// projection gives every corner a cell of its own, and UVs that the projection must replace.
Fixture sheet()
{
    Fixture f;
    const float xs[3] = {-1.0f, 0.3f, 1.5f};
    const float ys[3] = {-0.5f, 0.2f, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            f.points.push_back({xs[i], ys[j], 0.25f * static_cast<float>(i * j)});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int a = j * 3 + i, b = a + 1, c = a + 3, d = a + 4;
            f.triangles.push_back({a, b, d});
            f.triangles.push_back({a, d, c});
        }
    for (size_t k = 0; k < f.triangles.size(); ++k) {
        const float s = 0.0625f * static_cast<float>(k);
        f.uvs.push_back({{s, 0.5f}, {0.5f, s}, {s, s}});
    }
    return f;
}

// A square pyramid of 6 triangles; coordinates that print exactly with six decimals.
Fixture pyramid()
{
    Fixture f;
    f.points = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f},
                {-1.0f, 0.0f, 1.0f},  {0.0f, 1.5f, 0.0f},  {0.25f, -0.75f, 0.5f}};
    f.triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 2, 1}, {0, 3, 5}};
    for (size_t k = 0; k < f.triangles.size(); ++k) {
        const float s = 0.125f * static_cast<float>(k);
        f.uvs.push_back({{s, 0.25f}, {0.75f, s}, {1.0f - s, 0.5f}});
    }
    return f;
}

// The LWOB file's points and polygons: four triangles and one four-sided polygon.
const std::vector<Point3f> quads_points = {
    {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {1.0f, -1.0f, 0.25f}};
const std::vector<std::vector<uint32_t>> quads_polygons = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}, {4, 1, 0}, {4, 2, 1}};

// What the LWOB reader makes of it: the convex quad becomes (0, 1, 3) and (1, 2, 3) of its
// corners, and LWOB has no texture coordinates, so every corner is at (0, 0).
Fixture quads()
{
    Fixture f;
    f.points = quads_points;
    f.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}, {4, 1, 0}, {4, 2, 1}};
    f.uvs.assign(f.triangles.size(), {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
    return f;
}

bool fixture_named(const std::string& name, Fixture& f)
{
    if (name == "pyramid")
        f = pyramid();
    else if (name == "quads")
        f = quads();
    else if (name == "sheet")
        f = sheet();
    else
        return false;
    return true;
}

// A record of the fixture for the program's writers, which make the fixture files; the arrays
// are malloc'ed as CloseObj expects.
MeshObject record(const Fixture& f)
{
    MeshObject o;
    o.point_count = static_cast<uint32_t>(f.points.size());
    o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * f.points.size()));
    memcpy(o.points, f.points.data(), sizeof(Point3f) * f.points.size());
    o.triangle_count = static_cast<uint32_t>(f.triangles.size());
    o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * f.triangles.size()));
    o.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * f.triangles.size()));
    o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * f.triangles.size()));
    for (size_t t = 0; t < f.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            o.triangles[t].vertex[k] = f.triangles[t][k];
            o.triangle_uvs[t].corner[k] = {f.uvs[t][k].u, f.uvs[t][k].v};
        }
        o.normals[t] = normal(f, t);
    }
    return o;
}

bool write_bytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The LWOB file, with a surface list.
Bytes lwob_file()
{
    Iff pols;
    for (const auto& poly : quads_polygons) {
        pols.u16(static_cast<uint32_t>(poly.size()));
        for (uint32_t i : poly)
            pols.u16(i);
        pols.u16(1);
    }
    Iff points;
    for (const Point3f& p : quads_points)
        points.point(p.x, p.y, p.z);
    Iff srfs;
    srfs.name("Default");
    return form("LWOB", {chunk("PNTS", points), chunk("SRFS", srfs), chunk("POLS", pols)});
}

// A fixture as an MOBJ file, laid out as the format has it: FORM MOBJ with VERS 2 (the number
// right after its tag, without a size), then PNTS (x, y, z floats), POLY (the corner count 3
// and three 16-bit point indices each) and TEXS (u, v of the three corners), big-endian.
Bytes mobj_file(const Fixture& f)
{
    const uint32_t np = static_cast<uint32_t>(f.points.size()), nt = static_cast<uint32_t>(f.triangles.size());
    Iff b;
    b.tag("FORM").u32(36 + 12 * np + 32 * nt).tag("MOBJ").tag("VERS").u32(2);
    b.tag("PNTS").u32(12 * np);
    for (const Point3f& p : f.points)
        b.point(p.x, p.y, p.z);
    b.tag("POLY").u32(8 * nt);
    for (const auto& t : f.triangles)
        b.u16(3).u16(static_cast<uint32_t>(t[0])).u16(static_cast<uint32_t>(t[1])).u16(static_cast<uint32_t>(t[2]));
    b.tag("TEXS").u32(24 * nt);
    for (const auto& c : f.uvs)
        for (const Corner& k : c)
            b.f32(k.u).f32(k.v);
    return b;
}

// The sheet as Wavefront OBJ text written here: the points shared, a vt for every corner
// with v upward, as OBJ has it.
bool write_obj(const std::string& path, const MeshObject& o)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (uint32_t i = 0; i < o.point_count; ++i)
        fprintf(f, "v %.9g %.9g %.9g\n", o.points[i].x, o.points[i].y, o.points[i].z);
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (const UV& c : o.triangle_uvs[t].corner)
            fprintf(f, "vt %.9g %.9g\n", c.u, 1.0f - c.v);
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        const int32_t* v = o.triangles[t].vertex;
        fprintf(f, "f %d/%u %d/%u %d/%u\n", v[0] + 1, 3 * t + 1, v[1] + 1, 3 * t + 2, v[2] + 1, 3 * t + 3);
    }
    return fclose(f) == 0;
}

// The sheet as binary glTF written by assimp's own exporter, every corner a vertex of its own.
bool write_glb(const std::string& path, const MeshObject& o)
{
    aiScene scene;
    scene.mRootNode = new aiNode("sheet");
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned[1]{0};
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1]{new aiMesh};
    aiMesh& mesh = *scene.mMeshes[0];
    mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    const unsigned n = 3 * o.triangle_count;
    mesh.mNumVertices = n;
    mesh.mVertices = new aiVector3D[n];
    mesh.mTextureCoords[0] = new aiVector3D[n];
    mesh.mNumUVComponents[0] = 2;
    mesh.mNumFaces = o.triangle_count;
    mesh.mFaces = new aiFace[o.triangle_count];
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        mesh.mFaces[t].mNumIndices = 3;
        mesh.mFaces[t].mIndices = new unsigned[3];
        for (int k = 0; k < 3; ++k) {
            const unsigned i = 3 * t + k;
            const Point3f& p = o.points[o.triangles[t].vertex[k]];
            const UV& c = o.triangle_uvs[t].corner[k];
            mesh.mVertices[i] = aiVector3D(p.x, p.y, p.z);
            // assimp's v runs upward; its glTF writer turns it for the file.
            mesh.mTextureCoords[0][i] = aiVector3D(c.u, 1.0f - c.v, 0);
            mesh.mFaces[t].mIndices[k] = i;
        }
    }
    Assimp::Exporter exporter;
    return exporter.Export(&scene, "glb2", path) == aiReturn_SUCCESS;
}

int fixtures(const std::string& dir)
{
    MeshObject s = record(sheet());
    SaveLW6Object((dir + "/sheet.lwo").c_str(), s);
    if (!write_obj(dir + "/sheet.obj", s) || !write_glb(dir + "/sheet.glb", s))
        return 1;
    CloseObj(s);
    if (!write_bytes(dir + "/pyramid.mobj", mobj_file(pyramid())) || !write_bytes(dir + "/quads.lwob", lwob_file()))
        return 1;
    // A file that no object reader accepts.
    if (!write_bytes(dir + "/notes.txt", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'o', 'b', 'j', 'e', 'c', 't', '\n'}))
        return 1;
    return 0;
}

// ---- Dumps: every value at full float precision, so that two dumps are equal only for equal
// objects.

// A record as a reader leaves it.
void dump_record(const MeshObject& o)
{
    printf("points %u\n", o.point_count);
    for (uint32_t i = 0; i < o.point_count; ++i)
        printf("p %u %.9g %.9g %.9g\n", i, o.points[i].x, o.points[i].y, o.points[i].z);
    printf("triangles %u\n", o.triangle_count);
    for (uint32_t i = 0; i < o.triangle_count; ++i)
        printf("t %u %d %d %d\n", i, o.triangles[i].vertex[0], o.triangles[i].vertex[1], o.triangles[i].vertex[2]);
    printf("uvs %s\n", o.triangle_uvs ? "present" : "absent");
    for (uint32_t i = 0; o.triangle_uvs && i < o.triangle_count; ++i) {
        const UV* c = o.triangle_uvs[i].corner;
        printf("uv %u %.9g %.9g %.9g %.9g %.9g %.9g\n", i, c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v);
    }
    for (uint32_t i = 0; o.normals && i < o.triangle_count; ++i)
        printf("n %u %.9g %.9g %.9g\n", i, o.normals[i].x, o.normals[i].y, o.normals[i].z);
}

// The same for a fixture's lists, with the normals worked out from its points.
void dump_fixture(const Fixture& f)
{
    printf("points %zu\n", f.points.size());
    for (size_t i = 0; i < f.points.size(); ++i)
        printf("p %zu %.9g %.9g %.9g\n", i, f.points[i].x, f.points[i].y, f.points[i].z);
    printf("triangles %zu\n", f.triangles.size());
    for (size_t i = 0; i < f.triangles.size(); ++i)
        printf("t %zu %d %d %d\n", i, f.triangles[i][0], f.triangles[i][1], f.triangles[i][2]);
    printf("uvs %s\n", f.uvs.empty() ? "absent" : "present");
    for (size_t i = 0; i < f.uvs.size(); ++i) {
        const std::vector<Corner>& c = f.uvs[i];
        printf("uv %zu %.9g %.9g %.9g %.9g %.9g %.9g\n", i, c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v);
    }
    for (size_t i = 0; i < f.triangles.size(); ++i) {
        const Point3f n = normal(f, i);
        printf("n %zu %.9g %.9g %.9g\n", i, n.x, n.y, n.z);
    }
}

// An LWO2 file as triangles of corner positions and texture coordinates in the record's
// terms: "t i" and the three corners' x y z, "uv i" and their u v.
void dump_corners(const std::vector<std::vector<Point3f>>& positions, const std::vector<std::vector<Corner>>& uvs)
{
    printf("triangles %zu\n", positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const std::vector<Point3f>& p = positions[i];
        printf("t %zu %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", i, p[0].x, p[0].y, p[0].z, p[1].x, p[1].y,
               p[1].z, p[2].x, p[2].y, p[2].z);
    }
    printf("uvs %s\n", uvs.empty() ? "absent" : "present");
    for (size_t i = 0; i < uvs.size(); ++i) {
        const std::vector<Corner>& c = uvs[i];
        printf("uv %zu %.9g %.9g %.9g %.9g %.9g %.9g\n", i, c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v);
    }
}

// Every corner of every triangle: its position and (u, v), with five decimals, which the
// turns of v in the formats through assimp (1 - v, written and read back) leave alone.
void corners(const std::vector<std::vector<Point3f>>& positions, const std::vector<std::vector<Corner>>& uvs)
{
    printf("triangles %zu\n", positions.size());
    for (size_t t = 0; t < positions.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = positions[t][k];
            const Corner c = uvs.empty() ? Corner{0.0f, 0.0f} : uvs[t][k];
            printf("c %zu %d %.5f %.5f %.5f %.5f %.5f\n", t, k, p.x, p.y, p.z, c.u, c.v);
        }
}

// Reads a file with assimp into triangles of corner positions and coordinates in the record's
// terms: assimp hands back v upward for every format, the record holds 1 - v. For a LightWave
// file assimp turns its left-handed coordinates around by negating z and reverses each face's
// corners with it; that is undone here. Meshes (one per surface or material) follow each
// other, each with its faces in file order; other formats are taken with their node
// transforms applied. A mesh without texture coordinates gives the file's (0, 0).
bool read_assimp(const char* path, bool lightwave, std::vector<std::vector<Point3f>>& positions,
                 std::vector<std::vector<Corner>>& uvs)
{
    Assimp::Importer importer;
    const unsigned steps = aiProcess_Triangulate | (lightwave ? 0u : unsigned(aiProcess_PreTransformVertices));
    const aiScene* scene = importer.ReadFile(path, steps);
    if (!scene) {
        fprintf(stderr, "assimp refuses %s: %s\n", path, importer.GetErrorString());
        return false;
    }
    bool any_uv = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        any_uv = any_uv || mesh->HasTextureCoords(0);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) {
                fprintf(stderr, "%s: assimp gives a face of %u corners\n", path, face.mNumIndices);
                return false;
            }
            std::vector<Point3f> p;
            std::vector<Corner> c;
            for (int k = 0; k < 3; ++k) {
                const unsigned a = face.mIndices[lightwave ? 2 - k : k];
                const aiVector3D& q = mesh->mVertices[a];
                p.push_back({q.x, q.y, lightwave ? -q.z : q.z});
                if (mesh->HasTextureCoords(0))
                    c.push_back({mesh->mTextureCoords[0][a].x, 1.0f - mesh->mTextureCoords[0][a].y});
                else
                    c.push_back({0.0f, 1.0f});
            }
            positions.push_back(p);
            uvs.push_back(c);
        }
    }
    if (!any_uv)
        uvs.clear();
    return true;
}

// Reads a file with one of the program's readers; false when it refuses it.
bool load(const std::string& format, const char* path, MeshObject& o)
{
    if (format == "lwob")
        return LoadLWObj(o, path) == 0;
    if (format == "mobj")
        return LoadMOBJObject(path, o) == 0;
    if (format == "ascii")
        return load_ascii(o, path) == 0;
    fprintf(stderr, "unknown format %s\n", format.c_str());
    return false;
}

// ---- The edit: the grid projection over the whole sheet, then one pick.

// Walks the grid column by column and, in each column, row by row, as the projection does:
// boundaries, u and v grow by repeated single-precision additions, cells are half-open, and
// a column or row is visited while its start is below the axis' maximum. The view scale is
// 1, so the scaled coordinates are the points' own.
void grid(Fixture& f, unsigned variant, int divisions)
{
    static const int first_axis[6] = {0, 0, 1, 1, 2, 2}, second_axis[6] = {1, 1, 2, 2, 0, 0};
    if (variant > 5 || f.points.empty())
        return;
    auto axis = [](const Point3f& p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; };
    const int a1 = first_axis[variant], a2 = second_axis[variant];
    float lo1 = axis(f.points[0], a1), hi1 = lo1, lo2 = axis(f.points[0], a2), hi2 = lo2;
    for (const Point3f& p : f.points) {
        lo1 = std::min(lo1, axis(p, a1));
        hi1 = std::max(hi1, axis(p, a1));
        lo2 = std::min(lo2, axis(p, a2));
        hi2 = std::max(hi2, axis(p, a2));
    }
    const float step1 = (hi1 - lo1) / static_cast<float>(divisions);
    const float step2 = (hi2 - lo2) / static_cast<float>(divisions);
    const float k = static_cast<float>(1.0 / divisions);
    const bool down = variant % 2 == 1;
    float c = lo1, u = 0.0f;
    while (c < hi1) {
        const float c_next = c + step1, u_next = u + k;
        float r = lo2, v = down ? 1.0f : 0.0f;
        while (r < hi2) {
            const float r_next = r + step2, v_next = down ? v - k : v + k;
            for (size_t t = 0; t < f.triangles.size(); ++t)
                for (int corner = 0; corner < 3; ++corner) {
                    const Point3f& p = f.points[f.triangles[t][corner]];
                    const float s1 = axis(p, a1), s2 = axis(p, a2);
                    if (c <= s1 && s1 < c_next && r <= s2 && s2 < r_next)
                        f.uvs[t][corner] = {u, v};
                }
            r = r_next;
            v = v_next;
        }
        c = c_next;
        u = u_next;
    }
}

// The sheet after the grid projection and the pick; argv holds VARIANT TRIANGLE CORNER X Y
// WWIDTH WHEIGHT.
bool edited_sheet(char** argv, Fixture& f)
{
    f = sheet();
    grid(f, static_cast<unsigned>(atoi(argv[0])), 100);
    const size_t triangle = static_cast<size_t>(atoi(argv[1]));
    const int corner = atoi(argv[2]);
    const int x = atoi(argv[3]), y = atoi(argv[4]), ww = atoi(argv[5]), wh = atoi(argv[6]);
    if (triangle >= f.triangles.size() || corner < 0 || corner > 2)
        return false;
    // The picture's top-left pixel lies at (3, 22) of the texture window.
    f.uvs[triangle][corner] = {static_cast<float>(x - 3) / static_cast<float>(ww),
                               static_cast<float>(y - 22) / static_cast<float>(wh)};
    return true;
}

std::vector<std::vector<Point3f>> corner_positions(const Fixture& f)
{
    std::vector<std::vector<Point3f>> positions;
    for (const auto& t : f.triangles)
        positions.push_back({f.points[t[0]], f.points[t[1]], f.points[t[2]]});
    return positions;
}

// The fixture as "dump lwo2" prints the LWO2 file the program saves of it. An LWO2 file holds
// 1 - v (LightWave counts v from the picture's bottom), so the saved object reads back with
// 1 - (1 - v), rounded as floats round it.
void dump_as_saved_lwo2(Fixture f)
{
    for (auto& t : f.uvs)
        for (Corner& c : t)
            c.v = 1.0f - (1.0f - c.v);
    dump_corners(corner_positions(f), f.uvs);
}

int expect_edit(char** argv, bool as_corners)
{
    Fixture f;
    if (!edited_sheet(argv, f))
        return 1;
    if (as_corners)
        corners(corner_positions(f), f.uvs);
    else
        dump_as_saved_lwo2(f);
    return 0;
}

// The sheet after the grid projection alone ("Put coords" with entry VARIANT), as "dump lwo2"
// prints the saved file.
int expect_put(const char* variant)
{
    Fixture f = sheet();
    grid(f, static_cast<unsigned>(atoi(variant)), 100);
    dump_as_saved_lwo2(f);
    return 0;
}

// ---- The writers' print layouts, filled with a fixture's values (view scale 1).

bool write_ascii(FILE* out, const std::string& name, const Fixture& f)
{
    fprintf(out, "ASCII\n");
    fprintf(out, "Name %s\n", name.c_str());
    fprintf(out, "Points %ld\n", static_cast<long>(f.points.size()));
    for (const Point3f& p : f.points)
        fprintf(out, "%f %f %f\n", p.x, p.y, p.z);
    fprintf(out, "Triangles %ld\n", static_cast<long>(f.triangles.size()));
    for (const auto& t : f.triangles)
        fprintf(out, "%d %d %d\n", t[0], t[1], t[2]);
    fprintf(out, "Normals\n");
    for (size_t t = 0; t < f.triangles.size(); ++t) {
        const Point3f n = normal(f, t);
        fprintf(out, "%f %f %f\n", n.x, n.y, n.z);
    }
    fprintf(out, "\nTexture\n");
    for (const auto& c : f.uvs)
        fprintf(out, "%f %f %f %f %f %f\n", c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v);
    fprintf(out, "\nEnd\n");
    return true;
}

bool write_cpp(FILE* out, const std::string& name, const Fixture& f)
{
    const char* N = name.c_str();
    const long np = static_cast<long>(f.points.size()), nt = static_cast<long>(f.triangles.size());
    fprintf(out, "/*\t\tFile exported by 'Polyskin'\n");
    fprintf(out, "\t\tby %s \n", "the Polyskin texture coordinate editor");
    fprintf(out, "\n\t objekt : %s \n\n*/\n\n", N);
    fprintf(out, "\n\n\t/*Points*/\n\tfloat PNTS%s[%ld][3]={\n", N, np);
    for (long i = 0; i < np; ++i) {
        const Point3f& p = f.points[i];
        fprintf(out, i ? "\t\t,{%f,%f,%f}\n" : "\t\t{%f,%f,%f}\n", p.x, p.y, p.z);
    }
    fprintf(out, "\t};\n");
    fprintf(out, "\n\n\t/*Triangles*/\n\tint TROJ%s[%ld][3]={\n", N, nt);
    for (long i = 0; i < nt; ++i) {
        const auto& t = f.triangles[i];
        fprintf(out, i ? "\t\t,{%d,%d,%d}\n" : "\t\t{%d,%d,%d}\n", t[0], t[1], t[2]);
    }
    fprintf(out, "\t};\n");
    fprintf(out, "\n\n\t/*Normals*/\n\tfloat NRMS%s[%ld][3]={\n", N, nt);
    for (long i = 0; i < nt; ++i) {
        const Point3f n = normal(f, i);
        fprintf(out, i ? "\t\t,{%f,%f,%f}\n" : "\t\t{%f,%f,%f}\n", n.x, n.y, n.z);
    }
    fprintf(out, "\t};\n");
    fprintf(out, "\n\n\t/*Texture Coord*/\n\tfloat TTRJ%s[%ld][3][2]={\n", N, nt);
    for (long i = 0; i < nt; ++i) {
        const auto& c = f.uvs[i];
        fprintf(out, i ? "\t\t,{{%f,%f},{%f,%f},{%f,%f}}\n" : "\t\t{{%f,%f},{%f,%f},{%f,%f}}\n", c[0].u, c[0].v,
                c[1].u, c[1].v, c[2].u, c[2].v);
    }
    fprintf(out, "\t};\n");
    fprintf(out, "\n\t/*for( int i=0 ; i < %ld ; i++)\n\t\t{\n", nt);
    fprintf(out, "\t\tglBegin( GL_TRIANGLES );\n");
    for (int k = 0; k < 3; ++k) {
        fprintf(out, "\t\tglTexCoord2f( TTRJ%s[i][%d][0] , TTRJ%s[i][%d][1] ); \n", N, k, N, k);
        fprintf(out, "\t\tglVertex3f( PNTS%s[TROJ%s[i][%d]][0] , PNTS%s[TROJ%s[i][%d]][1] , PNTS%s[TROJ%s[i][%d]][2] );\n",
                N, N, k, N, N, k, N, N, k);
    }
    fprintf(out, "\t\tglEnd( ); ");
    fprintf(out, "\t\t};*/\n");
    return true;
}

int write(const std::string& fixture, const std::string& name, const std::string& kind, const char* path)
{
    Fixture f;
    if (!fixture_named(fixture, f) || (kind != "cpp" && kind != "ascii" && kind != "mobj"))
        return 2;
    if (kind == "mobj")
        return write_bytes(path, mobj_file(f)) ? 0 : 1;
    FILE* out = fopen(path, "w");
    if (!out)
        return 1;
    if (kind == "cpp")
        write_cpp(out, name, f);
    else
        write_ascii(out, name, f);
    return fclose(out) == 0 ? 0 : 1;
}

int usage()
{
    fprintf(stderr,
            "usage: e2e_objects fixtures DIR\n"
            "       e2e_objects dump lwo2|lwob|mobj|ascii PATH\n"
            "       e2e_objects corners lwo2|assimp PATH\n"
            "       e2e_objects expect pyramid|quads|sheet\n"
            "       e2e_objects expect-edit VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT\n"
            "       e2e_objects expect-corners VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT\n"
            "       e2e_objects expect-put VARIANT\n"
            "       e2e_objects write pyramid|quads|sheet NAME cpp|ascii|mobj OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "fixtures" && argc == 3)
        return fixtures(argv[2]);
    if ((command == "dump" && argc == 4 && std::string(argv[2]) == "lwo2") ||
        (command == "corners" && argc == 4 && (std::string(argv[2]) == "lwo2" || std::string(argv[2]) == "assimp"))) {
        std::vector<std::vector<Point3f>> positions;
        std::vector<std::vector<Corner>> uvs;
        if (!read_assimp(argv[3], std::string(argv[2]) == "lwo2", positions, uvs))
            return 1;
        if (command == "dump")
            dump_corners(positions, uvs);
        else
            corners(positions, uvs);
        return 0;
    }
    if (command == "dump" && argc == 4) {
        MeshObject o;
        if (!load(argv[2], argv[3], o)) {
            fprintf(stderr, "%s refuses %s\n", argv[2], argv[3]);
            return 1;
        }
        dump_record(o);
        CloseObj(o);
        return 0;
    }
    if (command == "sets" && argc == 3) {
        MeshObject o;
        if (LoadLW6Obj(o, argv[2]) != 0)
            return 1;
        for (uint32_t i = 0; i < uv_set_total(o); ++i) {
            printf("set %u %s\n", i, uv_set_name(o, i));
            const TriangleUV* uvs = uv_set_corners(o, i);
            for (uint32_t t = 0; uvs && t < o.triangle_count; ++t) {
                const UV* c = uvs[t].corner;
                printf("uv %u %u %.9g %.9g %.9g %.9g %.9g %.9g\n", i, t, c[0].u, c[0].v, c[1].u, c[1].v, c[2].u,
                       c[2].v);
            }
        }
        CloseObj(o);
        return 0;
    }
    if (command == "expect" && argc == 3) {
        Fixture f;
        if (!fixture_named(argv[2], f))
            return usage();
        dump_fixture(f);
        return 0;
    }
    if ((command == "expect-edit" || command == "expect-corners") && argc == 9)
        return expect_edit(argv + 2, command == "expect-corners");
    if (command == "expect-put" && argc == 3)
        return expect_put(argv[2]);
    if (command == "write" && argc == 6)
        return write(argv[2], argv[3], argv[4], argv[5]);
    return usage();
}
