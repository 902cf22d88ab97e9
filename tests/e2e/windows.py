"""Windows and the command line. A texture window given 512 x 512 with "Set" pushes aside the
windows it would cover, and they stay aside after a restart; so do the windows that an older
layout file left where such a texture window now lies. Resized with the window manager (or,
without one, by a resize of its window), its drawing area follows and the windows it comes to
cover make room. -geometry places and sizes the 3D view and moves no other window there."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d
from desktop import TITLES, check_beside, quit

STARTED = (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN, "Scale", "Camera")
# The grey of the texture window's frame round its drawing area.
FRAME_GREY = (0xaa, 0xaa, 0xaa)


def at_rest(s, label, expected=STARTED):
    """check_beside once no window has moved for 0.4 s: making room moves windows, and a window
    manager takes a moment to follow."""
    deadline = time.time() + d.DEFAULT_TIMEOUT
    last = None
    while time.time() < deadline:
        now = sorted((w.title, w.frame, w.width, w.height) for w in d.mapped_windows() if w.title in TITLES)
        if now == last and set(expected) <= {t for t, _, _, _ in now}:
            break
        last = now
        time.sleep(0.4)
    return check_beside(s, label, expected)


def texture_window_size(s, width, height):
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while True:
        texwin = s.find(d.TITLE_TEXWIN)
        if (texwin.width, texwin.height) == (width, height):
            return texwin
        if time.time() > deadline:
            s.fail("the texture window did not become %dx%d: %r" % (width, height, texwin))
        time.sleep(0.1)


def set_texture_window(s, width, height):
    s.open_window("OB_PREFS", "Preferences")
    s.fill("Preferences", "OB_WIDTHTEXWI", str(width))
    s.fill("Preferences", "OB_HEIGHTTEXWI", str(height))
    s.click_gadget("Preferences", "OB_PREFSSET")
    s.wait_gone("Preferences")
    return texture_window_size(s, width + 8, height + 25)


def check_drawing_area_fills(s, texwin, label):
    """The picture reaches the drawing area's last column and row (3 + WWIDTH - 1, 22 + WHEIGHT
    - 1); the frame's grey lies right of and under it."""
    shot = s.window_shot(texwin, os.path.join(s.out, "%s.png" % label))
    w, h = texwin.width, texwin.height
    for x, y in ((w - 6, h // 2), (w // 2, h - 4), (w - 6, h - 4)):
        s.check(d.pixel(shot, x, y) != FRAME_GREY, "%s: %dx%d texture window: no picture at %d,%d" % (label, w, h, x, y))
    for x, y in ((w - 4, h // 2), (w // 2, h - 2)):
        s.check(d.pixel(shot, x, y) == FRAME_GREY, "%s: %dx%d texture window: no frame at %d,%d but %r" % (
            label, w, h, x, y, d.pixel(shot, x, y)))
    s.log("%s: the picture fills the %dx%d drawing area" % (label, w - 8, h - 25))


def resize_with_window_manager(s, window, dx, dy):
    """Under openbox: Alt and the right button dragged from near the window's bottom right corner
    (openbox's resize). Without a window manager, the window's own resize."""
    if s.with_wm:
        s.focus(window)
        d.run(["xdotool", "mousemove", "--window", window.id, str(window.width - 10), str(window.height - 10)])
        d.run(["xdotool", "keydown", "alt", "mousedown", "3"])
        for step in range(1, 11):
            d.run(["xdotool", "mousemove_relative", "--", str(dx // 10), str(dy // 10)])
            time.sleep(0.03)
        d.run(["xdotool", "mouseup", "3", "keyup", "alt"])
    else:
        d.run(["xdotool", "windowsize", window.id, str(window.width + dx), str(window.height + dy)])
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while True:
        resized = s.find(window.title)
        if resized.width >= window.width + dx - 10 and resized.height >= window.height + dy - 10:
            time.sleep(0.3)
            resized = s.find(window.title)
            s.log("%r resized: %r" % (window.title, resized))
            return resized
        if time.time() > deadline:
            s.fail("%r did not take the resize by %d,%d: %r, was %r" % (window.title, dx, dy, resized, window))
        time.sleep(0.1)


def moved(s, window, x, y):
    """Moves a window with xdotool (a window manager may put its frame or its inside there) and
    returns it once it has come to rest."""
    d.run(["xdotool", "windowmove", window.id, str(x), str(y)])
    deadline = time.time() + d.DEFAULT_TIMEOUT
    last = window.frame
    while time.time() < deadline:
        time.sleep(0.3)
        now = s.find(window.title)
        if now.frame == last and now.frame != window.frame:
            return now
        last = now.frame
    s.fail("%r did not move to %d,%d: %r" % (window.title, x, y, s.find(window.title)))


def fresh_layout(s):
    """Each part starts as a first start would place the windows."""
    layout = os.path.join(s.config_home, "polyskin", "layout.conf")
    if os.path.exists(layout):
        os.remove(layout)


def write_layout(s, entries):
    folder = os.path.join(s.config_home, "polyskin")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "layout.conf"), "w") as f:
        for name, (x, y, width, height) in entries.items():
            f.write("[%s]\nx=%d\ny=%d\nwidth=%d\nheight=%d\n\n" % (name, x, y, width, height))


def larger_in_preferences(s, sheet):
    fresh_layout(s)
    s.write_config(scale=1, camera=1)
    s.start("FILE", sheet)
    s.wait_windows()
    at_rest(s, "started")
    texwin = set_texture_window(s, 512, 512)
    check_drawing_area_fills(s, texwin, "set-512")
    at_rest(s, "set-512")
    quit(s)
    s.check(s.read_config().split("\n")[0].split(" ")[2:] == ["520", "537"],
            "the configuration does not keep 512 x 512: %r" % s.read_config())
    s.start("FILE", sheet)
    s.wait_windows()
    texture_window_size(s, 520, 537)
    at_rest(s, "restarted-512")
    quit(s)


def older_layout(s, sheet):
    """A layout file from before: the main panel where the 512 x 512 texture window now lies."""
    panel = s.layout.windows[d.TITLE_PANEL]
    write_layout(s, {"MAIN": (100, 100) + panel})
    s.write_config(texwin=(10, 10, 520, 537))
    s.start("FILE", sheet)
    s.wait_windows()
    texture_window_size(s, 520, 537)
    texwin = s.find(d.TITLE_TEXWIN)
    s.check(texwin.frame[:2] == (10, 10), "the texture window left default.cfg's place: %r" % texwin)
    at_rest(s, "older-layout", (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN))
    quit(s)


def resized_by_the_window_manager(s, sheet):
    fresh_layout(s)
    s.write_config()
    s.start("FILE", sheet)
    view, panel, texwin = s.wait_windows()
    at_rest(s, "before-resize", (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN))
    texwin = s.find(d.TITLE_TEXWIN)
    texwin = resize_with_window_manager(s, texwin, 400, 200)
    check_drawing_area_fills(s, texwin, "resized")
    at_rest(s, "resized", (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN))
    # The 3D view under the texture window and the main panel dragged beside it (moves make no
    # room), then the view made wider: the main panel it comes to cover moves out of its way.
    view = moved(s, s.find(d.TITLE_VIEW), 0, 510)
    panel = moved(s, s.find(d.TITLE_PANEL), view.frame[2] + 20, 510)
    view = resize_with_window_manager(s, view, 150, 0)
    s.check(d.overlapping(view.frame, panel.frame), "the wider view does not reach where the panel was")
    at_rest(s, "view-resized", (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN))
    texwin = s.find(d.TITLE_TEXWIN)
    quit(s)
    # default.cfg keeps the size the window was left at.
    size = s.read_config().split("\n")[0].split(" ")[2:]
    s.check(size == [str(texwin.width), str(texwin.height)], "default.cfg keeps %r, the window was %r" % (size, texwin))


def geometry(s, sheet):
    for option, check_place in (
            ("700x500+5+5", lambda frame, screen: frame[:2] == (5, 5)),
            ("400x300-0-0", lambda frame, screen: (frame[0] + frame[2], frame[1] + frame[3]) == screen)):
        fresh_layout(s)
        s.write_config()
        s.start("-geometry", option, "FILE", sheet)
        s.wait_windows()
        windows = at_rest(s, "geometry-" + option, (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN))
        view = windows[d.TITLE_VIEW]
        width, height = (int(v) for v in option.split("+")[0].split("-")[0].split("x"))
        s.check((view.width, view.height) == (width, height), "-geometry %s: the 3D view is %r" % (option, view))
        s.check(check_place(view.frame, s.screen), "-geometry %s: the 3D view's frame is at %r" % (option, view.frame))
        # No other window went to the place asked for (Qt's own reading of -geometry).
        for title, w in windows.items():
            if title != d.TITLE_VIEW:
                s.check(w.frame[:2] != view.frame[:2], "-geometry %s: %r is where the view was asked" % (option, w))
        quit(s)


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    s.read_layout()
    larger_in_preferences(s, sheet)
    older_layout(s, sheet)
    resized_by_the_window_manager(s, sheet)
    geometry(s, sheet)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
