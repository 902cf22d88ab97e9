// Without a QApplication there is no panel: start-up says so and goes on, and neither the
// poll nor the actions touch the missing windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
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

    for (Hook* hook : {&ABOUT_hook, &PREFS_hook, &SCALE_hook, &CAMERA_hook, &CLOSEABOUT_hook,
                       &TEXTURE_hook, &OK_ROTATE_hook, &SL_ROTX_hook, &SL_SCALEX_hook, &MAKESCALE_hook,
                       &SETPREFS_hook, &SAVECPP_hook})
        EXPECT_EQ(call_hook(*hook), 0);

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
