// The 3D view's pace: a tick about 60 times a second polls the other windows whether or not
// the 3D window is shown, and asks for a frame only while something may have changed; the
// automatic spin turns by the time that passed.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "editing/object_version.h"
#include "editing/uv_select.h"
#include "images/images.h"
#include "object_buffers.h"
#include "view.h"

namespace {

using Clock = std::chrono::steady_clock;

// Asked-for frames go on this long after the request: effects that follow an input a little
// later (a button's click after its key, queued texture window messages) still show.
constexpr auto kFramesAfterRequest = std::chrono::milliseconds(1000);
// The spin's speed: one step per frame at 60 frames a second.
constexpr double kSpinStepsPerSecond = 60.0;
// A frame after a long stall (a modal requester) turns by no more than this.
constexpr double kLongestSpinStep = 0.1;

Clock::time_point frames_until;
Clock::time_point next_tick;

// What a frame shows, in values that are cheap to take: while none of them moves, another
// frame would show the same picture, which at a million triangles costs a software GL a
// tenth of a second. Expose and resize are drawn by freeglut itself.
struct Shown {
    float camera[6];
    int32_t turn[3];
    float scale[3];
    float colour[4];
    int32_t mode;
    float marker_size;
    uint32_t selected;
    const void* arrays[4];
    uint32_t counts[2];
    uint64_t object, textures, selection;
    bool from_buffers;

    bool operator==(const Shown&) const = default;
};

Shown shown_now()
{
    return {{Kamera_x, Kamera_y, Kamera_z, Kamera_spinX, Kamera_spinY, Kamera_spinZ},
            {rotx, roty, rotz},
            {scalex, scaley, scalez},
            {rr, gg, bb, aa},
            TEKSTUR,
            number_size,
            wyb_trojkat,
            {ob.points, ob.triangles, ob.triangle_uvs, ob.normals},
            {ob.point_count, ob.triangle_count},
            object_version,
            texture_uploads(),
            uv_selection_version,
            draw_from_buffers};
}

Shown last_shown;
bool drawn_once = false;

double spin_carry = 0;
bool spin_running = false;
Clock::time_point last_spin;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Milliseconds to the next tick, keeping the ticks on a fixed grid so that slow frames do not
// slow the pace; after falling behind by more than a tick the grid starts again from now.
unsigned schedule_next(Clock::time_point now)
{
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_interval));
    next_tick += interval;
    if (next_tick < now)
        next_tick = now + interval;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now).count();
    return static_cast<unsigned>(std::max<long long>(0, wait));
}

bool frame_due(Clock::time_point now)
{
    return ROTATE == 1 || now < frames_until || !drawn_once || !(shown_now() == last_shown);
}

void tick(int)
{
    if (!tinygl_is_open() || glutGetWindow() == 0)
        return;
    // Inside a modal window's loop the panel is not polled; the ticks go on after it.
    if (view_modal_pass()) {
        glutTimerFunc(schedule_next(Clock::now()), tick, 0);
        return;
    }
    take_held_keys();
    if (!tinygl_is_open())
        return;
    // The window manager's close request ends the program also while no frame is drawn.
    if (!follow_view_close_request())
        return;
    run_gui_poll();
    // An action (Escape, closing the main panel) may have ended the main loop; the window
    // manager may have closed the window, whose loop ends after this round.
    if (!tinygl_is_open() || glutGetWindow() == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (frame_due(now))
        glutPostRedisplay();
    glutTimerFunc(schedule_next(now), tick, 0);
}

}  // namespace

void request_frames()
{
    frames_until = Clock::now() + kFramesAfterRequest;
}

void start_frame_ticks()
{
    next_tick = Clock::now();
    request_frames();
    glutTimerFunc(0, tick, 0);
}

void frame_drawn()
{
    last_shown = shown_now();
    drawn_once = true;
}

int spin_steps(double elapsed, double& carry)
{
    const double steps = carry + std::clamp(elapsed, 0.0, kLongestSpinStep) * kSpinStepsPerSecond;
    const double whole = std::floor(steps);
    carry = steps - whole;
    return static_cast<int>(whole);
}

void spin_by_time(double elapsed)
{
    for (int n = spin_steps(elapsed, spin_carry); n > 0; --n) {
        ++roty;
        if (roty > 358)
            roty = 0;
    }
}

void spin_now()
{
    const Clock::time_point now = Clock::now();
    if (ROTATE != 1) {
        spin_running = false;
        spin_carry = 0;
        return;
    }
    // The first frame of a spin starts it; it does not turn by the idle time before.
    if (spin_running)
        spin_by_time(seconds(now - last_spin));
    spin_running = true;
    last_spin = now;
}
