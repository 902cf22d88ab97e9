// Texture-coordinate editing: the grid projection, the selection and its marks, the
// object's rotation and scale, and the texture window's geometry. No GUI or GL here.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"

// ---- Rotation, scale and bounds ----
extern int32_t rotx, roty, rotz;  // degrees, the object's turn in the 3D view
extern int32_t ROTATE;            // 1 while the view spins the object about y by itself
extern float scalex, scaley, scalez;  // 0.01 .. 4.0, 1.0 at start
extern uint32_t minx, maxx, miny, maxy, minz, maxz;  // extreme-point indices

// ---- Selection ----
struct Mark {
    int32_t x, y;
};
extern uint32_t wyb_trojkat;         // selected triangle
extern int32_t rog;                  // selected corner, 0..2
extern Mark wybrany_trojkat[3];      // where the corners are drawn in the texture window

// ---- Texture window geometry (set by the configuration) ----
extern int32_t window_x, window_y;  // outer top-left corner on the screen
extern int32_t WWIDTH, WHEIGHT;     // inner size: the drawing area

// Gives every corner that falls into a cell of the divisions x divisions grid over the
// object's scaled extent in the variant's plane that cell's coordinates. Returns 0.
int siatka(unsigned variant, int divisions, MeshObject& object);

// Sets the six extreme-point indices for the object. Returns 0.
int check_minmax(const MeshObject& object);
