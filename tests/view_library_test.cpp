// The 3D library's release by Escape, with a display, so that there is a library to release.
#include <gtest/gtest.h>

#include "view/view.h"

namespace {

TEST(ViewControls, EscapeReleasesTheLibraryOnce)
{
    ASSERT_EQ(InitTinyGL(), 0) << "no display";
    ASSERT_TRUE(tinygl_is_open());
    keys(27, 0, 0);
    EXPECT_FALSE(tinygl_is_open());
    // Released once: later releases find nothing to do, and the library opens again afterwards.
    QuitTinyGL();
    QuitTinyGL();
    EXPECT_FALSE(tinygl_is_open());
    ASSERT_EQ(InitTinyGL(), 0);
    EXPECT_TRUE(tinygl_is_open());
    QuitTinyGL();
    EXPECT_FALSE(tinygl_is_open());
}

}  // namespace
