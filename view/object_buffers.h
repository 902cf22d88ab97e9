// The object's triangles in GL vertex buffers: made once per change of the object, drawn with
// one call a frame. The immediate-mode draw_triangles stays as the reference they must match.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"

// True: Obj_Draw draws from the buffers; false: in immediate mode.
extern bool draw_from_buffers;

// Draws the object's triangles as draw_triangles(object, true) does, for texture mode mode
// (TEKSTUR): in mode 1 each corner's point with its triangle's normal, which is all that sphere
// mapping reads; in the other modes each corner's point with its texture coordinates, every
// distinct pair of point and coordinates once, through an index buffer. Triangles naming a point
// the object lacks are left out, corners without coordinates get (0, 0). The buffers are made
// again when object_version moves, the object's arrays are other ones or the GL context changed;
// when they cannot be made the triangles go in immediate mode. Leaves no vertex array enabled and
// no buffer bound.
void draw_object_buffers(const MeshObject& object, int32_t mode);

// Frees the buffers; needs the GL context they were made in to be current.
void release_object_buffers();

// What the buffers of a texture mode hold: vertices, indices drawn (corners when not indexed),
// and how many times they were made.
struct ObjectBufferStats {
    uint32_t vertices = 0, drawn = 0;
    bool indexed = false;
    uint64_t builds = 0;
};
ObjectBufferStats object_buffer_stats(int32_t mode);
