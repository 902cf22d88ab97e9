// What the views show of a layout's faults, per triangle: its stretch and whether its (u, v)
// overlap other triangles'. Display-free; the 3D view colours by the one, the texture window
// marks the other.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// Each triangle's L2 stretch (Sander et al.) relative to the object's mean texel density: the
// stretch of its (u, v) against its 3D shape, times the square root of the object's whole
// (u, v) area over its whole 3D area, so that a layout scaled uniformly counts as 1 whatever its
// scale. A triangle with a 3D area but none in (u, v) gets infinity; one without a 3D area (or
// with a point out of range or not finite) gets 1. Empty when the object has no triangle_uvs.
std::vector<float> triangle_stretches(const MeshObject& object);

// For each triangle, 1 when it covers a pixel that another triangle covers too, rasterised at
// raster x raster over u, v = 0..1 by the rule of uv_stats' overlap; 0 otherwise. Empty when the
// object has no triangle_uvs.
std::vector<uint8_t> overlapping_triangles(const MeshObject& object, int raster = 1024);

// The two above for the object as it stands, made again only when object_version moved or the
// object's arrays are other ones. The reference stays valid until the next call.
const std::vector<float>& cached_triangle_stretches(const MeshObject& object);
const std::vector<uint8_t>& cached_overlapping_triangles(const MeshObject& object);
// How many times cached_overlapping_triangles made its marks: a new value, new marks.
uint64_t cached_overlaps_generation();
