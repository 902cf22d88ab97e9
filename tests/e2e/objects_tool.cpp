// The end-to-end scenarios' object helper: writes the fixture objects, prints what a reader
// makes of a file, and computes what an edit must give, so that the scenarios can compare the
// program's saved files with values found independently of the running program.
//
//   e2e_objects fixtures DIR
//   e2e_objects dump FORMAT PATH                  FORMAT: lwo2 lwob mobj ascii assimp
//   e2e_objects corners FORMAT PATH               every corner's position and (u, v)
//   e2e_objects expect-edit PATH VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT
//   e2e_objects expect-corners PATH VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT
//   e2e_objects write FORMAT PATH NAME KIND OUT   KIND: cpp ascii
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include "editing/editing.h"
#include "iff_builder.h"
#include "mesh/assimp_import.h"
#include "mesh/mesh.h"

namespace {

// A record built from plain lists; the arrays are malloc'ed as CloseObj expects.
MeshObject make_object(const std::vector<Point3f>& points, const std::vector<MeshTriangle>& triangles,
                       const std::vector<TriangleUV>& uvs)
{
    MeshObject o;
    o.point_count = static_cast<uint32_t>(points.size());
    o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * points.size()));
    memcpy(o.points, points.data(), sizeof(Point3f) * points.size());
    o.triangle_count = static_cast<uint32_t>(triangles.size());
    o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * triangles.size()));
    memcpy(o.triangles, triangles.data(), sizeof(MeshTriangle) * triangles.size());
    o.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * triangles.size()));
    memcpy(o.triangle_uvs, uvs.data(), sizeof(TriangleUV) * uvs.size());
    o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * triangles.size()));
    compute_normals(o);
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

// A bent 3 x 3 sheet of 8 triangles: its x and y spread over unequal ranges so that the grid
// projection gives every corner a cell of its own, and UVs that the projection must replace.
MeshObject sheet()
{
    std::vector<Point3f> p;
    const float xs[3] = {-1.0f, 0.3f, 1.5f};
    const float ys[3] = {-0.5f, 0.2f, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            p.push_back({xs[i], ys[j], 0.25f * static_cast<float>(i * j)});
    std::vector<MeshTriangle> t;
    std::vector<TriangleUV> uv;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int a = j * 3 + i, b = a + 1, c = a + 3, d = a + 4;
            t.push_back({{a, b, d}});
            t.push_back({{a, d, c}});
        }
    for (size_t k = 0; k < t.size(); ++k) {
        const float s = 0.0625f * static_cast<float>(k);
        uv.push_back({{{s, 0.5f}, {0.5f, s}, {s, s}}});
    }
    return make_object(p, t, uv);
}

// A square pyramid of 6 triangles; coordinates that print exactly with six decimals.
MeshObject pyramid()
{
    std::vector<Point3f> p = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f},
                              {-1.0f, 0.0f, 1.0f}, {0.0f, 1.5f, 0.0f}, {0.25f, -0.75f, 0.5f}};
    std::vector<MeshTriangle> t = {{{0, 1, 4}}, {{1, 2, 4}}, {{2, 3, 4}}, {{3, 0, 4}}, {{0, 2, 1}}, {{0, 3, 5}}};
    std::vector<TriangleUV> uv;
    for (size_t k = 0; k < t.size(); ++k) {
        const float s = 0.125f * static_cast<float>(k);
        uv.push_back({{{s, 0.25f}, {0.75f, s}, {1.0f - s, 0.5f}}});
    }
    return make_object(p, t, uv);
}

// An LWOB file of four triangles and one four-sided polygon, with a surface list.
Bytes lwob_file()
{
    Iff pols;
    const std::vector<std::vector<uint32_t>> polygons = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}, {4, 1, 0}, {4, 2, 1}};
    for (const auto& poly : polygons) {
        pols.u16(static_cast<uint32_t>(poly.size()));
        for (uint32_t i : poly)
            pols.u16(i);
        pols.u16(1);
    }
    Iff srfs;
    srfs.name("Default");
    return form("LWOB", {pnts({{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f},
                               {1.0f, -1.0f, 0.25f}}),
                         chunk("SRFS", srfs), chunk("POLS", pols)});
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
    MeshObject s = sheet();
    SaveLW6Object((dir + "/sheet.lwo").c_str(), s);
    if (!write_obj(dir + "/sheet.obj", s) || !write_glb(dir + "/sheet.glb", s))
        return 1;
    CloseObj(s);
    MeshObject p = pyramid();
    SaveMOBJObject((dir + "/pyramid.mobj").c_str(), p);
    CloseObj(p);
    if (!write_bytes(dir + "/quads.lwob", lwob_file()))
        return 1;
    // A file that no object reader accepts.
    if (!write_bytes(dir + "/notes.txt", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'o', 'b', 'j', 'e', 'c', 't', '\n'}))
        return 1;
    return 0;
}

// Reads a file with one reader; false when it refuses it.
bool load(const std::string& format, const char* path, MeshObject& o)
{
    if (format == "lwo2")
        return LoadLW6Obj(o, path) == 0;
    if (format == "lwob")
        return LoadLWObj(o, path) == 0;
    if (format == "mobj")
        return LoadMOBJObject(path, o) == 0;
    if (format == "ascii")
        return load_ascii(o, path) == 0;
    if (format == "assimp")
        return load_assimp(o, path) == 0;
    fprintf(stderr, "unknown format %s\n", format.c_str());
    return false;
}

// Every value at full float precision, so that two dumps are equal only for equal objects.
void dump(const MeshObject& o)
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

// Every corner of every triangle: its position and (u, v), with five decimals, which the
// turns of v in the formats through assimp (1 - v, written and read back) leave alone.
void corners(const MeshObject& o)
{
    printf("triangles %u\n", o.triangle_count);
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = o.points[o.triangles[t].vertex[k]];
            const UV c = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            printf("c %u %d %.5f %.5f %.5f %.5f %.5f\n", t, k, p.x, p.y, p.z, c.u, c.v);
        }
}

// The grid projection over the whole object, then one pick: the picked window point (x, y)
// gives the selected corner u = (x - 3) / WWIDTH and v = (y - 22) / WHEIGHT. argv holds
// VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT.
bool expect_edit(MeshObject& o, char** argv)
{
    siatka(static_cast<unsigned>(atoi(argv[0])), 100, o);
    const uint32_t triangle = static_cast<uint32_t>(atoi(argv[1]));
    const int corner = atoi(argv[2]);
    const int x = atoi(argv[3]), y = atoi(argv[4]), ww = atoi(argv[5]), wh = atoi(argv[6]);
    if (triangle >= o.triangle_count || corner < 0 || corner > 2)
        return false;
    o.triangle_uvs[triangle].corner[corner].u = static_cast<float>(x - 3) / static_cast<float>(ww);
    o.triangle_uvs[triangle].corner[corner].v = static_cast<float>(y - 22) / static_cast<float>(wh);
    return true;
}

int usage()
{
    fprintf(stderr,
            "usage: e2e_objects fixtures DIR\n"
            "       e2e_objects dump FORMAT PATH\n"
            "       e2e_objects corners FORMAT PATH\n"
            "       e2e_objects expect-edit PATH VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT\n"
            "       e2e_objects expect-corners PATH VARIANT TRIANGLE CORNER X Y WWIDTH WHEIGHT\n"
            "       e2e_objects write FORMAT PATH NAME cpp|ascii OUT\n");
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
    MeshObject o;
    if (command == "dump" && argc == 4) {
        if (!load(argv[2], argv[3], o)) {
            fprintf(stderr, "%s refuses %s\n", argv[2], argv[3]);
            return 1;
        }
        dump(o);
    } else if (command == "corners" && argc == 4) {
        if (!load(argv[2], argv[3], o)) {
            fprintf(stderr, "%s refuses %s\n", argv[2], argv[3]);
            return 1;
        }
        corners(o);
    } else if ((command == "expect-edit" || command == "expect-corners") && argc == 10) {
        if (!load("lwo2", argv[2], o) || !expect_edit(o, argv + 3))
            return 1;
        if (command == "expect-edit") {
            // An LWO2 file holds 1 - v (LightWave counts v from the picture's bottom), so the
            // saved object reads back with 1 - (1 - v), rounded as floats round it.
            for (uint32_t t = 0; t < o.triangle_count; ++t)
                for (UV& uv : o.triangle_uvs[t].corner)
                    uv.v = 1.0f - (1.0f - uv.v);
            dump(o);
        } else {
            corners(o);
        }
    } else if (command == "write" && argc == 7) {
        if (!load(argv[2], argv[3], o))
            return 1;
        const std::string kind = argv[5];
        if (kind == "cpp")
            save_cpp(argv[6], argv[4], o);
        else if (kind == "ascii")
            save_ascii(argv[6], argv[4], o);
        else
            return usage();
    } else {
        return usage();
    }
    CloseObj(o);
    return 0;
}
