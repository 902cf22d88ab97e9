// Asking a window to close as a window manager does when its close button is used: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window itself, so that it
// works with or without a window manager running.
#pragma once

#include <X11/Xlib.h>

// Sends the close request to window on the display that $DISPLAY names. Returns false when the
// display cannot be opened or the event cannot be sent.
inline bool send_close_request(Window window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}
