// Texture-coordinate editing: the grid projection, the selection and its marks, the
// object's rotation and scale, and the texture window's geometry. No GUI or GL here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mesh/mesh.h"

extern MeshObject ob;  // the program's one object

// ---- Rotation, scale and bounds ----
extern int32_t rotx, roty, rotz;  // degrees, the object's turn in the 3D view
extern int32_t ROTATE;            // 1 while the view spins the object about y by itself
extern float scalex, scaley, scalez;  // 0.01 .. 4.0, 1.0 at start
// The three factors as one, as the panel and the writers hand them on.
inline Scale3 scale_factors() { return {scalex, scaley, scalez}; }
extern uint32_t minx, maxx, miny, maxy, minz, maxz;  // extreme-point indices

// Writes the text format with the points multiplied by the view's scale (write_ascii).
int save_ascii(const char* path, const char* name, const MeshObject& object);
// Writes the C++ export with the points multiplied by the view's scale (write_cpp).
int save_cpp(const char* path, const char* name, const MeshObject& object);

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

// The labels of the projection variants, in the order of their numbers, ended by null (the
// first rows of the entries in editing/uv_entries.h).
extern const char* const textur[7];

// Gives every corner that falls into a cell of the divisions x divisions grid over the
// object's scaled extent in the variant's plane that cell's coordinates. Returns 0.
// Cell boundaries and coordinates accumulate by repeated single-precision addition; the
// points are multiplied by scale first. Nothing changes for an object without points or
// triangle_uvs, a variant above 5 or divisions outside 1..kMaxGridDivisions. Corners whose
// vertex index is out of range and NaN coordinates are left alone.
int siatka(unsigned variant, int divisions, MeshObject& object, const Scale3& scale);

// The same projection done by testing every corner against every cell in turn, as slow as
// that is (cells times corners). The reference that siatka must match bit for bit.
int siatka_scan(unsigned variant, int divisions, MeshObject& object, const Scale3& scale);

// Largest number of divisions siatka and siatka_scan accept.
constexpr int kMaxGridDivisions = 1 << 16;

// Sets the six extreme-point indices for the object. Returns 0.
int check_minmax(const MeshObject& object);

// Writes the bounds text of one axis (0 x, 1 y, 2 z) into buf: "%4.5f/%4.5f/%4.5f" of lo, hi and
// hi - lo, or "%4.5f/%4.5f" of lo and hi when two_values, where lo and hi are that coordinate of
// the points at the axis's min and max index times factor. Cut to fit size bytes. An object
// without points leaves buf unchanged.
void bounds_text(char* buf, size_t size, const MeshObject& object, int axis, float factor, bool two_values);

// Multiplies every point by the factors, in single precision ("Perform scale"). The caller
// resets the factors.
void perform_scale(MeshObject& object, const Scale3& scale);

// ---- Marks and picks in the texture window ----

// Where a corner with these coordinates is drawn: (WWIDTH*u + 5, WHEIGHT*v + 20), truncated.
Mark mark_from_uv(float u, float v, int wwidth, int wheight);
// Whether a window point may be picked: 4 <= x <= wwidth + 2 and 23 <= y <= wheight + 18.
bool pick_accepted(int x, int y, int wwidth, int wheight);
// The coordinates of a picked window point: ((x - 3) / wwidth, (y - 22) / wheight).
UV uv_from_pick(int x, int y, int wwidth, int wheight);

// What a key in the texture window asks of the panel afterwards.
enum class TexwinKeyEffect { None, SetTriangleSlider, SetCornerSlider };

// The camera values the texture window's keys move (the 3D view owns them), and the factor of
// their 0.1 steps (the view's scale for the object's size; none: 1).
struct CameraRefs {
    float *x, *y, *z, *spinX, *spinY, *spinZ;
    const float* step = nullptr;
};

// Applies one character of the texture window's key table to wyb_trojkat, rog and the camera.
// The caller then sets the triangle slider to wyb_trojkat or the corner slider to rog + 1.
TexwinKeyEffect texwin_key(int ch, uint32_t triangle_count, const CameraRefs& camera);
