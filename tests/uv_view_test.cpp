// The texture window's zoom and pan: the home mapping, zoom about the pointer, pan, framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editing/uv_view.h"

namespace {

// The texel under a window point, worked out here from the view's fields: the zoom is
// 2^(level/4), the drawing area's top-left pixel (3, 22) shows (u0, v0).
void texel_under(const UvView& view, double x, double y, int w, int h, double* u, double* v)
{
    const double zoom = std::pow(2.0, view.level / 4.0);
    *u = view.u0 + (x - 3) / (w * zoom);
    *v = view.v0 + (y - 22) / (h * zoom);
}

TEST(UvView, HomeKeepsTheWindowsMapping)
{
    const UvView home;
    ASSERT_TRUE(view_at_home(home));
    for (int x : {4, 131, 200, 258})
        for (int y : {23, 150, 274}) {
            const UV a = view_uv_from_pick(home, x, y, 256, 256);
            const UV b = uv_from_pick(x, y, 256, 256);
            EXPECT_EQ(a.u, b.u);
            EXPECT_EQ(a.v, b.v);
            const Mark m = view_mark_from_uv(home, a.u, a.v, 256, 256);
            const Mark n = mark_from_uv(a.u, a.v, 256, 256);
            EXPECT_EQ(m.x, n.x);
            EXPECT_EQ(m.y, n.y);
        }
    const UV centre = view_uv_from_pick(home, 131, 150, 256, 256);
    EXPECT_EQ(centre.u, 0.5f);
    EXPECT_EQ(centre.v, 0.5f);
}

TEST(UvView, ZoomKeepsTheTexelUnderThePointerAtEveryStep)
{
    struct Case {
        double x, y;
        int w, h;
    };
    const Case cases[] = {{131, 150, 256, 256}, {3, 22, 256, 256}, {40.5, 200, 300, 200}, {259, 278, 256, 256}};
    for (const Case& c : cases) {
        UvView view;
        double u0, v0;
        texel_under(view, c.x, c.y, c.w, c.h, &u0, &v0);
        // In to the top, out to the bottom, and back in to zoom 1, one wheel step at a time.
        int direction = 1;
        for (int step = 0; step < 36 + 36 + 12; ++step) {
            if (step == 36)
                direction = -1;
            if (step == 72)
                direction = 1;
            const int before = view.level;
            view = view_zoomed(view, direction, c.x, c.y, c.w, c.h);
            EXPECT_EQ(view.level, std::clamp(before + direction, -12, 24));
            double u, v;
            texel_under(view, c.x, c.y, c.w, c.h, &u, &v);
            EXPECT_NEAR(u, u0, 1e-12) << "step " << step;
            EXPECT_NEAR(v, v0, 1e-12) << "step " << step;
        }
        EXPECT_EQ(view.level, 0);
    }
}

TEST(UvView, ZoomStopsAtOneEighthAndSixtyFour)
{
    UvView view;
    for (int i = 0; i < 50; ++i)
        view = view_zoomed(view, 1, 100, 100, 256, 256);
    EXPECT_EQ(view_zoom(view), 64.0);
    for (int i = 0; i < 100; ++i)
        view = view_zoomed(view, -1, 100, 100, 256, 256);
    EXPECT_EQ(view_zoom(view), 0.125);
}

TEST(UvView, ZoomedMarksAndPicksAgree)
{
    UvView view;
    view = view_zoomed(view, 8, 131, 150, 256, 256);  // 4 times, about the centre
    // At 4 times the centre stays and a point 64 pixels right is 1/16 further in u.
    const UV c = view_uv_from_pick(view, 131, 150, 256, 256);
    EXPECT_FLOAT_EQ(c.u, 0.5f);
    const UV r = view_uv_from_pick(view, 195, 150, 256, 256);
    EXPECT_FLOAT_EQ(r.u, 0.5f + 64.0f / 1024.0f);
    // The mark of a corner lies 2 right and 2 up of where it is picked, as at home.
    const Mark m = view_mark_from_uv(view, r.u, r.v, 256, 256);
    EXPECT_EQ(m.x, 197);
    EXPECT_EQ(m.y, 148);
}

TEST(UvView, PanFollowsThePointerAndFramingCentres)
{
    UvView view = view_zoomed(UvView{}, 4, 131, 150, 256, 256);  // twice
    double u, v;
    texel_under(view, 100, 100, 256, 256, &u, &v);
    view = view_panned(view, 30, -20, 256, 256);
    double u2, v2;
    texel_under(view, 130, 80, 256, 256, &u2, &v2);
    EXPECT_NEAR(u2, u, 1e-12);
    EXPECT_NEAR(v2, v, 1e-12);

    // A box a quarter across, 1.1 times that with its margin: the largest zoom 2^(level/4) at
    // most 1 / 0.275 = 3.64 is 2^(7/4) = 3.36; its centre in the middle of the area.
    const UvView framed = view_framing(view, 0.5, 0.25, 0.75, 0.5);
    EXPECT_EQ(framed.level, 7);
    texel_under(framed, 3 + 128, 22 + 128, 256, 256, &u, &v);
    EXPECT_NEAR(u, 0.625, 1e-12);
    EXPECT_NEAR(v, 0.375, 1e-12);
}

}  // namespace
