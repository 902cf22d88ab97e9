// The texture window's view of the (u, v) plane: how far it is zoomed and which texel lies at
// the drawing area's top-left. At home (zoom 1, nothing panned) the window's own mapping of
// marks and picks holds unchanged. No GUI here.
#pragma once

#include <cstdint>

#include "editing.h"

// Zoom is 2^(level / 4): four wheel steps double it, from 1/8 (level -12) to 64 (level 24).
constexpr int kViewLevelMin = -12;
constexpr int kViewLevelMax = 24;

struct UvView {
    int level = 0;
    // The (u, v) that a pick at the drawing area's top-left pixel (3, 22) gives.
    double u0 = 0, v0 = 0;
};

bool view_at_home(const UvView& view);
double view_zoom(const UvView& view);
// Pixels of the window per unit of u and of v.
double view_scale_u(const UvView& view, int wwidth);
double view_scale_v(const UvView& view, int wheight);

// The (u, v) under a window point, in double precision.
void view_point_uv(const UvView& view, double x, double y, int wwidth, int wheight, double* u, double* v);
// The window point of (u, v), as picks see it (the inverse of view_point_uv).
void view_uv_point(const UvView& view, double u, double v, int wwidth, int wheight, double* x, double* y);
// A pick at (x, y): uv_from_pick at home, else view_point_uv stored as single precision.
UV view_uv_from_pick(const UvView& view, int x, int y, int wwidth, int wheight);
// Where a corner is drawn: mark_from_uv at home, else 2 right and 2 up of its pick point,
// truncated, as the home mapping does.
Mark view_mark_from_uv(const UvView& view, float u, float v, int wwidth, int wheight);

// The view zoomed by steps levels (wheel steps; positive zooms in), kept within the levels,
// so that the texel under the window point (x, y) stays under it.
UvView view_zoomed(const UvView& view, int steps, double x, double y, int wwidth, int wheight);
// The view moved with the pointer by (dx, dy) window pixels: the picture follows the pointer.
UvView view_panned(const UvView& view, double dx, double dy, int wwidth, int wheight);
// The view at the largest level that shows the box u_lo..u_hi, v_lo..v_hi whole with a margin
// of a tenth of its size, centred on it.
// A box of no size keeps the level and centres on it.
UvView view_framing(const UvView& view, double u_lo, double v_lo, double u_hi, double v_hi);
