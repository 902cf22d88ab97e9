// Bringing the GL stack up and down, and the reshape and idle callbacks, shared by polyskin
// and objviewer.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

#include "gl_stack.h"
#include "view_fit.h"

static bool stack_up = false;
static bool exit_registered = false;
// The connection that proved the display opens. It stays open while the stack is up: an X
// server that resets when its last client leaves (Xvfb does) would otherwise refuse the
// connections that GLUT and Qt open right after this one closed.
static Display* probe = nullptr;

static void quit_at_exit()
{
    QuitTinyGL();
}

int InitTinyGL()
{
    if (stack_up)
        return 0;
    // freeglut ends the process when it cannot open the display, so look first.
    probe = XOpenDisplay(nullptr);
    if (!probe)
        return 1;
    stack_up = true;
    if (!exit_registered) {
        atexit(quit_at_exit);
        exit_registered = true;
    }
    return 0;
}

bool tinygl_is_open()
{
    return stack_up;
}

void QuitTinyGL()
{
    if (!stack_up)
        return;
    stack_up = false;
    // Inside the main loop this makes glutMainLoop return, which tears GLUT down; outside it
    // there is nothing to end.
    if (glutGet(GLUT_INIT_STATE))
        glutLeaveMainLoop();
    XCloseDisplay(probe);
    probe = nullptr;
}

bool reshape_fills_window = false;
bool reshape_keeps_aspect = false;

void idle()
{
    glutPostRedisplay();
}

ViewportRect aspect_viewport(int width, int height, double aspect)
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    int w = width, h = static_cast<int>(width / aspect + 0.5);
    if (h > height) {
        h = height;
        w = std::min(width, static_cast<int>(height * aspect + 0.5));
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// The view is laid out for 640 x 480 and keeps that size whatever the window is resized to;
// filling the window, it stretches over the whole of it instead; keeping the aspect, it takes
// the largest area of the projection's aspect in the middle of the window.
void reshape(int width, int height)
{
    if (reshape_fills_window) {
        glViewport(0, 0, width, height);
    } else if (reshape_keeps_aspect) {
        const ViewportRect v = aspect_viewport(width, height, 1.3333);
        glViewport(v.x, v.y, v.width, v.height);
    } else {
        glViewport(0, 0, 640, 480);
    }
    apply_projection();
}
