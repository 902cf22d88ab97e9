// Loading an IFF FORM into memory, and the steps the LightWave readers share.
#include "iff_read.h"

#include "mesh.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

unsigned char* read_form(const char* path, const FormMessages& messages, uint32_t& size)
{
    size = 0;
    FILE* f = fopen(path, "rb");
    if (!f) {
        fputs("Cannot open file!\n", stdout);
        return nullptr;
    }
    unsigned char header[8];
    if (fread(header, 1, 4, f) != 4 || !tag_is(header, "FORM")) {
        fputs(messages.not_iff, stdout);
        fclose(f);
        return nullptr;
    }
    if (fread(header + 4, 1, 4, f) != 4) {
        fputs(messages.cannot_read, stdout);
        fclose(f);
        return nullptr;
    }
    const uint32_t form_size = GetLong(header + 4);
    // A FORM that claims more than the file holds cannot be read; refusing it here keeps the
    // allocation bounded by the file's real size.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8
        || static_cast<uint64_t>(form_size) > static_cast<uint64_t>(st.st_size) - 8) {
        fputs(messages.cannot_read, stdout);
        fclose(f);
        return nullptr;
    }
    unsigned char* buf = form_size ? static_cast<unsigned char*>(malloc(form_size)) : nullptr;
    if (!buf) {
        fputs(messages.no_memory, stdout);
        fclose(f);
        return nullptr;
    }
    if (fread(buf, 1, form_size, f) != form_size) {
        fputs(messages.cannot_read, stdout);
        free(buf);
        fclose(f);
        return nullptr;
    }
    fclose(f);
    size = form_size;
    return buf;
}

int load_form_object(MeshObject& object, const char* path, const FormMessages& messages,
                     bool (*is_type)(const unsigned char* buf, uint32_t size),
                     bool (*read)(MeshObject& object, const unsigned char* buf, uint32_t size))
{
    uint32_t size;
    unsigned char* buf = read_form(path, messages, size);
    if (!buf)
        return 1;
    if (!is_type(buf, size)) {
        free(buf);
        return 1;
    }
    const bool ok = read(object, buf, size);
    free(buf);
    if (!ok) {
        CloseObj(object);
        return 1;
    }
    return 0;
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
