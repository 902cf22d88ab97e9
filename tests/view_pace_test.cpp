// The 3D view's pace in its own main loop with its ticks: once the frames asked for at the
// start are over, nothing is drawn while nothing changes; a change made without any input
// (an edit, the camera, a texture, ...) is drawn at once, and then the view is quiet again.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/object_version.h"
#include "images/images.h"
#include "resources/start_pictures.h"
#include "view/view.h"

namespace {

using Clock = std::chrono::steady_clock;

int frames = 0;

void counting_draw()
{
    _draw();
    ++frames;
}

// One change the view must show, made by the program rather than by input.
struct Change {
    const char* what;
    std::function<void()> make;
};

const RgbImage& checker()
{
    static const RgbImage picture = make_checker_picture();
    return picture;
}

const std::vector<Change>& changes()
{
    static const std::vector<Change> table = {
        {"an edit of the object", [] {
             ob.triangle_uvs[0].corner[0].u += 0.25f;
             object_changed();
         }},
        {"the camera", [] { Kamera_z -= 0.5f; }},
        {"the camera's turn", [] { Kamera_spinY += 10; }},
        {"the object's turn", [] { rotx += 5; }},
        {"the scale", [] { scalex = 0.5f; }},
        {"the colour", [] { gg = 0.5f; }},
        {"the texture mode", [] { TEKSTUR = 2; }},
        {"the selected triangle", [] { wyb_trojkat = 3; }},
        {"a texture", [] { upload_texture(2, checker().rgb.data(), checker().width, checker().height, 3); }},
        {"another object", [] {
             CloseObj(ob);
             make_sheet_object(ob, 6);
             object_changed();
         }},
    };
    return table;
}

// What the loop saw, checked after it returned.
struct Seen {
    int idle_frames = -1;
    std::vector<std::string> not_drawn, kept_drawing;
    int spin_frames = 0;
};
Seen seen;

// The script, run from a timer every 10 ms: wait until the start's frames are over, watch
// the idle view for longer than a second, then make each change and wait for its frame.
enum class Step { Settle, Idle, Change, Drawn, Spin, Done };
Step step = Step::Settle;
Clock::time_point started, since;
int frames_at = 0;
size_t change = 0;

double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void script(int)
{
    switch (step) {
    case Step::Settle:
        // The frames start_frame_ticks asked for end after a second.
        if (seconds_since(started) >= 1.5) {
            frames_at = frames;
            since = Clock::now();
            step = Step::Idle;
        }
        break;
    case Step::Idle:
        if (seconds_since(since) >= 1.3) {
            seen.idle_frames = frames - frames_at;
            step = Step::Change;
            change = 0;
            frames_at = frames;
            since = Clock::now();
            changes()[0].make();
        }
        break;
    case Step::Change:
        if (frames > frames_at) {
            frames_at = frames;
            since = Clock::now();
            step = Step::Drawn;
        } else if (seconds_since(since) >= 2.0) {
            seen.not_drawn.push_back(changes()[change].what);
            step = Step::Drawn;
        }
        break;
    case Step::Drawn:
        // Drawn once; then quiet again.
        if (seconds_since(since) >= 0.2) {
            if (frames != frames_at)
                seen.kept_drawing.push_back(changes()[change].what);
            if (++change == changes().size()) {
                ROTATE = 1;
                frames_at = frames;
                since = Clock::now();
                step = Step::Spin;
            } else {
                frames_at = frames;
                since = Clock::now();
                step = Step::Change;
                changes()[change].make();
            }
        }
        break;
    case Step::Spin:
        if (seconds_since(since) >= 0.3) {
            seen.spin_frames = frames - frames_at;
            ROTATE = 0;
            step = Step::Done;
            glutLeaveMainLoop();
            return;
        }
        break;
    case Step::Done:
        return;
    }
    glutTimerFunc(10, script, 0);
}

TEST(ViewPace, DrawsOnlyWhenWhatItShowsChanged)
{
    ASSERT_EQ(InitTinyGL(), 0) << "no display";
    static int argc = 1;
    static char name[] = "view_pace_test";
    static char* argv[] = {name, nullptr};
    ASSERT_NE(open_view_window(argc, argv), 0);
    const RgbImage labels = make_label_picture();
    upload_texture(0, checker().rgb.data(), checker().width, checker().height, 3);
    upload_texture(1, labels.rgb.data(), labels.width, labels.height, 3);
    upload_texture(2, checker().rgb.data(), checker().width, checker().height, 3);
    set_view_gl_state();
    reset_view_state();
    CloseObj(ob);
    make_sheet_object(ob, 8);
    object_changed();
    glutDisplayFunc(counting_draw);
    glutReshapeFunc(reshape);
    started = Clock::now();
    glutTimerFunc(10, script, 0);
    start_frame_ticks();
    glutMainLoop();
    QuitTinyGL();
    CloseObj(ob);

    EXPECT_EQ(step, Step::Done);
    EXPECT_EQ(seen.idle_frames, 0) << "frames drawn while nothing changed";
    for (const std::string& what : seen.not_drawn)
        ADD_FAILURE() << what << " was not drawn";
    for (const std::string& what : seen.kept_drawing)
        ADD_FAILURE() << "after " << what << " the view kept drawing";
    // The spin draws every tick, about 60 a second.
    EXPECT_GE(seen.spin_frames, 6);
}

}  // namespace
