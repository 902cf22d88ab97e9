// Mirroring the object record between LightWave's left-handed coordinates and the right-handed
// ones of the other formats.
#include "mesh/handedness.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/error.h"

namespace {

// Null means either that there was nothing to copy or that malloc failed. The caller tells the two
// apart by looking at the source pointer and count.
void* copy_of(const void* from, size_t count, size_t size)
{
    if (!from || count == 0)
        return nullptr;
    void* to = malloc(count * size);
    if (to)
        memcpy(to, from, count * size);
    return to;
}

}  // namespace

InHandedness::InHandedness(const MeshObject& object, Handedness wanted) : object_(&object)
{
    // No copy is made here: get() hands out the caller's own object, which must therefore outlive
    // this one.
    if (object.handedness == wanted)
        return;
    // Set before any allocation, so that after a failure get() returns the emptied copy and not
    // the object in the wrong handedness.
    mirrored_ = true;
    MeshObject& c = copy_;
    c.point_count = object.point_count;
    c.triangle_count = object.triangle_count;
    c.handedness = wanted;
    c.points = static_cast<Point3f*>(copy_of(object.points, object.point_count, sizeof(Point3f)));
    c.triangles = static_cast<MeshTriangle*>(copy_of(object.triangles, object.triangle_count, sizeof(MeshTriangle)));
    c.normals = static_cast<Point3f*>(copy_of(object.normals, object.triangle_count, sizeof(Point3f)));
    c.triangle_uvs = static_cast<TriangleUV*>(copy_of(object.triangle_uvs, object.triangle_count, sizeof(TriangleUV)));
    // A null copy is a failure only where the source had an array and a count above zero. The UV
    // sets are copied last, once the other arrays are in place.
    if ((object.points && c.point_count && !c.points) || (object.triangles && c.triangle_count && !c.triangles) ||
        (object.normals && c.triangle_count && !c.normals) ||
        (object.triangle_uvs && c.triangle_count && !c.triangle_uvs) || !copy_uv_sets(c, object)) {
        CloseObj(c);
        ok_ = false;
        return;
    }
    for (uint32_t i = 0; c.points && i < c.point_count; ++i)
        c.points[i].z = -c.points[i].z;
    // Mirrored, a face's corners run the other way round; reversed, they keep its outside,
    // and its normal is the mirror image of the old one.
    for (uint32_t t = 0; t < c.triangle_count; ++t) {
        // Corners (5, 6, 7) become (7, 6, 5): swapping the outer two reverses the order.
        if (c.triangles)
            std::swap(c.triangles[t].vertex[0], c.triangles[t].vertex[2]);
        // Each UV set needs the same swap, or a coordinate would end up on another point's corner.
        for (uint32_t i = 0; i < uv_set_total(c); ++i)
            if (TriangleUV* uvs = uv_set_corners(c, i))
                std::swap(uvs[t].corner[0], uvs[t].corner[2]);
        if (c.normals)
            c.normals[t].z = -c.normals[t].z;
    }
}

InHandedness::~InHandedness()
{
    if (mirrored_)
        CloseObj(copy_);
}

bool InHandedness::ready_to_write(const char* path) const
{
    if (!ok_)
        Error("Cannot write file!", std::string(path) + ": not enough memory to mirror the object.");
    return ok_;
}
