// Saving an object as a minimal LightWave 6 object: points, triangles and a per-corner
// TXUV VMAD map for each set of texture coordinates.
#include "mesh.h"

#include "lwo2_index.h"

#include <string>

#include "base/save.h"
#include "mesh/handedness.h"

namespace {

void write_tag(FILE* f, const char* tag)
{
    WriteLONG(f, static_cast<long>(GetLong(reinterpret_cast<const unsigned char*>(tag))));
}

// Bytes of a LAYR chunk's data: layer number, flags, pivot and an empty name padded to two.
constexpr uint32_t layer_size = 2 + 2 + 12 + 2;

// The name under which set i is saved.
std::string map_name(const MeshObject& object, uint32_t i)
{
    const char* name = uv_set_name(object, i);
    return *name ? name : "T";
}

// Bytes of a name with its terminator, padded to an even length.
uint64_t padded_length(const std::string& name)
{
    return (name.size() + 2) & ~size_t{1};
}

// The file's bytes after the checks: the FORM and its chunks, sizes worked out beforehand.
void write_contents(FILE* f, const MeshObject& object, uint64_t form_size, uint64_t pols_size, uint64_t vmad_size)
{
    const uint32_t np = object.point_count, nt = object.triangle_count;
    write_tag(f, "FORM");
    WriteLONG(f, static_cast<long>(form_size));
    write_tag(f, "LWO2");

    write_tag(f, "TAGS");
    WriteLONG(f, 4);
    WriteLONG(f, 0);

    write_tag(f, "LAYR");
    WriteLONG(f, layer_size);
    WriteWORD(f, 0);  // layer number
    WriteWORD(f, 0);  // flags
    for (int i = 0; i < 3; ++i)
        WriteFLOAT(f, 0.0f);  // pivot
    WriteWORD(f, 0);  // empty name

    write_tag(f, "PNTS");
    WriteLONG(f, static_cast<long>(12 * np));
    for (uint32_t i = 0; i < np; ++i) {
        WriteFLOAT(f, object.points[i].x);
        WriteFLOAT(f, object.points[i].y);
        WriteFLOAT(f, object.points[i].z);
    }

    write_tag(f, "POLS");
    WriteLONG(f, static_cast<long>(pols_size));
    write_tag(f, "FACE");
    for (uint32_t t = 0; t < nt; ++t) {
        WriteWORD(f, 3);
        for (int k = 0; k < 3; ++k)
            write_vx(f, static_cast<uint32_t>(object.triangles[t].vertex[k]));
    }

    // One VMAD for each set of coordinates, under the set's name ("T" for an unnamed one).
    const uint32_t sets = uv_set_total(object) ? uv_set_total(object) : 1;
    for (uint32_t i = 0; i < sets; ++i) {
        const TriangleUV* uvs = uv_set_corners(object, i);
        const std::string name = map_name(object, i);
        write_tag(f, "VMAD");
        WriteLONG(f, static_cast<long>(vmad_size + padded_length(name) - 2));
        write_tag(f, "TXUV");
        WriteWORD(f, 2);  // dimension
        fwrite(name.c_str(), 1, name.size() + 1, f);
        if (!(name.size() & 1))
            fputc(0, f);
        for (uint32_t t = 0; t < nt; ++t)
            for (int k = 0; k < 3; ++k) {
                // A record without texture coordinates is saved with (0, 0) at every corner.
                const UV uv = uvs ? uvs[t].corner[k] : UV{0.0f, 0.0f};
                write_vx(f, static_cast<uint32_t>(object.triangles[t].vertex[k]));
                write_vx(f, t);
                WriteFLOAT(f, uv.u);
                // LightWave counts v from the picture's bottom row, the record from its top row.
                WriteFLOAT(f, 1.0f - uv.v);
            }
    }
}

}  // namespace

SaveResult write_lwo2(const char* path, const MeshObject& record)
{
    // LightWave's coordinates are left-handed: a record from a right-handed format is saved
    // mirrored in z, so that LightWave shows what other programs show of the file it came from.
    const InHandedness lightwave(record, Handedness::Left);
    if (!lightwave.ok())
        return save_refused(std::string(path) + ": not enough memory to mirror the object.");
    const MeshObject& object = lightwave.get();
    const uint32_t np = object.point_count, nt = object.triangle_count;
    // Point and triangle indices must fit the variable-length index form, the chunks the
    // 32-bit sizes of IFF, and every triangle must name existing points.
    uint64_t pols_size = 4, vmad_size = 8;
    bool writable = np <= vx_max + 1 && nt <= vx_max + 1 && indices_in_range(object);
    for (uint32_t t = 0; writable && t < nt; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        pols_size += 2;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = static_cast<uint32_t>(tri.vertex[k]);
            pols_size += vx_size(v);
            vmad_size += vx_size(v) + vx_size(t) + 8;
        }
    }
    // vmad_size counts the one-letter name "T"; each set's map has its own name.
    uint64_t maps_size = 0;
    const uint32_t sets = uv_set_total(object) ? uv_set_total(object) : 1;
    for (uint32_t i = 0; i < sets; ++i)
        maps_size += 8 + vmad_size + padded_length(map_name(object, i)) - 2;
    const uint64_t form_size = 4 + (8 + 4) + (8 + layer_size) + (8 + 12 * uint64_t(np)) + (8 + pols_size)
                               + maps_size;
    if (!writable || form_size > UINT32_MAX) {
        const bool indices_ok = nt == 0 || indices_in_range(object);
        return save_refused(std::string(path) + (indices_ok ? ": the object is too large for an LWO2 file."
                                                            : ": a triangle names a point the object does not have."));
    }
    return save_file(path, [&](FILE* f) { write_contents(f, object, form_size, pols_size, vmad_size); });
}

int SaveLW6Object(const char* path, const MeshObject& object)
{
    report_save(write_lwo2(path, object), true);
    return 0;
}
