"""Seeing a layout's faults as a user does: a sphere loaded as a text object, "by Z up->down" put
on it, the view type "Stretch" chosen in the list, then "Checker"; then "unwrap (automatic)" and
"Stretch" and "Checker" again. What must show is worked out from the rules: a flat projection
keeps the faces that face its plane as they are and squeezes those turned away (at 75 degrees
from its axis, 1 / cos = 3.9 one way: L2 about 2), so blue and red show; it lays the back
over the front, so every triangle overlaps another; an unwrap is nearly free of stretch and
of overlaps."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d
from uv_tools import write_ascii  # a text object with every corner at (0, 0)

RINGS, SIDES = 12, 24
GRID_ENTRIES = 6
ENTRIES = ["by X up->down", "by X down->up", "by Y up->down", "by Y down->up", "by Z up->down", "by Z down->up",
           "cylindrical about X", "cylindrical about Y", "cylindrical about Z", "spherical about X",
           "spherical about Y", "spherical about Z", "box (six sides)", "unwrap (automatic)"]
VIEW_TYPES = ["No texture ", "Texture ", "Texture and UVMap ", "Stretch", "Checker"]


def sphere():
    """A closed unit sphere about y: a pole point at each end, RINGS - 1 rings between."""
    points = [(0.0, 1.0, 0.0)]
    for j in range(1, RINGS):
        lat = math.pi * j / RINGS
        for i in range(SIDES):
            lon = 2 * math.pi * (i + 0.5) / SIDES
            points.append((math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon)))
    points.append((0.0, -1.0, 0.0))
    bottom = len(points) - 1

    def at(i, j):
        return 1 + (j - 1) * SIDES + i % SIDES

    triangles = []
    for i in range(SIDES):
        triangles.append((0, at(i + 1, 1), at(i, 1)))
    for j in range(1, RINGS - 1):
        for i in range(SIDES):
            triangles += [(at(i, j), at(i + 1, j), at(i + 1, j + 1)), (at(i, j), at(i + 1, j + 1), at(i, j + 1))]
    for i in range(SIDES):
        triangles.append((at(i, RINGS - 1), at(i + 1, RINGS - 1), bottom))
    return points, triangles


def blue(p):
    return p[2] > p[0] + 40 and p[2] > 40 and p[1] < 30


def red(p):
    return p[0] > p[2] + 40 and p[0] > 40 and p[1] < 30


def grey(p):
    return max(p) - min(p) < 8 and p[0] > 40


def bar_red(p):
    return p[0] > 120 and p[1] < p[0] // 2 and p[2] < p[0] // 2


def overlap_red(p):
    return p[0] > 150 and p[1] < 110 and p[2] < 110


class Run:
    def __init__(self, s):
        self.s = s
        self.view, self.panel, self.texwin = s.wait_windows()

    def put(self, entry):
        s = self.s
        s.click_gadget(d.TITLE_PANEL, "OB_SELECTTEXTURE")
        s.key(s.find(d.TITLE_PANEL), "Escape")
        s.key(s.find(d.TITLE_PANEL), "Home", *(["Down"] * ENTRIES.index(entry)))
        before = s.window_shot(self.view, os.path.join(s.work, "view-before.png"))
        s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
        s.wait_changed(self.view, before)

    def view_type(self, name):
        """Clicks into the list (its middle row) and walks to the entry with the keys."""
        s = self.s
        before = s.window_shot(self.view, os.path.join(s.work, "view-before.png"))
        s.click_gadget(d.TITLE_PANEL, "OB_TEXTURESHOW")
        s.key(s.find(d.TITLE_PANEL), "Home", *(["Down"] * VIEW_TYPES.index(name)))
        s.wait_changed(self.view, before)

    def view_shot(self, label):
        return self.s.window_shot(self.view, os.path.join(self.s.out, "view-%s.png" % label))

    def texwin_shot(self, label):
        return self.s.window_shot(self.texwin, os.path.join(self.s.out, "texwin-%s.png" % label))


def scenario(s):
    points, triangles = sphere()
    ball = os.path.join(s.files, "ball.txt")
    write_ascii(ball, points, triangles)
    s.write_config()
    s.reference_save_box()
    s.start()
    r = Run(s)
    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", ball, "load-requester")
    s.shot("loaded")

    # A flat projection: the faces that face its plane keep their shape (blue), those turned
    # away from it are squeezed (red); the far half lies over the near one, so the texture
    # window draws red edges.
    r.put("by Z up->down")
    r.view_type("Stretch")
    s.wait_status(lambda t: t.startswith("Stretch: blue = none (1), red = 2x or more"), "what Stretch's colours mean")
    s.shot("stretch-flat")
    shot = r.view_shot("stretch-flat")
    # Green in a coloured pixel (not the pale corner markers) would be no colour of the blend.
    n_blue, n_red, n_green = d.count_colours(shot, [blue, red, lambda p: p[1] > 40 and max(p[0], p[2]) > p[1] + 60])
    s.log("stretch, flat: %d blue, %d red, %d green pixels" % (n_blue, n_red, n_green))
    s.check(n_blue > 2000 and n_red > 2000, "Stretch after a flat projection: %d blue, %d red pixels" % (n_blue, n_red))
    s.check(n_green < 50, "Stretch shows %d pixels with green, which its colours have not" % n_green)
    s.pointer_away()
    layout = r.texwin_shot("flat")
    (reds,) = d.count_colours(layout, [overlap_red])
    s.log("flat projection: %d red pixels in the texture window" % reds)
    s.check(reds > 500, "a projection of the whole sphere shows only %d red pixels" % reds)

    # The checker: two greys and the red bars along u.
    r.view_type("Checker")
    s.wait_status(lambda t: t.startswith("Checker: 8 x 8 squares"), "what Checker shows")
    s.shot("checker-flat")
    shot = r.view_shot("checker-flat")
    light, dark, bars = d.count_colours(shot, [lambda p: grey(p) and p[0] > 150, lambda p: grey(p) and p[0] < 120,
                                               bar_red])
    s.log("checker: %d light, %d dark, %d red bar pixels" % (light, dark, bars))
    s.check(light > 1000 and dark > 1000 and bars > 50, "Checker: %d light, %d dark, %d bar pixels" % (light, dark, bars))

    # The unwrap: stretch all but gone, and nothing overlapping in the texture window.
    r.view_type("Stretch")
    r.put("unwrap (automatic)")
    s.shot("stretch-unwrapped")
    shot = r.view_shot("stretch-unwrapped")
    n_blue, n_red = d.count_colours(shot, [blue, red])
    s.log("stretch, unwrapped: %d blue, %d red pixels" % (n_blue, n_red))
    s.check(n_blue > 2000 and n_red < n_blue // 50, "Stretch after the unwrap: %d blue, %d red" % (n_blue, n_red))
    s.pointer_away()
    layout = r.texwin_shot("unwrapped")
    (reds,) = d.count_colours(layout, [overlap_red])
    s.check(reds < 20, "the unwrapped layout shows %d red pixels in the texture window" % reds)
    r.view_type("Checker")
    r.view_shot("checker-unwrapped")
    s.shot("checker-unwrapped")

    s.key_to_view("Escape")
    s.save_changes_box("Discard", "save-changes")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
