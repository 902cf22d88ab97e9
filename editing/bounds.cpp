// The object's extreme points, the Scale window's bounds texts and "Perform scale".
#include <cstdio>

#include "editing.h"

namespace {

float coordinate(const Point3f& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

}  // namespace

int check_minmax(const MeshObject& object)
{
    minx = maxx = miny = maxy = minz = maxz = 0;
    if (object.point_count == 0 || !object.points)
        return 0;
    const Point3f* p = object.points;
    // Each comparison reads the current index afresh, and ties move it, so among equal
    // extremes the last point wins.
    for (uint32_t j = 0; j < object.point_count; ++j) {
        if (p[j].x <= p[minx].x)
            minx = j;
        if (p[j].x >= p[maxx].x)
            maxx = j;
        if (p[j].y <= p[miny].y)
            miny = j;
        if (p[j].y >= p[maxy].y)
            maxy = j;
        if (p[j].z <= p[minz].z)
            minz = j;
        if (p[j].z >= p[maxz].z)
            maxz = j;
    }
    return 0;
}

void bounds_text(char* buf, size_t size, const MeshObject& object, int axis, float factor, bool two_values)
{
    if (!buf || size == 0 || object.point_count == 0 || !object.points || axis < 0 || axis > 2)
        return;
    static uint32_t* const lo_index[3] = {&minx, &miny, &minz};
    static uint32_t* const hi_index[3] = {&maxx, &maxy, &maxz};
    // Indices left over from a larger object read point 0, as they would before any search.
    uint32_t i_lo = *lo_index[axis] < object.point_count ? *lo_index[axis] : 0;
    uint32_t i_hi = *hi_index[axis] < object.point_count ? *hi_index[axis] : 0;
    float lo = coordinate(object.points[i_lo], axis) * factor;
    float hi = coordinate(object.points[i_hi], axis) * factor;
    float size_of = hi - lo;
    // snprintf cuts a text longer than the buffer and always terminates it.
    if (two_values)
        std::snprintf(buf, size, "%4.5f/%4.5f", lo, hi);
    else
        std::snprintf(buf, size, "%4.5f/%4.5f/%4.5f", lo, hi, size_of);
}

void perform_scale(MeshObject& object, const Scale3& scale)
{
    if (!object.points)
        return;
    for (uint32_t j = 0; j < object.point_count; ++j) {
        object.points[j].x *= scale.x;
        object.points[j].y *= scale.y;
        object.points[j].z *= scale.z;
    }
}
