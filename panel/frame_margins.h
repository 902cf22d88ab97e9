// The decoration a window manager puts round the program's windows.
#pragma once

struct FrameMargins {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// What the running window manager adds to a window on each side, asked of it once
// (_NET_REQUEST_FRAME_EXTENTS); nothing without a window manager or on a display that is not
// X11. A window manager that does not answer is taken to add a title bar and thin borders.
FrameMargins window_frame_margins();
