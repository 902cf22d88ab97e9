// The 3D view fitted to the object: framing, the planes and steps that follow the object's size,
// and the corner markers drawn to its scale.
#pragma once

#include <cstdint>

#include "editing/framing.h"
#include "mesh/mesh.h"

// The object's size relative to the sample cube (1 at start and without an object): the camera
// keys step 0.1 times it, the Camera window's arrows add times it, and the near and far planes
// are 1 and 100 times it.
extern float view_scale;
// The near and far planes of the projection that reshape sets.
extern float view_near, view_far;

// Half the side of the smallest corner marker, in pixels: markers on a far or tiny object stay
// this large on the screen.
inline constexpr float kMarkerMinPixels = 8.0f;

// Sets view_scale and the planes for an object with this sphere (view_scale_for) and applies
// the projection when a GL context is current. Returns the scale.
double set_view_fit(const BoundingSphere& sphere);

// polyskin's object ob (the view's own, beside the GL stack):
// The sphere around ob as the view scales it (scalex, scaley, scalez), made again only when the
// object or the factors changed.
const BoundingSphere& view_sphere();
// Frames ob: keeps the camera's spins and the object's rotation and moves the camera so that the
// sphere around the scaled object fills the view as the start camera's view of the sample cube,
// looking at its centre; sets view_scale and the planes (set_view_fit). Without points only the
// scale goes back to 1.
void frame_object();

// Sets the projection: 60 degrees, aspect 1.3333, from view_near to view_far; leaves
// GL_MODELVIEW selected.
void apply_projection();

// Draws the markers of triangle selected's three corners with texture 1's digit cells, as
// squares facing the eye, upright, centred on the corners as the current modelview places them
// and brought towards the eye by half their side so that the faces meeting at a corner do not
// cut them. Half the side: half_side in eye-space units, and at least kMarkerMinPixels on the
// screen. Draws nothing for a selection beyond the triangles and leaves out corners naming a
// point the object lacks or lying behind the eye.
void draw_corner_markers(const MeshObject& object, uint32_t selected, float half_side);

// Sets the C library's heap so that the GL library's per-frame buffers are reused rather than
// mapped and unmapped, or the heap grown and trimmed, every frame. Called first thing in main.
void set_heap_for_frames();
