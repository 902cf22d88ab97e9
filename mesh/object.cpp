// Triangle normals and the release of the object record.
#include "mesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Manages the memory of a mesh record: releasing it, handing it from a reader to the caller,
// computing and checking per-triangle data, and keeping the list of texture coordinate sets. The
// set functions share one invariant: the active set's corners live in triangle_uvs and its list
// entry holds a null uvs, so each array has one owner. Switching, inserting or removing sets
// therefore moves pointers and adjusts active_uv_set, without copying corners. Index checks have
// to pass before normals are computed, because that step reads points through the indices
// unchecked.
int CloseObj(MeshObject& object)
{
    free(object.points);
    free(object.triangles);
    free(object.normals);
    free(object.triangle_uvs);
    free(object.point_uvs);
    free_uv_sets(object);
    // Resetting every pointer and count makes a second call harmless, since free accepts null.
    object = MeshObject{};
    return 0;
}

uint32_t uv_set_total(const MeshObject& object)
{
    if (object.uv_sets)
        return object.uv_set_count;
    return object.triangle_uvs ? 1 : 0;
}

// Without a list, i is ignored and triangle_uvs is returned, which is null for an object without
// coordinates. With a list, an index past the end gives null.
TriangleUV* uv_set_corners(MeshObject& object, uint32_t i)
{
    if (!object.uv_sets || i == object.active_uv_set)
        return object.triangle_uvs;
    return i < object.uv_set_count ? object.uv_sets[i].uvs : nullptr;
}

const TriangleUV* uv_set_corners(const MeshObject& object, uint32_t i)
{
    return uv_set_corners(const_cast<MeshObject&>(object), i);
}

// The returned text belongs to the object or is a literal, so the caller must not free it, and it
// lasts only as long as that set stays in the object.
const char* uv_set_name(const MeshObject& object, uint32_t i)
{
    if (!object.uv_sets || i >= object.uv_set_count || !object.uv_sets[i].name)
        return "";
    return object.uv_sets[i].name;
}

// The active entry's uvs is null, so triangle_uvs survives this call and its owner must release it
// separately.
void free_uv_sets(MeshObject& object)
{
    for (uint32_t i = 0; object.uv_sets && i < object.uv_set_count; ++i) {
        free(object.uv_sets[i].name);
        free(object.uv_sets[i].uvs);
    }
    free(object.uv_sets);
    object.uv_sets = nullptr;
    object.uv_set_count = 0;
    object.active_uv_set = 0;
}

namespace {

char* copy_name(const char* name)
{
    const size_t length = strlen(name) + 1;
    char* copy = static_cast<char*>(malloc(length));
    if (copy)
        memcpy(copy, name, length);
    return copy;
}

}  // namespace

bool attach_uv_sets(MeshObject& object, std::vector<NamedUVs>& sets, uint32_t active)
{
    free_uv_sets(object);
    free(object.triangle_uvs);
    object.triangle_uvs = nullptr;
    if (sets.empty())
        return true;
    // An active index past the end falls back to the first set.
    if (active >= sets.size())
        active = 0;
    bool ok = true;
    if (sets.size() > 1 || !sets[0].name.empty()) {
        // calloc leaves every name and uvs null, so the failure path can free entries that were
        // never filled.
        object.uv_sets = static_cast<UVSet*>(calloc(sets.size(), sizeof(UVSet)));
        ok = object.uv_sets != nullptr;
        for (size_t i = 0; ok && i < sets.size(); ++i)
            ok = (object.uv_sets[i].name = copy_name(sets[i].name.c_str())) != nullptr;
        if (ok) {
            object.uv_set_count = static_cast<uint32_t>(sets.size());
            object.active_uv_set = active;
            for (size_t i = 0; i < sets.size(); ++i)
                if (i != active)
                    object.uv_sets[i].uvs = sets[i].uvs;
        } else {
            // uv_set_count is still 0 here, so free_uv_sets would miss these names; they are
            // released by hand.
            for (size_t i = 0; object.uv_sets && i < sets.size(); ++i)
                free(object.uv_sets[i].name);
            free(object.uv_sets);
            object.uv_sets = nullptr;
        }
    }
    if (ok) {
        object.triangle_uvs = sets[active].uvs;
    } else {
        for (NamedUVs& s : sets)
            free(s.uvs);
    }
    // The arrays now belong to the object or are already freed, so the caller's list must not keep
    // pointers to them.
    for (NamedUVs& s : sets)
        s.uvs = nullptr;
    return ok;
}

bool copy_uv_sets(MeshObject& to, const MeshObject& from)
{
    free_uv_sets(to);
    if (!from.uv_sets)
        return true;
    to.uv_sets = static_cast<UVSet*>(calloc(from.uv_set_count, sizeof(UVSet)));
    if (!to.uv_sets)
        return false;
    // The count is set before the entries are filled so that free_uv_sets can clean up a half-made
    // copy; entries not reached are still null from calloc.
    to.uv_set_count = from.uv_set_count;
    to.active_uv_set = from.active_uv_set;
    const size_t bytes = sizeof(TriangleUV) * size_t{from.triangle_count};
    for (uint32_t i = 0; i < from.uv_set_count; ++i) {
        UVSet& s = to.uv_sets[i];
        s.name = copy_name(uv_set_name(from, i));
        if (!s.name) {
            free_uv_sets(to);
            return false;
        }
        if (i == from.active_uv_set)
            continue;
        // malloc(0) may return null, which would look like running out of memory, so at least one
        // byte is requested.
        s.uvs = static_cast<TriangleUV*>(malloc(bytes ? bytes : 1));
        if (!s.uvs) {
            free_uv_sets(to);
            return false;
        }
        if (bytes)
            memcpy(s.uvs, from.uv_sets[i].uvs, bytes);
    }
    return true;
}

// Without a list only i = 0 succeeds, and only when there are coordinates.
bool select_uv_set(MeshObject& object, uint32_t i)
{
    if (!object.uv_sets || i >= object.uv_set_count)
        return i == 0 && object.triangle_uvs;
    if (i == object.active_uv_set)
        return true;
    UVSet& from = object.uv_sets[object.active_uv_set];
    UVSet& to = object.uv_sets[i];
    // The current corners are parked in their own entry before triangle_uvs is overwritten;
    // otherwise the only pointer to them would be lost.
    from.uvs = object.triangle_uvs;
    object.triangle_uvs = to.uvs;
    to.uvs = nullptr;
    object.active_uv_set = i;
    return true;
}

// When several sets share a name, the lowest index wins.
uint32_t find_uv_set(const MeshObject& object, const char* name)
{
    const uint32_t total = uv_set_total(object);
    for (uint32_t i = 0; i < total; ++i)
        if (strcmp(uv_set_name(object, i), name) == 0)
            return i;
    return total;
}

bool insert_uv_set(MeshObject& object, uint32_t i, UVSet& set)
{
    const uint32_t total = uv_set_total(object);
    if (i > total || !set.name)
        return false;
    // The new list is built aside and the object is changed only after the last allocation has
    // succeeded, which is what leaves it untouched on failure.
    auto* list = static_cast<UVSet*>(calloc(size_t{total} + 1, sizeof(UVSet)));
    if (!list)
        return false;
    if (object.uv_sets) {
        memcpy(list, object.uv_sets, sizeof(UVSet) * object.uv_set_count);
    } else if (total == 1) {
        // The one unnamed set gets a place in the list, under the name "".
        list[0].name = copy_name("");
        if (!list[0].name) {
            free(list);
            return false;
        }
    }
    uint32_t active = active_uv_set(object);
    memmove(list + i + 1, list + i, sizeof(UVSet) * (total - i));
    list[i] = set;
    if (total == 0) {
        // The first set: it becomes triangle_uvs.
        object.triangle_uvs = set.uvs;
        list[i].uvs = nullptr;
        active = 0;
    } else if (i <= active) {
        // The active set moved up one place: with sets 0 to 2 and set 1 active, inserting at 1
        // makes the active index 2.
        ++active;
    }
    free(object.uv_sets);
    object.uv_sets = list;
    object.uv_set_count = total + 1;
    object.active_uv_set = active;
    set = UVSet{};
    return true;
}

bool remove_uv_set(MeshObject& object, uint32_t i, UVSet& set)
{
    if (!object.uv_sets || i >= object.uv_set_count)
        return false;
    uint32_t active = object.active_uv_set;
    // When set 0 is taken out, its successor at index 1 takes over and slides down to index 0, so
    // active becomes 0. With only one set, next is past the end and triangle_uvs becomes null.
    if (i == active) {
        // The one before becomes active: its corners become triangle_uvs.
        const uint32_t next = i > 0 ? i - 1 : 1;
        // The outgoing entry gets its corners back so that the caller receives them along with the
        // name.
        object.uv_sets[i].uvs = object.triangle_uvs;
        object.triangle_uvs = next < object.uv_set_count ? object.uv_sets[next].uvs : nullptr;
        if (next < object.uv_set_count)
            object.uv_sets[next].uvs = nullptr;
        active = i > 0 ? i - 1 : 0;
    } else if (i < active) {
        --active;
    }
    set = object.uv_sets[i];
    memmove(object.uv_sets + i, object.uv_sets + i + 1, sizeof(UVSet) * (object.uv_set_count - i - 1));
    --object.uv_set_count;
    object.active_uv_set = active;
    if (object.uv_set_count == 0 || (object.uv_set_count == 1 && object.uv_sets[0].name[0] == '\0')) {
        // Nothing left to name: no list, or the one unnamed set as triangle_uvs alone.
        if (object.uv_set_count == 1)
            free(object.uv_sets[0].name);
        free(object.uv_sets);
        object.uv_sets = nullptr;
        object.uv_set_count = 0;
        object.active_uv_set = 0;
    }
    return true;
}

// The differences are taken before out is written, so out may be one of the inputs.
void VecMul(const Point3f& a, const Point3f& b, const Point3f& c, Point3f& out)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float ex = c.x - b.x, ey = c.y - b.y, ez = c.z - b.z;
    out.x = dy * ez - dz * ey;
    out.y = dz * ex - dx * ez;
    out.z = dx * ey - dy * ex;
}

// Dividing by the negative length also reverses the direction. For a = (1, 0, 0), b = (0, 0, 0), c
// = (0, 1, 0), VecMul gives (0, 0, 1) and the normal ends up pointing along -z.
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
            // The sign is tested before the cast, which would turn -1 into 4294967295.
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
    // This copies only the pointers, so loaded is reset below without freeing anything; object and
    // loaded must be two different records.
    if (ok)
        object = loaded;
    else
        CloseObj(loaded);
    loaded = MeshObject{};
    return ok;
}

// One nonzero value ends the search; -0.0 compares equal to zero and counts as zero.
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
