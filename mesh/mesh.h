// The object record shared by every reader, writer, editor and renderer,
// and the object file formats: text, MOBJ, LightWave LWOB and LWO2, C++ export.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/big_endian.h"
#include "base/save.h"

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

// Factors that x, y and z are multiplied by: the view's scale, as the writers of scaled points,
// the projections and "Perform scale" take it.
struct Scale3 {
    float x = 1.0f, y = 1.0f, z = 1.0f;

    bool operator==(const Scale3&) const = default;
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

// One named set of texture coordinates of an object.
struct UVSet {
    char* name = nullptr;         // zero-terminated, malloc'ed
    TriangleUV* uvs = nullptr;    // triangle_count entries; null for the active set, whose array is triangle_uvs
};

// An indexed triangle mesh with one unit normal per triangle and one (u, v) per corner.
// The record owns its arrays (allocated with malloc/calloc, released by CloseObj).
// Texture coordinates: triangle_uvs is the active set, which every tool edits and every
// writer of one set writes. uv_sets, when present, names every set (the active one among
// them, its uvs null) and holds the others; when absent, triangle_uvs is the one set, unnamed.
struct MeshObject {
    uint32_t point_count = 0;
    Point3f* points = nullptr;
    Point3f* normals = nullptr;       // triangle_count entries, one per triangle
    PointUV* point_uvs = nullptr;     // only while the LWO2 reader runs
    TriangleUV* triangle_uvs = nullptr;  // triangle_count entries, or absent
    uint32_t triangle_count = 0;
    MeshTriangle* triangles = nullptr;
    Handedness handedness = Handedness::Left;
    UVSet* uv_sets = nullptr;     // uv_set_count entries, or absent
    uint32_t uv_set_count = 0;
    uint32_t active_uv_set = 0;   // below uv_set_count when there are sets
};

// A set of texture coordinates a reader hands to attach_uv_sets.
struct NamedUVs {
    std::string name;
    TriangleUV* uvs = nullptr;  // triangle_count entries, malloc'ed
};

// How many sets of texture coordinates the object has: those of uv_sets, else 1 with
// triangle_uvs, else 0.
uint32_t uv_set_total(const MeshObject& object);
// The corners of set i (below uv_set_total): triangle_uvs for the active set.
const TriangleUV* uv_set_corners(const MeshObject& object, uint32_t i);
TriangleUV* uv_set_corners(MeshObject& object, uint32_t i);
// The name of set i, "" for the one unnamed set.
const char* uv_set_name(const MeshObject& object, uint32_t i);
// The index of the active set (0 without named sets).
inline uint32_t active_uv_set(const MeshObject& object)
{
    return object.uv_sets ? object.active_uv_set : 0;
}
// Gives the object the sets, active the one that triangle_uvs becomes; the object takes over
// every array, and releases what triangle_uvs and uv_sets held. One unnamed set is stored as
// triangle_uvs alone. False when the names cannot be had: every array is released then and
// the object is left without coordinates.
bool attach_uv_sets(MeshObject& object, std::vector<NamedUVs>& sets, uint32_t active);
// Makes to's sets a copy of from's, beside the copy of triangle_uvs that to already holds
// (from and to have the same triangle_count). False when memory runs out; to then has no
// named sets.
bool copy_uv_sets(MeshObject& to, const MeshObject& from);
// Releases the named sets (not triangle_uvs).
void free_uv_sets(MeshObject& object);
// Makes set i the active one: its array becomes triangle_uvs. False when there is no set i.
bool select_uv_set(MeshObject& object, uint32_t i);
// The index of the set named name, or uv_set_total when there is none ("" names the one
// unnamed set).
uint32_t find_uv_set(const MeshObject& object, const char* name);
// Puts set (its name and triangle_count corners, both malloc'ed) in the list at index i (up to
// uv_set_total); the object takes both arrays and the active set stays the one it was. An
// object with one unnamed set keeps it as the set named "". False, with nothing changed and
// nothing taken, when memory runs out or i is past the end.
bool insert_uv_set(MeshObject& object, uint32_t i, UVSet& set);
// Takes set i out of the list into set (the caller owns its name and corners afterwards).
// Taking the active set out makes the one before it active (the first when it was the first).
// A single set named "" left behind becomes the one unnamed set again. False when there is no
// set i.
bool remove_uv_set(MeshObject& object, uint32_t i, UVSet& set);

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

// True when the bytes begin as a text-format object: the word "ASCII" first.
bool detect_ascii(const unsigned char* bytes, size_t size);
// Reads a text-format object from a whole file's bytes into the record; on success the record
// is released and takes over what was read, and report (when given) tells whether the file had
// texture coordinates. Returns false after a message on standard output, the record left empty.
bool parse_ascii(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report = nullptr,
                 AsciiVariant variant = AsciiVariant::Polyskin);
// Reads the text-format object at path into the (empty) record. Returns 0 on success, -1 on
// failure; a failed load leaves the record empty.
int load_ascii(MeshObject& object, const char* path, AsciiVariant variant = AsciiVariant::Polyskin);
// Writes the object in the text format with the points multiplied by scale; a record
// without texture coordinates gets (0, 0) at every corner. A failed save leaves the file it
// would have replaced as it was; a name that is empty or holds white space is refused.
SaveResult write_text_object(const char* path, const char* name, const MeshObject& object, Scale3 scale);
// write_text_object, with "Cannot write file!" and its detail through Error when it fails.
// Returns 0.
int write_ascii(const char* path, const char* name, const MeshObject& object, Scale3 scale);

// ---- MOBJ ----

// True when the bytes begin as an MOBJ file: a FORM of type MOBJ, or of a type no reader knows
// with the MOBJ signature in its first bytes.
bool detect_mobj(const unsigned char* bytes, size_t size);
// Reads an MOBJ object from a whole file's bytes; false after a message, the record empty.
bool parse_mobj(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report = nullptr);
// Reads an MOBJ file. Returns 0 on success, 1 on failure (record left empty).
int LoadMOBJObject(const char* path, MeshObject& object);
// Writes an MOBJ file; the old file is left as it was when that fails. Objects with more than
// 65536 points, whose indices do not fit 16 bits, are refused and nothing is written.
SaveResult write_mobj(const char* path, const MeshObject& object);
// write_mobj, with its outcome through Error ("File saved properly!" or the refusal). Returns 0.
int SaveMOBJObject(const char* path, const MeshObject& object);

// ---- LightWave ----

extern int16_t LW5PNTS, LW5POLS, LW5NORM;  // LWOB trace switches, 0
extern int16_t FDEBUG;                     // LWO2 trace switch, 0

// True when the bytes begin as an LWOB object: a FORM of type LWOB, or of a type no reader
// knows with "LWOB" among its first bytes.
bool detect_lwob(const unsigned char* bytes, size_t size);
// Reads a LightWave LWOB object from a whole file's bytes; polygons of more than 3 corners are
// split into triangles. False after a message, the record empty.
bool parse_lwob(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report = nullptr);
// parse_lwob on the file at path. Returns 0 on success (report, when given, filled), 1 on
// failure (record left empty).
int LoadLWObj(MeshObject& object, const char* path, LoadReport* report = nullptr);
// True when the bytes begin as an LWO2 object: a FORM of type LWO2, or of a type no reader
// knows with "LWO2" in it.
bool detect_lwo2(const unsigned char* bytes, size_t size);
// Reads a LightWave LWO2 object from a whole file's bytes: every layer, FACE and PTCH polygons
// split into triangles, texture coordinates from TXUV VMAP and VMAD with v turned into 1 - v.
// False after a message, the record empty.
bool parse_lwo2(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report = nullptr);
// True when the bytes begin as an LWO3 object (LightWave 2018 and later): a FORM of type LWO3.
bool detect_lwo3(const unsigned char* bytes, size_t size);
// Reads a LightWave LWO3 object from a whole file's bytes as parse_lwo2 reads LWO2: the same
// geometry chunks and maps, the nested FORM blocks of surfaces, clips and envelopes stepped
// over by their sizes. A file whose chunks or sub-chunks do not add up is refused as damaged.
// False after a message, the record empty.
bool parse_lwo3(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report = nullptr);
// parse_lwo2 on the file at path. Returns 0 on success (report, when given, filled), 1 on
// failure (record left empty).
int LoadLW6Obj(MeshObject& object, const char* path, LoadReport* report = nullptr);
// Writes the object as LWO2 (points, triangles, per-corner TXUV VMAD with 1 - v, as LightWave
// stores v); the old file is left as it was when that fails.
SaveResult write_lwo2(const char* path, const MeshObject& object);
// write_lwo2, with its outcome through Error ("File saved properly!" or "Cannot write file!"
// with the detail). Returns 0.
int SaveLW6Object(const char* path, const MeshObject& object);

// ---- C++ export ----

// Writes the object as C++ source arrays named after name, the points multiplied by scale; a
// name that cannot name arrays is refused.
SaveResult write_cpp_source(const char* path, const char* name, const MeshObject& object, Scale3 scale);
// write_cpp_source, with "Cannot write file!" and its detail through Error when it fails.
// Returns 0.
int write_cpp(const char* path, const char* name, const MeshObject& object, Scale3 scale);

// ---- The object loader ----

// What a load brought, for the user to see.
struct LoadReport {
    const char* format = "";   // "LWOB", "LWO2", "MOBJ", "ASCII", or the importer's format
    uint32_t points = 0, triangles = 0;
    uint32_t polygons_split = 0;    // polygons of more than 3 corners made into triangles
    uint32_t polygons_skipped = 0;  // polygons of 1 or 2 corners, and polygon types not read
    uint32_t polygons_self_crossing = 0;  // split polygons whose outline crosses itself
    uint32_t uv_channels = 0;       // texture coordinate sets in the file, where it tells
    bool has_uvs = false;           // the file gave the corners texture coordinates
    std::string detail;             // a reader's message, shown beside the system's text
};

// Loads the object at path with the LWOB, LWO2 and MOBJ readers, in this order, and then
// through assimp (mesh/assimp_import.h), into a record of its own; "Format do not
// reconized!\n" when none takes it, with the path and assimp's reason as the detail. On
// success object is released and takes over the loaded arrays, and report (if given) is
// filled; on failure object stays as it was. Returns 0 when a reader took the file, 1 otherwise.
int load_object(MeshObject& object, const char* path, LoadReport* report = nullptr);
