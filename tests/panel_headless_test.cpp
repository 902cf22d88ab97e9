// Without a QApplication there is no panel: start-up says so and goes on, and neither the
// poll nor the actions touch the missing windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "editing/editing.h"
#include "mesh_fixtures.h"
#include "panel/panel.h"
#include "view/view.h"

static std::vector<std::string> seen;

static void record(const char* text)
{
    seen.push_back(text);
}

TEST(PanelWithoutGui, StartupSaysSoAndTheActionsDoNothing)
{
    set_error_sink(record);
    EXPECT_NE(InitMUIGUI(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Cannot launch MUI window");
    EXPECT_EQ(App, nullptr);
    EXPECT_EQ(Left, nullptr);
    EXPECT_EQ(ReakcjaMUI(), 0);

    // An object and a view for the actions to act on. Without the panel there is no gadget to
    // read a projection, an angle, a scale or a size from: nothing of them may change.
    const std::vector<Point3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TriangleUV uvs = {{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.125f}}};
    ob = fixtures::make_object(points, {{{0, 1, 2}}}, {uvs});
    rotx = 30;
    ROTATE = 1;
    scalex = scaley = scalez = 1.0f;
    seen.clear();
    for (Hook* hook : {&ABOUT_hook, &PREFS_hook, &SCALE_hook, &CAMERA_hook, &CLOSEABOUT_hook,
                       &TEXTURE_hook, &OK_ROTATE_hook, &SL_ROTX_hook, &SL_SCALEX_hook, &MAKESCALE_hook,
                       &SETPREFS_hook, &SAVECPP_hook})
        EXPECT_EQ(call_hook(*hook), 0);
    // Only the save says why it did nothing: there is no requester to ask for the name.
    EXPECT_EQ(seen, std::vector<std::string>{"Nie udało sie otworzyc requestera!"});
    EXPECT_EQ(rotx, 30);
    EXPECT_EQ(ROTATE, 1);
    EXPECT_EQ(scalex, 1.0f);
    ASSERT_EQ(ob.point_count, 3u);
    ASSERT_EQ(ob.triangle_count, 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ob.points[i].x, points[i].x) << i;
        EXPECT_EQ(ob.points[i].y, points[i].y) << i;
        EXPECT_EQ(ob.points[i].z, points[i].z) << i;
        EXPECT_EQ(ob.triangle_uvs[0].corner[i].u, uvs.corner[i].u) << i;
        EXPECT_EQ(ob.triangle_uvs[0].corner[i].v, uvs.corner[i].v) << i;
    }
    CloseObj(ob);

    // The requester cannot be made either.
    seen.clear();
    EXPECT_EQ(asl_req("Load object", nazwa, dir_object, 0), nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Nie udało sie otworzyc requestera!");

    scale_window = 1;
    strcpy(dir_object, "/kept");
    CloseMUIGUI();
    EXPECT_EQ(scale_window, 1);
    EXPECT_STREQ(dir_object, "/kept");
    set_error_sink(nullptr);
}
