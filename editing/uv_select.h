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
// The status line's account of a selection: "Selected: N corners, M triangles, K charts", the
// charts counted from chart_of (see point_charts).
std::string selection_report(const std::vector<uint8_t>& selected, const std::vector<uint32_t>& chart_of);

// Makes the flags fit an object of triangle_count triangles: all cleared when they do not.
void fit_selection(std::vector<uint8_t>& selected, uint32_t triangle_count);
// Makes uv_selected belong to object: kept while it has the same triangles (the same array, the
// same counts and the same points at a sample of triangles: a coordinate edit, its undo and
// redo, or put coords keep them), cleared for another object (a load, or undo and redo of one).
void fit_uv_selection(const MeshObject& object);

struct SelectionCounts {
    uint64_t corners = 0;
    uint64_t triangles = 0;  // those whose three corners are all selected
    uint64_t charts = 0;     // charts (see select_chart) that hold a selected corner
};
// The counts of corners and triangles; charts is left 0 (see count_selected_charts).
SelectionCounts count_selection(const std::vector<uint8_t>& selected);
// The chart of every triangle, numbered 0, 1, ... : triangles joined through corners of the same
// (u, v), as select_chart walks them.
std::vector<uint32_t> point_charts(const TriangleUV* uvs, uint32_t triangle_count);
// How many charts (chart_of from point_charts) hold at least one selected corner; 0 when the
// flags do not fit.
uint64_t count_selected_charts(const std::vector<uint32_t>& chart_of, const std::vector<uint8_t>& selected);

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

// The chart of triangle t: the triangles joined to it through corners of the same (u, v)
// (a corner that is not a number joins nothing), all their corners selected (with toggle added, or cleared if t's corners all were).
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
// A mirror across the line u = cu (flip_u) or v = cv: u becomes 2 cu - u, or v becomes 2 cv - v.
UvAffine uv_flip(double cu, double cv, bool flip_u);

// Weld: the selected corners of each point of the object (the same vertex index in triangles)
// all get the mean of their (u, v), worked out in double precision. Returns how many corners
// changed.
uint64_t weld_selection(const MeshTriangle* triangles, TriangleUV* uvs, uint32_t triangle_count,
                        const std::vector<uint8_t>& selected);

// Writes into to each selected corner of from transformed, stored as single precision; the
// other corners of to are left as they are. from and to may be the same array.
void transform_selection(const TriangleUV* from, TriangleUV* to, uint32_t triangle_count,
                         const std::vector<uint8_t>& selected, const UvAffine& affine);

// Split: the selected triangles (all three corners selected) leave their chart. The piece they
// make moves, as one, by a gap of 1/50 of the larger side of its bounds, in the direction from
// the centre of the bounds of its neighbours (the unselected triangles with a corner at one of
// the piece's points) to the centre of the piece's bounds, along +u when the two centres are
// the same. Inside the piece the corners stay joined; the seam opens. Nothing changes when no
// unselected triangle shares a point with the piece. Returns how many corners changed.
uint64_t split_selection(TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected);

// Straighten: the selected corners go onto one line, the least-squares line through them (the
// line through their mean along the principal axis of their spread, so the sum of squared
// distances to it is least); each corner moves to its nearest point on it. When the spread has
// no principal axis (as much every way) the line runs along u. Needs two corners at different
// points; returns how many corners changed.
uint64_t straighten_selection(TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected);
