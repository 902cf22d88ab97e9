// Bringing the GL stack up and down, shared by polyskin and objviewer.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "view.h"

static bool stack_up = false;
static bool exit_registered = false;

static void quit_at_exit()
{
    QuitTinyGL();
}

int InitTinyGL()
{
    // freeglut ends the process when it cannot open the display, so look first.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XCloseDisplay(display);
    stack_up = true;
    if (!exit_registered) {
        atexit(quit_at_exit);
        exit_registered = true;
    }
    return 0;
}

void QuitTinyGL()
{
    if (!stack_up)
        return;
    stack_up = false;
    // Inside the main loop this makes glutMainLoop return; outside it there is nothing to end.
    if (glutGet(GLUT_INIT_STATE))
        glutLeaveMainLoop();
}
