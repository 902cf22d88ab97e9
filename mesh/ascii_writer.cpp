// Writer of the text object format.
#include "mesh.h"

#include "base/safe_file.h"
#include "base/error.h"

int write_ascii(const char* path, const char* name, const MeshObject& object, Scale3 scale)
{
    SafeFile out(path);
    FILE* f = out.stream();
    if (f) {
        fprintf(f, "ASCII\n");
        fprintf(f, "Name %s\n", name);
        fprintf(f, "Points %ld\n", static_cast<long>(object.point_count));
        // The points go out as the view shows them, scaled; the record itself stays unscaled.
        for (uint32_t i = 0; i < object.point_count; ++i) {
            const Point3f& p = object.points[i];
            fprintf(f, "%f %f %f\n", p.x * scale.x, p.y * scale.y, p.z * scale.z);
        }
        fprintf(f, "Triangles %ld\n", static_cast<long>(object.triangle_count));
        for (uint32_t t = 0; t < object.triangle_count; ++t) {
            const MeshTriangle& tri = object.triangles[t];
            fprintf(f, "%d %d %d\n", tri.vertex[0], tri.vertex[1], tri.vertex[2]);
        }
        fprintf(f, "Normals\n");
        for (uint32_t t = 0; t < object.triangle_count; ++t) {
            const Point3f n = object.normals ? object.normals[t] : Point3f{0, 0, 0};
            fprintf(f, "%f %f %f\n", n.x, n.y, n.z);
        }
        fprintf(f, "\nTexture\n");
        for (uint32_t t = 0; t < object.triangle_count; ++t) {
            // A record without texture coordinates gets (0, 0) at every corner.
            const TriangleUV uv = object.triangle_uvs ? object.triangle_uvs[t] : TriangleUV{};
            fprintf(f, "%f %f %f %f %f %f\n", uv.corner[0].u, uv.corner[0].v, uv.corner[1].u, uv.corner[1].v,
                    uv.corner[2].u, uv.corner[2].v);
        }
        fprintf(f, "\nEnd\n");
    }
    if (!out.commit())
        Error("Cannot write file!");
    return 0;
}
