// Framing an object in the 3D view: the sphere around it, and where the camera goes so that
// the sphere fills the view as the start camera shows the sample cube. Arithmetic only: the
// view applies the result to its camera and projection.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"

// The sphere around the points that the object's triangles use (all points when no triangle
// names only points the object has): centre the middle of the box around them, radius the
// largest distance from it. Points are multiplied by scale first, as the view scales the
// object. Points with a coordinate that is not finite are left out; valid is false when no point
// is left.
struct BoundingSphere {
    Point3f centre = {0, 0, 0};
    float radius = 0;
    bool valid = false;
};
BoundingSphere bounding_sphere(const MeshObject& object, const Scale3& scale = {});

// The start view: the camera 4 units in front of the scene's origin, near plane 1, far plane
// 100, keys stepping 0.1; and the radius of the sphere around the sample cube (side 2.2) that it
// frames. Framing any object places the camera as that view places it for the sample, scaled by
// the ratio of the radii.
inline constexpr double kStartDistance = 4.0;
inline constexpr double kStartNear = 1.0;
inline constexpr double kStartFar = 100.0;
inline constexpr double kSampleRadius = 1.9052558883257653;  // 1.1 * sqrt(3)

// The object's size relative to the sample cube: the factor by which the framed camera's
// distance, its near and far planes and the camera steps are those of the start view. 1 for a
// sphere that is not valid or has no extent; kept within [1e-6, 1e9] so that the planes stay
// usable in single precision.
double view_scale_for(const BoundingSphere& sphere);

// The camera translation (Kamera_x, Kamera_y, Kamera_z) that puts the sphere's centre straight
// ahead of the eye at kStartDistance * view_scale_for(sphere), for the camera spins and the
// object's rotation as the frame applies them: the camera turns by spin[0] about x, spin[1]
// about y, spin[2] about z, then the object by rotation[0], [1], [2] about x, y, z (degrees).
// The sphere is of the scaled object. Computed in double precision.
struct CameraPosition {
    float x, y, z;
};
CameraPosition frame_sphere(const BoundingSphere& sphere, const float spin[3], const float rotation[3]);
