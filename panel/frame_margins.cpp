#include "frame_margins.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

// Taken when a window manager runs but does not tell its decoration.
constexpr FrameMargins kUnknownDecoration{4, 4, 30, 6};
// How long the window manager gets to answer.
constexpr auto kAnswerTime = std::chrono::milliseconds(500);

// The window a window manager names on the root to show that it runs, if any.
bool window_manager_runs(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}

// The four CARDINALs of _NET_FRAME_EXTENTS on a window, once the window manager set them.
bool read_extents(Display* display, Window window, FrameMargins& margins)
{
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                          &after, &data) == Success &&
                       data && format == 32 && count == 4;
    if (found) {
        const auto* values = reinterpret_cast<const long*>(data);
        margins = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                   static_cast<int>(values[3])};
    }
    if (data)
        XFree(data);
    return found;
}

// Asks the window manager what it would put round a window not yet shown, and waits a
// little for the answer.
bool ask_extents(Display* display, FrameMargins& margins)
{
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    bool answered = read_extents(display, probe, margins);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answered = read_extents(display, probe, margins);
    }
    XDestroyWindow(display, probe);
    return answered;
}

}  // namespace

FrameMargins window_frame_margins()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    FrameMargins margins;
    if (window_manager_runs(display) && !ask_extents(display, margins))
        margins = kUnknownDecoration;
    XCloseDisplay(display);
    return margins;
}
