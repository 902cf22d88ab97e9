// The 3D window: opening it, its start textures and fixed GL state, and its main loop.
#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "images/images.h"
#include "view.h"

int open_view_window(int& argc, char** argv)
{
    glutInit(&argc, argv);
    // Closing the window ends the main loop instead of the process, so shutdown runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(view_x, view_y);
    glutInitWindowSize(view_width, view_height);
    const int window = glutCreateWindow("Polyskin MOS 0.85 Oct 18 2003 ");
    if (window != 0)
        watch_view_close_request();
    return window;
}

void load_start_textures()
{
    const std::string pictures = progdir_path("PROGDIR:data.dat");
    const std::string labels = progdir_path("PROGDIR:data2.dat");
    // data.dat is read once for both of its slots, after the labels, so that the texture
    // window ends up showing it.
    const int picture_slots[] = {0, 2};
    TexInitPPC(labels.c_str(), 1);
    load_texture_slots(pictures.c_str(), picture_slots, 2);
    set_view_gl_state();
}

void set_view_gl_state()
{
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void remember_view_geometry()
{
    if (!tinygl_is_open() || glutGetWindow() == 0)
        return;
    view_x = glutGet(GLUT_WINDOW_X) - view_frame_left;
    view_y = glutGet(GLUT_WINDOW_Y) - view_frame_top;
    view_width = glutGet(GLUT_WINDOW_WIDTH);
    view_height = glutGet(GLUT_WINDOW_HEIGHT);
}

void move_view_window(int x, int y)
{
    view_x = x;
    view_y = y;
    if (tinygl_is_open() && glutGetWindow() != 0)
        glutPositionWindow(x, y);
}

void resize_view_window(int width, int height)
{
    if (width == view_width && height == view_height)
        return;
    view_width = width;
    view_height = height;
    if (tinygl_is_open() && glutGetWindow() != 0)
        glutReshapeWindow(width, height);
}

namespace {

bool modal_pass = false;

// A key that came while a modal window held the program: a character, or a special key.
struct HeldKey {
    int key;
    bool special;
    int x, y;
};
std::vector<HeldKey> held_keys;

void (*view_resized)() = nullptr;

// A key may change what the view shows; Escape ends the run, so the window's place is
// taken first. While a modal window is open the key waits for it to go, as it would have in
// the display's queue.
void view_keys(unsigned char key, int x, int y)
{
    if (modal_pass) {
        held_keys.push_back({key, false, x, y});
        return;
    }
    if (key == 27)
        remember_view_geometry();
    keys(key, x, y);
    request_frames();
}

void view_special_keys(int key, int x, int y)
{
    if (modal_pass) {
        held_keys.push_back({key, true, x, y});
        return;
    }
    special_keys(key, x, y);
    request_frames();
}

void view_reshape(int width, int height)
{
    const bool resized = width != view_width || height != view_height;
    reshape(width, height);
    remember_view_geometry();
    if (resized && view_resized)
        view_resized();
}

void view_moved(int, int)
{
    remember_view_geometry();
}

}  // namespace

void set_view_resized(void (*resized)())
{
    view_resized = resized;
}

static bool callbacks_set = false;

void set_view_callbacks()
{
    // The picture fills a resized or maximised window at the projection's aspect.
    reshape_keeps_aspect = true;
    glutDisplayFunc(_draw);
    glutReshapeFunc(view_reshape);
    glutKeyboardFunc(view_keys);
    glutSpecialFunc(view_special_keys);
    glutMouseFunc(view_mouse);
    glutPositionFunc(view_moved);
    glutCloseFunc(remember_view_geometry);
    callbacks_set = true;
}

void run_view()
{
    set_view_callbacks();
    start_frame_ticks();
    glutMainLoop();
}

void set_view_busy(bool busy)
{
    if (!glutGet(GLUT_INIT_STATE) || glutGetWindow() == 0)
        return;
    glutSetCursor(busy ? GLUT_CURSOR_WAIT : GLUT_CURSOR_INHERIT);
    // The cursor shows at once, not at the next event the loop takes.
    glFlush();
}

bool view_modal_pass()
{
    return modal_pass;
}

void serve_view_while_modal()
{
    // freeglut takes no window's events before the window has its callbacks.
    if (modal_pass || !callbacks_set || !tinygl_is_open() || !glutGet(GLUT_INIT_STATE) || glutGetWindow() == 0)
        return;
    modal_pass = true;
    // The display's events: an expose asks freeglut for the display callback, which draws the
    // view over what the modal window left on it.
    glutMainLoopEvent();
    modal_pass = false;
}

void take_held_keys()
{
    if (modal_pass)
        return;
    // A key may open a modal window itself (Escape may ask "Save changes?"); the keys that come
    // while it is open are held again, after the ones taken here.
    std::vector<HeldKey> keys_now;
    keys_now.swap(held_keys);
    for (const HeldKey& k : keys_now) {
        if (!tinygl_is_open())
            return;
        if (k.special)
            view_special_keys(k.key, k.x, k.y);
        else
            view_keys(static_cast<unsigned char>(k.key), k.x, k.y);
    }
}
