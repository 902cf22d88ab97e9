// MOBJ, the program's own IFF object format: FORM MOBJ with VERS, PNTS, POLY and TEXS.
#include "mesh.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "base/save.h"
#include "mesh/iff_read.h"
#include "mesh/handedness.h"
#include "mesh/text_numbers.h"

namespace {

constexpr uint32_t tag(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kForm = tag("FORM"), kMobj = tag("MOBJ"), kVers = tag("VERS");
constexpr uint32_t kPnts = tag("PNTS"), kPoly = tag("POLY"), kTexs = tag("TEXS");
constexpr uint32_t kVersion = 2;

// Triangle corners are stored as 16-bit point indices.
constexpr uint32_t kMaxPoints = 65536;

// The signature is looked for at the even offsets 0..40 of the FORM contents; a "VERS" at 40
// has its value at 44..47.
constexpr size_t kSignatureWindow = 44;
constexpr uint32_t kHeadBytes = kSignatureWindow + 4;

const FormMessages kMessages = {"File not contains any IFF data!\n", "not enough memory for file!\n",
                                "Cannot read a file!\n"};
const char* const kNotMobj = "This is not MOBJ format!\n";

struct Buffer {
    const unsigned char* data;
    size_t size;  // bytes actually read from the file

    bool has(size_t pos, uint64_t count) const { return pos <= size && count <= size - pos; }
};

bool signature_found(const Buffer& b)
{
    bool found = false;
    size_t pos = 0;
    while (pos + 4 <= kSignatureWindow && b.has(pos, 4)) {
        const uint32_t t = GetLong(b.data + pos);
        if (t == kMobj)
            found = true;
        if (t == kVers) {
            // A version that was not read counts as a wrong one.
            if (!b.has(pos + 4, 4) || GetLong(b.data + pos + 4) != kVersion)
                found = false;
            pos += 6;
        } else
            pos += 2;
    }
    return found;
}

// What the scan knows of the triangles read so far: their highest point index, so that new
// points are checked at once without going over every triangle again, and whether their
// normals still have to be computed (once, from the points the file leaves).
struct Triangles {
    uint32_t highest_index = 0;
    bool normals_due = false;
};

// Each chunk reader starts with pos at its tag and leaves pos after the data it consumed.
// They return false only for a fault that ends the load.

// Reads the size field of the chunk at pos as a number of entries of entry_size bytes, and
// checks that the chunk's header and that many entries lie within the buffer.
bool chunk_entries(const Buffer& b, size_t pos, const char* chunk, uint32_t entry_size, uint32_t& count)
{
    if (b.has(pos, 8)) {
        count = GetLong(b.data + pos + 4) / entry_size;
        if (b.has(pos + 8, uint64_t(count) * entry_size))
            return true;
    }
    printf("Chunk %s runs past the end of the file!\n", chunk);
    return false;
}

bool read_points(const Buffer& b, size_t& pos, MeshObject& o, Triangles& known)
{
    uint32_t count;
    if (!chunk_entries(b, pos, "PNTS", 12, count))
        return false;
    auto* points = count ? static_cast<Point3f*>(malloc(sizeof(Point3f) * count)) : nullptr;
    if (!points) {
        printf("Cannot allocate memory to Points!\n");
        return true;
    }
    pos += 8;
    for (uint32_t i = 0; i < count; ++i, pos += 12)
        points[i] = {GetFloat(b.data + pos), GetFloat(b.data + pos + 4), GetFloat(b.data + pos + 8)};
    free(o.points);
    o.points = points;
    o.point_count = count;
    // Points that replace earlier ones must still serve the triangles read before them.
    if (o.triangle_count && known.highest_index >= count)
        return check_indices(o);  // says which triangle names a missing point
    return true;
}

bool read_polygons(const Buffer& b, size_t& pos, MeshObject& o, Triangles& known)
{
    uint32_t entries;
    if (!chunk_entries(b, pos, "POLY", 8, entries))
        return false;
    auto* triangles = entries ? static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * entries)) : nullptr;
    if (!triangles) {
        printf("Cannot allocate memory for Polygons!\n");
        return true;
    }
    pos += 8;
    uint32_t count = 0;
    known.highest_index = 0;
    for (uint32_t e = 0; e < entries; ++e, pos += 8) {
        if (GetWord(b.data + pos) != 3) {
            printf("Object contains not only 3 point polygons!\n");
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = GetWord(b.data + pos + 2 + 2 * k);
            triangles[count].vertex[k] = static_cast<int32_t>(index);
            if (index > known.highest_index)
                known.highest_index = index;
        }
        ++count;
    }
    free(o.triangles);
    o.triangles = triangles;
    free(o.normals);
    o.normals = nullptr;
    // Texture coordinates read before belong to other triangles unless the count still fits.
    if (count != o.triangle_count) {
        free(o.triangle_uvs);
        o.triangle_uvs = nullptr;
    }
    o.triangle_count = count;
    o.normals = count ? static_cast<Point3f*>(malloc(sizeof(Point3f) * count)) : nullptr;
    if (!o.normals) {
        printf("Cannot allocate memory for Normals!\n");
        return false;
    }
    if (!check_indices(o))
        return false;
    known.normals_due = true;
    return true;
}

bool read_texture(const Buffer& b, size_t& pos, MeshObject& o)
{
    // The chunk's size field is not used: there is one record per triangle.
    if (!b.has(pos, 8 + uint64_t(o.triangle_count) * 24)) {
        printf("Chunk TEXS runs past the end of the file!\n");
        return false;
    }
    auto* uvs = o.triangle_count ? static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * o.triangle_count)) : nullptr;
    if (!uvs) {
        printf("Cannot allocate memory for Texture Coords!\n");
        return true;
    }
    pos += 8;
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k, pos += 8)
            uvs[t].corner[k] = {GetFloat(b.data + pos), GetFloat(b.data + pos + 4)};
    free(o.triangle_uvs);
    o.triangle_uvs = uvs;
    return true;
}

// Walks the buffer two bytes at a time; chunks of other kinds are not skipped by their size.
// A file as the writer lays it out is read at the one position where "PNTS" stands.
bool scan_chunks(const Buffer& b, MeshObject& o)
{
    Triangles known;
    for (size_t pos = 0; b.has(pos, 4); pos += 2) {
        if (GetLong(b.data + pos) == kPnts && !read_points(b, pos, o, known))
            return false;
        if (b.has(pos, 4) && GetLong(b.data + pos) == kPoly && !read_polygons(b, pos, o, known))
            return false;
        if (b.has(pos, 4) && GetLong(b.data + pos) == kTexs && !read_texture(b, pos, o))
            return false;
    }
    if (known.normals_due)
        compute_normals(o);
    return true;
}

bool printable_tag(const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E)
            return false;
    return true;
}

// Where the chunks stand when the FORM contents are laid out as the writer lays them out: the
// type "MOBJ", "VERS" with the version 2 or no "VERS" at all, then chunks with printable tags
// whose sizes lead from one to the next and exactly to the end. False for any other layout.
bool chunk_layout(const Buffer& b, std::vector<uint32_t>& chunks)
{
    if (!b.has(0, 4) || GetLong(b.data) != kMobj)
        return false;
    uint32_t start = 4;
    if (b.has(start, 4) && GetLong(b.data + start) == kVers) {
        if (!b.has(start, 8) || GetLong(b.data + start + 4) != kVersion)
            return false;
        start += 8;
    }
    if (!walk_chunks(b.data, static_cast<uint32_t>(b.size), start, chunks))
        return false;
    for (uint32_t pos : chunks)
        if (!printable_tag(b.data + pos) || GetLong(b.data + pos) == kVers)
            return false;
    return true;
}

// Reads the chunks one after the other, each where the size of the one before ends, so that
// no data is taken for a tag.
bool read_chunks(const Buffer& b, const std::vector<uint32_t>& chunks, MeshObject& o)
{
    Triangles known;
    for (const uint32_t pos : chunks) {
        const uint32_t id = GetLong(b.data + pos);
        size_t at = pos;
        if (id == kPnts && !read_points(b, at, o, known))
            return false;
        if (id == kPoly && !read_polygons(b, at, o, known))
            return false;
        if (id == kTexs && !read_texture(b, at, o))
            return false;
    }
    if (known.normals_due)
        compute_normals(o);
    return true;
}

// The signature test on the first bytes of contents of a FORM type no reader knows: shows
// the reader's refusal when it fails.
bool is_mobj(const unsigned char* buf, uint32_t size)
{
    if (signature_found({buf, size}))
        return true;
    Error(kNotMobj);
    return false;
}

bool read_mobj(MeshObject& object, const unsigned char* buf, uint32_t size, LoadReport*)
{
    const Buffer b{buf, size};
    std::vector<uint32_t> chunks;
    if (chunk_layout(b, chunks))
        return read_chunks(b, chunks, object);
    if (signature_found(b))
        return scan_chunks(b, object);  // a layout of another kind: looked through as it comes
    Error(kNotMobj);
    return false;
}

bool signature_in(const unsigned char* buf, uint32_t size)
{
    return signature_found({buf, size});
}

// A FORM of another object format (LWOB, LWO2) is left at once; one of an unknown type is read
// whole only when the signature test finds "MOBJ" in its first bytes.
const FormType kMobjType = {"MOBJ", kHeadBytes, is_mobj, signature_in};

}  // namespace

bool detect_mobj(const unsigned char* bytes, size_t size)
{
    return form_claims(bytes, size, kMobjType);
}

bool parse_mobj(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report)
{
    MeshObject loaded;
    const bool ok = parse_form_object(loaded, bytes, size, kMessages, kMobjType, read_mobj, report);
    if (ok && report)
        report->has_uvs = loaded.triangle_uvs != nullptr;
    return finish_load(object, loaded, ok);
}

int LoadMOBJObject(const char* path, MeshObject& object)
{
    MeshObject loaded;
    const bool ok = load_form_file(loaded, path, kMessages, kMobjType, read_mobj, nullptr) == 0;
    return finish_load(object, loaded, ok) ? 0 : 1;
}

SaveResult write_mobj(const char* path, const MeshObject& record)
{
    // MOBJ holds LightWave's left-handed coordinates, as the objects it was made for had them.
    const InHandedness lightwave(record, Handedness::Left);
    if (!lightwave.ok())
        return save_refused(std::string(path) + ": not enough memory to mirror the object.");
    const MeshObject& object = lightwave.get();
    const uint64_t np = object.point_count, nt = object.triangle_count;
    if (np > kMaxPoints)
        return save_refused("", "MOBJ stores at most 65536 points; this object has more!");
    const uint64_t form_size = 36 + 12 * np + 32 * nt;
    if (form_size > UINT32_MAX)
        return save_refused("", "This object is too big for the MOBJ format!");
    return save_file(path, [&](FILE* f) {
        // The fields go into blocks, each handed to the stream at once: a million triangles are
        // eight million fields.
        BlockOut b(f);
        b.long_word(kForm).long_word(static_cast<uint32_t>(form_size)).long_word(kMobj);
        b.long_word(kVers).long_word(kVersion);
        b.long_word(kPnts).long_word(static_cast<uint32_t>(12 * np));
        for (uint32_t i = 0; i < np; ++i)
            b.single(object.points[i].x).single(object.points[i].y).single(object.points[i].z);
        b.long_word(kPoly).long_word(static_cast<uint32_t>(8 * nt));
        for (uint32_t t = 0; t < nt; ++t) {
            const int32_t* v = object.triangles[t].vertex;
            b.word(3).word(static_cast<uint32_t>(v[0])).word(static_cast<uint32_t>(v[1])).word(static_cast<uint32_t>(v[2]));
        }
        b.long_word(kTexs).long_word(static_cast<uint32_t>(24 * nt));
        for (uint32_t t = 0; t < nt; ++t) {
            // A record without texture coordinates gets (0, 0) at every corner.
            const TriangleUV uv = object.triangle_uvs ? object.triangle_uvs[t] : TriangleUV{};
            for (int k = 0; k < 3; ++k)
                b.single(uv.corner[k].u).single(uv.corner[k].v);
        }
    });
}

int SaveMOBJObject(const char* path, const MeshObject& object)
{
    report_save(write_mobj(path, object), true);
    return 0;
}
