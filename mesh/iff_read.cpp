// Loading an IFF FORM into memory, and the steps the LightWave readers share.
#include "iff_read.h"

#include "base/whole_file.h"
#include "mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>

namespace {

// The FORM types of the object readers: a file of one of them is no other reader's.
const char* const known_types[] = {"LWOB", "LWO2", "LWO3", "MOBJ"};

bool known_type(const unsigned char* type)
{
    for (const char* known : known_types)
        if (tag_is(type, known))
            return true;
    return false;
}

}  // namespace

bool form_claims(const unsigned char* bytes, size_t size, const FormType& type)
{
    if (size < 12 || !tag_is(bytes, "FORM"))
        return false;
    const uint32_t form_size = GetLong(bytes + 4);
    if (form_size < 4)
        return false;
    if (tag_is(bytes + 8, type.type))
        return true;
    if (known_type(bytes + 8))
        return false;
    // An unknown type: the reader's own test decides, on as few bytes as it needs.
    uint64_t probe = std::min<uint64_t>(form_size, size - 8);
    probe = std::min<uint64_t>(probe, type.search_bytes);
    return type.signature(bytes + 8, static_cast<uint32_t>(probe));
}

bool parse_form_object(MeshObject& object, const unsigned char* bytes, size_t size, const FormMessages& messages,
                       const FormType& type, FormContentsReader read, LoadReport* report)
{
    CloseObj(object);
    if (size < 4 || !tag_is(bytes, "FORM")) {
        fputs(messages.not_iff, stdout);
        return false;
    }
    if (size < 8) {
        fputs(messages.cannot_read, stdout);
        return false;
    }
    const uint32_t form_size = GetLong(bytes + 4);
    const bool has_type = form_size >= 4 && size >= 12;
    // Another reader's file is left to it without reading on.
    const bool own = has_type && tag_is(bytes + 8, type.type);
    if (has_type && !own && known_type(bytes + 8))
        return false;
    // A FORM that claims more than the file holds cannot be read, and refusing it here keeps
    // every allocation bounded by the file's real size.
    if (static_cast<uint64_t>(form_size) > size - 8) {
        fputs(messages.cannot_read, stdout);
        return false;
    }
    if (form_size == 0) {
        fputs(messages.no_memory, stdout);
        return false;
    }
    const unsigned char* contents = bytes + 8;
    if (!own) {
        const uint32_t probe = std::min(form_size, type.search_bytes);
        if (!type.is_type(contents, probe))
            return false;
    }
    LoadReport found;
    const bool ok = read(object, contents, form_size, &found);
    if (!ok) {
        CloseObj(object);
        return false;
    }
    if (report)
        *report = found;
    return true;
}

int load_form_file(MeshObject& object, const char* path, const FormMessages& messages, const FormType& type,
                   FormContentsReader read, LoadReport* report)
{
    FileBytes file;
    if (!file.read(path)) {
        CloseObj(object);
        fputs("Cannot open file!\n", stdout);
        return 1;
    }
    return parse_form_object(object, file.data(), file.size(), messages, type, read, report) ? 0 : 1;
}

bool walk_chunks(const unsigned char* buf, uint32_t size, uint32_t start, std::vector<uint32_t>& chunks)
{
    chunks.clear();
    uint64_t pos = start;
    while (pos < size) {
        if (size - pos < 8)
            return false;
        chunks.push_back(static_cast<uint32_t>(pos));
        const uint64_t data = chunk_size(buf, static_cast<uint32_t>(pos));
        pos += 8 + data;
        if (pos == size)
            return true;
        pos += data & 1;
    }
    return pos == size;
}

void* realloc_large(void* block, size_t bytes)
{
    void* p = realloc(block, bytes);
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    if (p && bytes >= 2 * huge) {
        // The whole huge pages inside the block; malloc serves blocks this large with memory
        // of their own, so the advice touches nothing else.
        const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(huge - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return p;
}

void report_chunk_overrun(const unsigned char* tag)
{
    printf("Chunk %.4s runs past the end of the file!\n", reinterpret_cast<const char*>(tag));
}

bool replace_points(MeshObject& object, const unsigned char* data, uint32_t count)
{
    free(object.points);
    object.points = count ? static_cast<Point3f*>(malloc(sizeof(Point3f) * count)) : nullptr;
    object.point_count = 0;
    if (!object.points) {
        fputs("Cannot allocate memory for Points!\n", stdout);
        return false;
    }
    object.point_count = count;
    for (uint32_t i = 0; i < count; ++i, data += 12)
        object.points[i] = {GetFloat(data), GetFloat(data + 4), GetFloat(data + 8)};
    return true;
}

void drop_triangles(MeshObject& object)
{
    free(object.triangles);
    free(object.normals);
    free(object.triangle_uvs);
    object.triangles = nullptr;
    object.normals = nullptr;
    object.triangle_uvs = nullptr;
    object.triangle_count = 0;
}

bool finish_polygons(MeshObject& object)
{
    if (!indices_in_range(object)) {
        fputs("Polygon refers to a point that does not exist!\n", stdout);
        return false;
    }
    if (object.triangle_count)
        object.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * object.triangle_count));
    if (!object.normals) {
        fputs("Cannot allocate memory for Normals!\n", stdout);
        return false;
    }
    compute_normals(object);
    return true;
}
