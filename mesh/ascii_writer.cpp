// Writer of the text object format.
#include "mesh.h"

#include "base/save.h"
#include "mesh/handedness.h"
#include "mesh/text_numbers.h"

namespace {

// The name stands in the file as one word after "Name": an empty name would make the reader
// take the next keyword for it, and white space would cut it into words.
// Why the name cannot stand in the file, or empty when it can.
const char* name_fault(const char* name)
{
    if (!name || !*name)
        return "The object name is empty; type a name of one word in Preferences.";
    for (const char* c = name; *c; ++c)
        if (is_text_space(*c))
            return "The object name has white space in it; type a name of one word in Preferences.";
    return "";
}

void write_object(FILE* f, const char* name, const MeshObject& object, Scale3 scale)
{
    TextOut out(f);
    out.text("ASCII\nName ").text(name).text("\nPoints ").integer(object.point_count).ch('\n');
    // The points go out as the view shows them, scaled; the record itself stays unscaled.
    for (uint32_t i = 0; i < object.point_count; ++i) {
        const Point3f& p = object.points[i];
        out.fixed(p.x * scale.x).ch(' ').fixed(p.y * scale.y).ch(' ').fixed(p.z * scale.z).ch('\n');
    }
    out.text("Triangles ").integer(object.triangle_count).ch('\n');
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        out.integer(tri.vertex[0]).ch(' ').integer(tri.vertex[1]).ch(' ').integer(tri.vertex[2]).ch('\n');
    }
    out.text("Normals\n");
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const Point3f n = object.normals ? object.normals[t] : Point3f{0, 0, 0};
        out.fixed(n.x).ch(' ').fixed(n.y).ch(' ').fixed(n.z).ch('\n');
    }
    out.text("\nTexture\n");
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        // A record without texture coordinates gets (0, 0) at every corner.
        const TriangleUV uv = object.triangle_uvs ? object.triangle_uvs[t] : TriangleUV{};
        for (int k = 0; k < 3; ++k)
            out.fixed(uv.corner[k].u).ch(' ').fixed(uv.corner[k].v).ch(k < 2 ? ' ' : '\n');
    }
    out.text("\nEnd\n");
}

}  // namespace

SaveResult write_text_object(const char* path, const char* name, const MeshObject& record, Scale3 scale)
{
    if (const char* fault = name_fault(name); *fault)
        return save_refused(fault);
    // The text format holds LightWave's left-handed coordinates, as the objects it was made
    // for had them.
    const InHandedness lightwave(record, Handedness::Left);
    if (!lightwave.ok())
        return save_refused(std::string(path) + ": not enough memory to mirror the object.");
    const MeshObject& object = lightwave.get();
    return save_file(path, [&](FILE* f) { write_object(f, name, object, scale); });
}

int write_ascii(const char* path, const char* name, const MeshObject& object, Scale3 scale)
{
    report_save(write_text_object(path, name, object, scale), false);
    return 0;
}
