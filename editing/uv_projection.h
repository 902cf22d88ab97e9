// Texture coordinates from the object's shape: cylindrical, spherical and box projection, and
// "Fit UVs". No GUI here; every input is a parameter, and the points are multiplied by scale
// (the view's scale) before they are projected.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"

// The axis a cylinder or a sphere is wrapped about.
enum ProjectionAxis : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

// Wraps a cylinder about the axis through the centre of the object's scaled bounds and gives
// every triangle corner its coordinates: u from the angle about the axis (one turn is the
// picture's width; the front, the side the axis's next axis points to, is at u 0.5), v from the
// height along the axis, 0 at the object's top and 1 at its bottom. A triangle that spans the
// seam at the back has its u unwrapped across it, and the whole layout is then moved (and, only
// if it is wider than the picture, shrunk) back into 0..1. A corner on the axis takes the mean u
// of its triangle's other corners. Returns the number of triangles given coordinates; triangles
// with a vertex index out of range or a non-finite point keep theirs, and an object without
// triangle_uvs or an axis outside 0..2 is left as it is (0).
uint32_t project_cylindrical(MeshObject& object, int axis, const Scale3& scale);

// Like project_cylindrical, but v from the latitude seen from the centre of the scaled bounds:
// 0 at the pole the axis points to, 0.5 at the equator, 1 at the other pole.
uint32_t project_spherical(MeshObject& object, int axis, const Scale3& scale);

// Projects every triangle onto the bounding box's side its normal faces most, and lays the six
// sides out in a 3 x 2 grid of the picture: top row +X, +Y, +Z, bottom row -X, -Y, -Z (each
// cell 1/3 wide and 1/2 high). Each side is seen from outside, upright (+Y seen from above with
// -Z at its top, -Y from below with +Z at its top); all sides share one scale, the largest at
// which every side of the bounds fits its cell, and each is centred in its cell. A triangle
// whose normal is zero goes to +X; among equal components X wins over Y over Z. Returns and
// leaves alone as project_cylindrical does.
uint32_t project_box(MeshObject& object, const Scale3& scale);

// "Fit UVs": scales and moves all finite coordinates of the triangle_count entries of uvs so that
// their bounding box starts at (0, 0) and its longer side is 1, keeping their aspect. When all
// finite coordinates are equal they are only clamped into 0..1. Non-finite coordinates stay as
// they are. Returns 0, or -1 when there was no finite coordinate (nothing changed).
int fit_uvs(TriangleUV* uvs, uint32_t triangle_count);
// Whether fit_uvs would change any coordinate of uvs (false without a finite one).
bool fit_uvs_changes(const TriangleUV* uvs, uint32_t triangle_count);
