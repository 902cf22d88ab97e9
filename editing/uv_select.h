// The texture window's selection of corners and triangles, and the transforms of what is
// selected: moving, turning and scaling in the (u, v) plane. No GUI here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// One flag per corner, three per triangle in the order of triangle_uvs; 1 is selected.
extern std::vector<uint8_t> uv_selected;
// Moves on each uv_selection_changed(), so that what shows the selection knows to draw again.
extern uint64_t uv_selection_version;
// Says that uv_selected changed.
void uv_selection_changed();
// The status line's account of a selection: "Selected: N corners, M triangles".
std::string selection_report(const std::vector<uint8_t>& selected);

// Makes the flags fit an object of triangle_count triangles: all cleared when they do not.
void fit_selection(std::vector<uint8_t>& selected, uint32_t triangle_count);

struct SelectionCounts {
    uint64_t corners = 0;
    uint64_t triangles = 0;  // those whose three corners are all selected
};
SelectionCounts count_selection(const std::vector<uint8_t>& selected);

// Selects every corner with u_lo <= u <= u_hi and v_lo <= v <= v_hi; without add, the others
// are cleared. Corners whose coordinates are not finite are never inside.
void select_box(const TriangleUV* uvs, uint32_t triangle_count, double u_lo, double v_lo, double u_hi, double v_hi,
                bool add, std::vector<uint8_t>& selected);

// The corner nearest to (u, v) within radius pixels, distances measured with su and sv pixels
// per unit of u and v; -1 when none is that near.
int64_t corner_near(const TriangleUV* uvs, uint32_t triangle_count, double u, double v, double su, double sv,
                    double radius);
// The last triangle whose (u, v) outline holds the point, -1 when none does.
int64_t triangle_at(const TriangleUV* uvs, uint32_t triangle_count, double u, double v);

// A click on corner c: every corner at exactly its (u, v) (the point as the layout shows it).
// Without toggle they become the selection; with it they are added, or cleared if c was
// selected.
void select_point(const TriangleUV* uvs, uint32_t triangle_count, uint64_t c, bool toggle,
                  std::vector<uint8_t>& selected);
// A click inside triangle t: its three corners, as select_point does with one (the flags must
// already fit the object, see fit_selection).
void select_triangle(uint32_t t, bool toggle, std::vector<uint8_t>& selected);

// The chart of triangle t: the triangles joined to it through corners of the same (u, v),
// all their corners selected (with toggle added, or cleared if t's corners all were).
void select_chart(const TriangleUV* uvs, uint32_t triangle_count, uint32_t t, bool toggle,
                  std::vector<uint8_t>& selected);

// The bounding box of the selected corners; false when none is selected.
bool selection_bounds(const TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected,
                      double* u_lo, double* v_lo, double* u_hi, double* v_hi);

// (u, v) -> (a u + b v + tx, c u + d v + ty), worked out in double precision.
struct UvAffine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
UvAffine uv_move(double du, double dv);
// A turn by degrees about (cu, cv), positive from +u towards +v; quarter turns are exact.
UvAffine uv_rotate(double cu, double cv, double degrees);
UvAffine uv_scale(double cu, double cv, double factor);

// Weld: the selected corners of each point of the object (the same vertex index in triangles)
// all get the mean of their (u, v), worked out in double precision. Returns how many corners
// changed.
uint64_t weld_selection(const MeshTriangle* triangles, TriangleUV* uvs, uint32_t triangle_count,
                        const std::vector<uint8_t>& selected);

// Writes into to each selected corner of from transformed, stored as single precision; the
// other corners of to are left as they are.
void transform_selection(const TriangleUV* from, TriangleUV* to, uint32_t triangle_count,
                         const std::vector<uint8_t>& selected, const UvAffine& affine);
