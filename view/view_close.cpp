// The window manager's close request on the 3D window, taken before freeglut sees it.
//
// freeglut destroys a window as soon as the window manager asks to close it, and offers no way
// to refuse; the program must be able to ask "Save changes?" and stay. Xlib lets a program
// convert each kind of event itself on the way in (an extension's hook, XESetWireToEvent);
// the hook here lets every event through but that request, which it turns into a flag that the
// next frame or tick follows. Nothing is lost if the hook cannot be set: freeglut then closes
// as before.
#include <atomic>

#include "view.h"

// Xlib's internal header, for the hook's type; it defines min and max as macros.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

Display* display = nullptr;
Window view_window = 0;
Atom wm_protocols = 0, wm_delete_window = 0;
Bool (*convert)(Display*, XEvent*, xEvent*) = nullptr;
std::atomic<bool> close_requested{false};

// Runs inside Xlib with the display locked: it may only look at the event.
Bool take_close_request(Display* dpy, XEvent* event, xEvent* wire)
{
    const Bool keep = convert ? convert(dpy, event, wire) : False;
    if (keep && event->type == ClientMessage && event->xclient.window == view_window &&
        event->xclient.message_type == wm_protocols && event->xclient.format == 32 &&
        static_cast<Atom>(event->xclient.data.l[0]) == wm_delete_window) {
        close_requested = true;
        return False;  // not queued: freeglut never sees it
    }
    return keep;
}

}  // namespace

void watch_view_close_request()
{
    Display* dpy = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!dpy || !drawable || display)
        return;
    display = dpy;
    view_window = drawable;  // freeglut draws straight into its X window
    wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    convert = XESetWireToEvent(dpy, ClientMessage, take_close_request);
}

bool follow_view_close_request()
{
    if (close_requested.exchange(false))
        view_quit_request();
    return tinygl_is_open();
}
