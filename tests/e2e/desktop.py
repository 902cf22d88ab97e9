"""The desktop: every window beside the others. After the start, after opening every window and
after a restart, no window's frame covers another's and every frame lies on the screen; the
windows come back where and as large as they were left. With the 3D view unmapped (minimised
under a window manager), the panel and the texture window still answer at once. A resized 3D
view is filled at the projection's aspect, with black bars beside or above and below."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

TITLES = (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN, "Scale", "Camera", "About", "Preferences")
# How soon a panel button must open its window while the 3D view is unmapped.
AT_ONCE = 2.0


def program_windows():
    return {w.title: w for w in d.mapped_windows() if w.title in TITLES}


def check_beside(s, label, expected):
    """Every expected window is up, on the screen, and covered by no other."""
    deadline = time.time() + d.DEFAULT_TIMEOUT
    windows = program_windows()
    while set(expected) - set(windows) and time.time() < deadline:
        time.sleep(0.1)
        windows = program_windows()
    s.check(set(expected) <= set(windows), "%s: windows %s missing" % (label, sorted(set(expected) - set(windows))))
    width, height = s.screen
    for w in windows.values():
        x, y, fw, fh = w.frame
        s.check(x >= 0 and y >= 0 and x + fw <= width and y + fh <= height,
                "%s: %r lies off the %dx%d screen" % (label, w, width, height))
    listed = list(windows.values())
    for i, a in enumerate(listed):
        for b in listed[i + 1:]:
            s.check(not d.overlapping(a.frame, b.frame), "%s: %r and %r overlap" % (label, a, b))
    s.shot(label)
    s.log("%s: %s" % (label, "; ".join(repr(w) for w in listed)))
    return windows


def open_every_window(s):
    s.click_gadget(d.TITLE_PANEL, "OB_ABOUT")
    s.find("About")
    s.click_gadget(d.TITLE_PANEL, "OB_PREFS")
    s.find("Preferences")


def hide_view(s):
    view = s.find(d.TITLE_VIEW)
    d.run(["xdotool", "windowminimize" if s.with_wm else "windowunmap", view.id])
    s.wait_gone(d.TITLE_VIEW)
    return view


def show_view(s, view):
    """Maps the 3D view again and returns it once its frame has come to rest: a window manager
    may still be moving it (an un-minimise animation) when it is first seen mapped."""
    if s.with_wm:
        d.run(["xdotool", "windowactivate", view.id], check=False)
    else:
        d.run(["xdotool", "windowmap", view.id])
    shown = s.find(d.TITLE_VIEW)
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while time.time() < deadline:
        time.sleep(0.2)
        again = s.find(d.TITLE_VIEW)
        if (again.frame, again.width, again.height) == (shown.frame, shown.width, shown.height):
            return again
        shown = again
    s.fail("the 3D view's frame did not come to rest after it was shown: %r" % shown)


def answers_without_view(s):
    """With the 3D view unmapped, the Scale button closes and opens its window at once, and a
    key in the texture window shows the next triangle there."""
    view = hide_view(s)
    time.sleep(1.0)
    for closing in (True, False):
        began = time.time()
        s.click_gadget(d.TITLE_PANEL, "OB_SCALE")
        if closing:
            s.wait_gone("Scale", timeout=AT_ONCE)
        else:
            s.find("Scale", timeout=AT_ONCE)
        s.log("Scale window %s %.2f s after the click, the 3D view unmapped" % (
            "closed" if closing else "opened", time.time() - began))
    texwin = s.find(d.TITLE_TEXWIN)
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.key(texwin, "plus")
    s.wait_changed(texwin, before, timeout=AT_ONCE)
    s.shot("view-unmapped")
    return show_view(s, view)


def resize_view(s, width, height):
    view = s.find(d.TITLE_VIEW)
    d.run(["xdotool", "windowsize", view.id, str(width), str(height)])
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while (view.width, view.height) != (width, height):
        if time.time() > deadline:
            s.fail("the 3D view did not take the size %dx%d: %r" % (width, height, view))
        time.sleep(0.1)
        view = s.find(d.TITLE_VIEW)
    time.sleep(0.5)
    return view


def lit(p):
    return p[0] + p[1] + p[2] > 30


def check_fills_at_aspect(s, width, height):
    """The picture takes the largest 4:3 area in the middle of a width x height view; the
    bars beside or above and below it stay black."""
    view = resize_view(s, width, height)
    shot = s.window_shot(view, os.path.join(s.out, "view-%dx%d.png" % (width, height)))
    area_w = min(width, round(height * 1.3333))
    area_h = min(height, round(width / 1.3333))
    left, top = (width - area_w) // 2, (height - area_h) // 2
    bars = [(0, 0, left, height), (left + area_w, 0, width - left - area_w, height),
            (0, 0, width, top), (0, top + area_h, width, height - top - area_h)]
    for x, y, w, h in bars:
        if w <= 2 or h <= 2:
            continue
        crop = os.path.join(s.work, "bar.png")
        d.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w - 2, h - 2, x + 1, y + 1), "+repage", crop])
        s.check(d.count_colours(crop, [lit])[0] == 0, "%dx%d view: the bar %dx%d+%d+%d is not black" % (
            width, height, w, h, x, y))
    crop = os.path.join(s.work, "area.png")
    d.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (area_w, area_h, left, top), "+repage", crop])
    s.check(d.count_colours(crop, [lit])[0] > 500, "%dx%d view: no picture in its %dx%d area" % (
        width, height, area_w, area_h))
    s.log("%dx%d view: picture in %dx%d+%d+%d, black bars round it" % (width, height, area_w, area_h, left, top))


def quit(s):
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    s.write_config(scale=1, camera=1)
    s.read_layout()

    s.start("FILE", sheet)
    s.wait_windows()
    check_beside(s, "started", (d.TITLE_VIEW, d.TITLE_PANEL, d.TITLE_TEXWIN, "Scale", "Camera"))
    open_every_window(s)
    check_beside(s, "every-window", TITLES)

    answers_without_view(s)
    left = check_beside(s, "before-restart", TITLES)
    quit(s)
    s.check(os.path.exists(os.path.join(s.config_home, "polyskin", "layout.conf")), "no layout file was written")

    # The next start: the same places and sizes, and About and Preferences where they were
    # when they open again.
    s.start("FILE", sheet)
    s.wait_windows()
    open_every_window(s)
    back = check_beside(s, "restarted", TITLES)
    for title in TITLES:
        s.check((back[title].frame, back[title].width, back[title].height) ==
                (left[title].frame, left[title].width, left[title].height),
                "%r came back as %r, it was left as %r" % (title, back[title], left[title]))

    check_fills_at_aspect(s, 600, 300)
    check_fills_at_aspect(s, 320, 400)
    quit(s)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
