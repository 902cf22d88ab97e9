// The object record shared by every reader, writer, editor and renderer,
// and the object file formats: text, MOBJ, LightWave LWOB and LWO2, C++ export.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/big_endian.h"

struct Point3f {
    float x, y, z;
};

struct MeshTriangle {
    int32_t vertex[3];
};

struct UV {
    float u, v;
};

struct TriangleUV {
    UV corner[3];
};

// Factors the writers of scaled points multiply x, y and z by.
struct Scale3 {
    float x = 1.0f, y = 1.0f, z = 1.0f;
};

// What a load brought (declared with the object loader below).
struct LoadReport;

// One entry of the per-point texture table that only the LWO2 reader uses while it runs.
struct PointUV {
    int32_t index;
    float u, v;
};

// Which way the record's coordinates turn. LightWave's are left-handed, and so are those of the
// program's own MOBJ and text formats, which hold what came from LightWave: their readers leave
// the record Left. assimp's import gives right-handed coordinates (Right), except for the
// LightWave files it reads, which it turns back. The writers of LWO2, MOBJ and text save a Right
// record mirrored in z into Left coordinates, and Export Object writes a Left record mirrored
// into the right-handed ones of its formats, so that each program shows a file as the others do.
enum class Handedness : uint8_t { Left, Right };

// An indexed triangle mesh with one unit normal per triangle and one (u, v) per corner.
// The record owns its arrays (allocated with malloc/calloc, released by CloseObj).
struct MeshObject {
    uint32_t point_count = 0;
    Point3f* points = nullptr;
    Point3f* normals = nullptr;       // triangle_count entries, one per triangle
    PointUV* point_uvs = nullptr;     // only while the LWO2 reader runs
    TriangleUV* triangle_uvs = nullptr;  // triangle_count entries, or absent
    uint32_t triangle_count = 0;
    MeshTriangle* triangles = nullptr;
    Handedness handedness = Handedness::Left;
};

// Releases every array of the record; the record is empty afterwards. Returns 0.
int CloseObj(MeshObject& object);

// Writes to out the cross product of (a - b) and (c - b), in single precision.
void VecMul(const Point3f& a, const Point3f& b, const Point3f& c, Point3f& out);

// Divides each component of v by minus its length (no guard against zero length).
void Norm(Point3f& v);

// Computes normals[t] for every triangle from the points, as the readers do after reading
// the triangles. normals must hold triangle_count entries; indices must be below point_count.
void compute_normals(MeshObject& object);

// True when every vertex index of every triangle is below point_count.
bool indices_in_range(const MeshObject& object);

// Like indices_in_range, but prints on standard output which triangle names a point the
// object does not have. The readers call it before computing normals.
bool check_indices(const MeshObject& object);

// True when the object has no texture coordinates, or every corner's are (0, 0).
bool texture_coordinates_all_zero(const MeshObject& object);

// Hands a reader's result to the caller's record. On success the record is released and takes
// over loaded's arrays; on failure both end empty. loaded is empty afterwards. Returns ok.
bool finish_load(MeshObject& object, MeshObject& loaded, bool ok);

// ---- Text format ----

// Which program's variant of the text reader runs: objviewer's zero-fills the points,
// computes no normals and keeps a 75-character name.
enum class AsciiVariant { Polyskin, Viewer };

// Reads a text-format object into the (empty) record. Returns 0 on success, -1 on failure;
// a failed load leaves the record empty.
int load_ascii(MeshObject& object, const char* path, AsciiVariant variant = AsciiVariant::Polyskin);
// Writes the object in the text format with the points multiplied by scale; a record
// without texture coordinates gets (0, 0) at every corner. A failed save shows "Cannot write
// file!" through Error and leaves the file it would have replaced as it was. Returns 0.
int write_ascii(const char* path, const char* name, const MeshObject& object, Scale3 scale);

// ---- MOBJ ----

// Reads an MOBJ file. Returns 0 on success, 1 on failure (record left empty).
int LoadMOBJObject(const char* path, MeshObject& object);
// Writes an MOBJ file and reports the outcome through Error ("File saved properly!" or "Cannot
// write file!", the old file then left as it was). Objects with more than 65536 points, whose
// indices do not fit 16 bits, are refused and nothing is written. Returns 0.
int SaveMOBJObject(const char* path, const MeshObject& object);

// ---- LightWave ----

extern int16_t LW5PNTS, LW5POLS, LW5NORM;  // LWOB trace switches, 0
extern int16_t FDEBUG;                     // LWO2 trace switch, 0

// Reads a LightWave LWOB object; polygons of more than 3 corners are split into triangles.
// Returns 0 on success (report, when given, filled), 1 on failure (record left empty).
int LoadLWObj(MeshObject& object, const char* path, LoadReport* report = nullptr);
// Reads a LightWave LWO2 object: every layer, FACE and PTCH polygons split into triangles,
// texture coordinates from TXUV VMAP and VMAD with v turned into 1 - v. Returns 0 on success
// (report, when given, filled), 1 on failure (record left empty).
int LoadLW6Obj(MeshObject& object, const char* path, LoadReport* report = nullptr);
// Writes the object as LWO2 (points, triangles, per-corner TXUV VMAD with 1 - v, as LightWave
// stores v). Returns 0.
int SaveLW6Object(const char* path, const MeshObject& object);

// ---- C++ export ----

// Writes the object as C++ source arrays named after name, the points multiplied by scale.
// Returns 0.
int write_cpp(const char* path, const char* name, const MeshObject& object, Scale3 scale);

// ---- The object loader ----

// What a load brought, for the user to see.
struct LoadReport {
    const char* format = "";   // "LWOB", "LWO2", "MOBJ", "ASCII", or the importer's format
    uint32_t points = 0, triangles = 0;
    uint32_t polygons_split = 0;    // polygons of more than 3 corners made into triangles
    uint32_t polygons_skipped = 0;  // polygons of 1 or 2 corners, and polygon types not read
    uint32_t uv_channels = 0;       // texture coordinate sets in the file, where it tells
    std::string detail;             // a reader's message, shown beside the system's text
};

// Loads the object at path with the LWOB, LWO2 and MOBJ readers, in this order, and then
// through assimp (mesh/assimp_import.h), into a record of its own; "Format do not
// reconized!\n" when none takes it, with the path and assimp's reason as the detail. On
// success object is released and takes over the loaded arrays, and report (if given) is
// filled; on failure object stays as it was. Returns 0 when a reader took the file, 1 otherwise.
int load_object(MeshObject& object, const char* path, LoadReport* report = nullptr);
