// The texture window's zoom and pan arithmetic.
#include "uv_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Converts between window points and (u, v) under a zoomed, panned view, and derives new views
// from old ones. A view is a level and the (u, v) at window point (3, 22); view_zoom makes the
// level a factor, which the two scales multiply by the window's size for both mappings. At home,
// picks and marks go to uv_from_pick and mark_from_uv instead, so the test is exact.
bool view_at_home(const UvView& view)
{
    return view.level == 0 && view.u0 == 0 && view.v0 == 0;
}

double view_zoom(const UvView& view)
{
    return std::exp2(view.level / 4.0);
}

double view_scale_u(const UvView& view, int wwidth)
{
    return wwidth * view_zoom(view);
}

double view_scale_v(const UvView& view, int wheight)
{
    return wheight * view_zoom(view);
}

void view_point_uv(const UvView& view, double x, double y, int wwidth, int wheight, double* u, double* v)
{
    *u = view.u0 + (x - 3) / view_scale_u(view, wwidth);
    *v = view.v0 + (y - 22) / view_scale_v(view, wheight);
}

void view_uv_point(const UvView& view, double u, double v, int wwidth, int wheight, double* x, double* y)
{
    *x = 3 + (u - view.u0) * view_scale_u(view, wwidth);
    *y = 22 + (v - view.v0) * view_scale_v(view, wheight);
}

UV view_uv_from_pick(const UvView& view, int x, int y, int wwidth, int wheight)
{
    if (view_at_home(view))
        return uv_from_pick(x, y, wwidth, wheight);
    double u, v;
    view_point_uv(view, x, y, wwidth, wheight, &u, &v);
    return {static_cast<float>(u), static_cast<float>(v)};
}

namespace {
int32_t truncate_to_int32(double d)
{
    // Casting NaN or an out-of-range double to an integer is undefined, so these cases are settled
    // before the cast.
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(d);
}
}  // namespace

Mark view_mark_from_uv(const UvView& view, float u, float v, int wwidth, int wheight)
{
    if (view_at_home(view))
        return mark_from_uv(u, v, wwidth, wheight);
    double x, y;
    view_uv_point(view, u, v, wwidth, wheight, &x, &y);
    return {truncate_to_int32(x + 2), truncate_to_int32(y - 2)};
}

UvView view_zoomed(const UvView& view, int steps, double x, double y, int wwidth, int wheight)
{
    double u, v;
    view_point_uv(view, x, y, wwidth, wheight, &u, &v);
    UvView out = view;
    out.level = std::clamp(view.level + steps, kViewLevelMin, kViewLevelMax);
    // At a level limit the origin is left alone, so further steps cannot shift it by rounding.
    if (out.level == view.level)
        return view;
    // Solves view_point_uv for the origin at the new scale. With width 800, x = 403 and u0 = 0, u
    // is 0.5; four steps in make the scale 1600 and u0 = 0.5 - 400 / 1600 = 0.25.
    out.u0 = u - (x - 3) / view_scale_u(out, wwidth);
    out.v0 = v - (y - 22) / view_scale_v(out, wheight);
    // Back at zoom 1 with the square in place: exactly home, so the home mapping holds again.
    if (out.level == 0 && std::fabs(out.u0) < 1e-12 && std::fabs(out.v0) < 1e-12)
        out.u0 = out.v0 = 0;
    return out;
}

UvView view_panned(const UvView& view, double dx, double dy, int wwidth, int wheight)
{
    UvView out = view;
    // Subtracted because a picture moving right brings smaller u to the left edge.
    out.u0 -= dx / view_scale_u(view, wwidth);
    out.v0 -= dy / view_scale_v(view, wheight);
    return out;
}

UvView view_framing(const UvView& view, double u_lo, double v_lo, double u_hi, double v_hi)
{
    UvView out = view;
    const double du = u_hi - u_lo, dv = v_hi - v_lo;
    if (du > 0 || dv > 0) {
        // The largest zoom at which the box fits with a tenth of its size to spare, so that
        // corners on its edges are not on the area's border: 1 / (1.1 extent), as a whole level.
        const double fit = std::min(du > 0 ? 1 / (1.1 * du) : std::numeric_limits<double>::infinity(),
                                    dv > 0 ? 1 / (1.1 * dv) : std::numeric_limits<double>::infinity());
        // Rounded down, since the next level up would eat into the margin: an extent of 0.25 gives
        // fit 3.64, 7.45 levels, so level 7.
        out.level = std::clamp(static_cast<int>(std::floor(4 * std::log2(fit))), kViewLevelMin, kViewLevelMax);
    }
    // The window spans 1 / zoom units both ways, whatever its shape.
    const double half = 0.5 / view_zoom(out);
    out.u0 = (u_lo + u_hi) / 2 - half;
    out.v0 = (v_lo + v_hi) / 2 - half;
    return out;
}
