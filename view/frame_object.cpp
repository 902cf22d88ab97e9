// Framing polyskin's object: the sphere around ob as the view scales it, and the camera moved to
// show all of it.
#include "editing/editing.h"
#include "editing/object_version.h"
#include "view.h"
#include "view_fit.h"

namespace {

// What the sphere was computed from. Addresses and counts alone would miss points moved in place,
// so such an edit must also change object_version or the old sphere stays.
struct SphereKey {
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t point_count = 0, triangle_count = 0;
    uint64_t version = 0;
    Scale3 scale = {0, 0, 0};

    bool operator==(const SphereKey&) const = default;
};

SphereKey sphere_key;
BoundingSphere sphere;
// Needed because a default key could equal that of an empty object at zero scale.
bool sphere_made = false;

}  // namespace

const BoundingSphere& view_sphere()
{
    const SphereKey key = {ob.points, ob.triangles, ob.point_count, ob.triangle_count, object_version, scale_factors()};
    if (!sphere_made || !(key == sphere_key)) {
        sphere = bounding_sphere(ob, key.scale);
        sphere_key = key;
        sphere_made = true;
    }
    return sphere;
}

void frame_object()
{
    const BoundingSphere& s = view_sphere();
    // Handed on even when invalid; only the camera move below needs a valid sphere.
    set_view_fit(s);
    if (!s.valid)
        return;
    const float spin[3] = {Kamera_spinX, Kamera_spinY, Kamera_spinZ};
    const float rotation[3] = {static_cast<float>(rotx), static_cast<float>(roty), static_cast<float>(rotz)};
    const CameraPosition at = frame_sphere(s, spin, rotation);
    // Only the position changes: the camera's spin and the object's rotation are inputs here.
    Kamera_x = at.x;
    Kamera_y = at.y;
    Kamera_z = at.z;
}
