// Triangle normals and the release of the object record.
#include "mesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int CloseObj(MeshObject& object)
{
    free(object.points);
    free(object.triangles);
    free(object.normals);
    free(object.triangle_uvs);
    free(object.point_uvs);
    object = MeshObject{};
    return 0;
}

void VecMul(const Point3f& a, const Point3f& b, const Point3f& c, Point3f& out)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float ex = c.x - b.x, ey = c.y - b.y, ez = c.z - b.z;
    out.x = dy * ez - dz * ey;
    out.y = dz * ex - dx * ez;
    out.z = dx * ey - dy * ex;
}

void Norm(Point3f& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= -len;
    v.y /= -len;
    v.z /= -len;
}

void compute_normals(MeshObject& object)
{
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        Point3f n;
        VecMul(object.points[tri.vertex[0]], object.points[tri.vertex[1]], object.points[tri.vertex[2]], n);
        Norm(n);
        object.normals[t] = n;
    }
}

bool indices_in_range(const MeshObject& object)
{
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t i = object.triangles[t].vertex[k];
            if (i < 0 || static_cast<uint32_t>(i) >= object.point_count)
                return false;
        }
    return true;
}

bool check_indices(const MeshObject& object)
{
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t i = object.triangles[t].vertex[k];
            if (i < 0 || static_cast<uint32_t>(i) >= object.point_count) {
                printf("Triangle %u uses point %d, but the object has only %u points!\n", t, i,
                       object.point_count);
                return false;
            }
        }
    return true;
}

bool finish_load(MeshObject& object, MeshObject& loaded, bool ok)
{
    CloseObj(object);
    if (ok)
        object = loaded;
    else
        CloseObj(loaded);
    loaded = MeshObject{};
    return ok;
}

bool texture_coordinates_all_zero(const MeshObject& object)
{
    if (!object.triangle_uvs)
        return true;
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (const UV& c : object.triangle_uvs[t].corner)
            if (c.u != 0.0f || c.v != 0.0f)
                return false;
    return true;
}
