"""The UV tools as a user meets them: a cylinder loaded as a text object, "cylindrical about Y"
chosen in the projection list and put on with "Put coords", the whole layout in the texture
window, one corner dragged to a new place, the layout saved as a PNG with "Save UV Layout...",
and the object saved as LWO2. The saved coordinates and the layout's pixels are checked against
values worked out here from the projection's rules."""

import math
import os
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

COLUMNS, ROWS = 16, 3       # the cylinder's quads around and along y
TRIANGLE = 9                # chosen with the triangle slider
CORNER_KEY = "3"            # its third corner (index 2), chosen in the texture window
DRAG_FROM, DRAG_TO = None, (200, 120)  # client coordinates; the drag starts at the corner
LAYOUT_SIZE = 1024
ENTRY = "cylindrical about Y"
GRID_ENTRIES = 6
PROJECTIONS = ["cylindrical about X", "cylindrical about Y", "cylindrical about Z", "spherical about X",
               "spherical about Y", "spherical about Z", "box (six sides)"]


def angle(i):
    # No point on the seam at the back: column i at -pi + 2 pi (i + 0.5) / COLUMNS.
    return -math.pi + 2 * math.pi * (i + 0.5) / COLUMNS


def cylinder():
    """Points and triangles of an open tube about y of radius 1, y from -1 to 2, as (column,
    row) for each corner too."""
    points, triangles, corners = [], [], []
    for j in range(ROWS + 1):
        y = -1.0 + 3.0 * j / ROWS
        for i in range(COLUMNS):
            points.append((math.sin(angle(i)), y, math.cos(angle(i))))
    for j in range(ROWS):
        for i in range(COLUMNS):
            n = (i + 1) % COLUMNS
            a, b, c, e = j * COLUMNS + i, j * COLUMNS + n, (j + 1) * COLUMNS + n, (j + 1) * COLUMNS + i
            triangles += [(a, b, c), (a, c, e)]
            corners += [((i, j), (n, j), (n, j + 1)), ((i, j), (n, j + 1), (i, j + 1))]
    return points, triangles, corners


def write_ascii(path, points, triangles):
    with open(path, "w") as f:
        f.write("ASCII\nName tube\nPoints %d\n" % len(points))
        for p in points:
            f.write("%f %f %f\n" % p)
        f.write("Triangles %d\n" % len(triangles))
        for t in triangles:
            f.write("%d %d %d\n" % t)
        f.write("\nTexture\n")
        for _ in triangles:
            f.write("0 0 0 0 0 0\n")
        f.write("\nEnd\n")


def expected_cylindrical(corners):
    """The rule: u from the angle about y, a whole turn across the picture, the front (+z) at
    0.5; v from the height, 0 at the top. Column i's angle gives u (i + 0.5) / COLUMNS; a
    triangle joining the last column to the first has the first one unwrapped past 1; the
    layout then starts at u 0, so column i is at i / COLUMNS and the unwrapped one at 1."""
    uvs = []
    for tri in corners:
        cols = [c for c, _ in tri]
        seam = 0 in cols and COLUMNS - 1 in cols
        uvs.append([(1.0 if seam and c == 0 else c / COLUMNS, 1.0 - r / ROWS) for c, r in tri])
    return uvs


def mark(uv):
    """Where the texture window (256 x 256) draws a corner: (256 u + 5, 256 v + 20)."""
    return int(256 * uv[0] + 5), int(256 * uv[1] + 20)


def read_dump(text):
    uvs = {}
    for line in text.splitlines():
        parts = line.split()
        if parts and parts[0] == "uv":
            v = [float(x) for x in parts[2:]]
            uvs[int(parts[1])] = [(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]
    return uvs


def png_alpha(path):
    """Width, height and a function giving the alpha of a pixel of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise d.ScenarioFailure("%s is not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    if depth != 8 or colour != 6:
        raise d.ScenarioFailure("%s: depth %d colour type %d, expected 8-bit RGBA" % (path, depth, colour))
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = prev[x]
            up_left = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(line)
        prev = line
    return width, height, lambda x, y: rows[y][x * 4 + 3]


def scenario(s):
    points, triangles, corners = cylinder()
    tube = os.path.join(s.files, "tube.txt")
    write_ascii(tube, points, triangles)
    layout_png = os.path.join(s.files, "tube-layout.png")
    saved = os.path.join(s.files, "tube-uv.lwo")
    s.write_config()
    layout = s.read_layout()
    s.reference_boxes("File saved properly!")

    s.start()
    view, panel, texwin = s.wait_windows()
    s.shot("started")

    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", tube, "load-requester")
    s.shot("loaded")

    # The projection list: the six grid entries, then the projections; the keyboard walks it.
    s.click_gadget(d.TITLE_PANEL, "OB_SELECTTEXTURE")
    time.sleep(0.3)
    s.key(s.find(d.TITLE_PANEL), "Escape")
    s.key(s.find(d.TITLE_PANEL), "Home", *(["Down"] * (GRID_ENTRIES + PROJECTIONS.index(ENTRY))))
    s.shot("projection-chosen")
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    s.wait_changed(texwin, before)

    # The triangle slider: Home, then Right steps to the triangle; its outline follows.
    x, y, w, h = layout.rect(d.TITLE_PANEL, "OB_SL_TRIAN")
    s.click(panel, x + 6, y + h // 2)
    s.key(panel, "Home", *(["Right"] * TRIANGLE))
    time.sleep(0.5)
    whole = s.window_shot(texwin, os.path.join(s.out, "texture-window-layout.png"))
    expected = expected_cylindrical(corners)
    # Faint edges over the start picture: a vertical edge between two columns, away from the
    # selected triangle, is lighter than the picture beside it.
    column_x, row_y = mark((3 / COLUMNS, 0))[0], mark((0, 0.5 / ROWS))[1]
    on_edge, beside = d.pixel(whole, column_x, row_y), d.pixel(whole, column_x + 3, row_y)
    s.check(sum(on_edge) > sum(beside) + 60,
            "no faint edge in the texture window at %d, %d: %s beside %s" % (column_x, row_y, on_edge, beside))

    # Corner 3 with its key, then dragged from where it is drawn to a new place.
    s.key(texwin, CORNER_KEY)
    corner = int(CORNER_KEY) - 1
    start = mark(expected[TRIANGLE][corner])
    d.run(["xdotool", "mousemove", "--window", texwin.id, str(start[0]), str(start[1]), "mousedown", "1"])
    for k in range(1, 11):
        px = start[0] + (DRAG_TO[0] - start[0]) * k // 10
        py = start[1] + (DRAG_TO[1] - start[1]) * k // 10
        d.run(["xdotool", "mousemove", "--window", texwin.id, str(px), str(py)])
        time.sleep(0.06)
    time.sleep(0.2)
    d.run(["xdotool", "mouseup", "1"])
    time.sleep(0.3)
    s.pointer_away()
    dragged = s.window_shot(texwin, os.path.join(s.out, "texture-window-dragged.png"))
    s.check(d.pixel(dragged, DRAG_TO[0], DRAG_TO[1]) == (255, 0, 255),
            "the dragged corner's outline is not at %s" % (DRAG_TO,))
    s.shot("dragged")

    # "Save UV Layout...": the size typed into its dialog, transparent, then the file.
    s.click_gadget(d.TITLE_PANEL, "OB_SAVEUVLAYOUT")
    dialog = s.find("UV Layout")
    s.shot("layout-dialog")
    s.key(dialog, "ctrl+a")
    s.type(dialog, str(LAYOUT_SIZE))
    s.key(dialog, "Return")
    s.file_requester("Save UV Layout", layout_png, "layout-requester")
    s.message_box("File saved properly!", "layout-saved")

    s.save_lw6_and_quit(saved)

    # The object: every corner as the projection gives it, the dragged one where it was let go
    # (u = (x - 3) / 256, v = (y - 22) / 256).
    got = read_dump(s.objects("dump", "lwo2", saved))
    s.check(len(got) == len(triangles), "saved object has %d triangles, expected %d" % (len(got), len(triangles)))
    expected[TRIANGLE][corner] = ((DRAG_TO[0] - 3) / 256, (DRAG_TO[1] - 22) / 256)
    for t, want in enumerate(expected):
        for k in range(3):
            g = got[t][k]
            if abs(g[0] - want[k][0]) > 1e-4 or abs(g[1] - want[k][1]) > 1e-4:
                s.fail("triangle %d corner %d: saved %s, expected %s" % (t, k, g, want[k]))
    s.log("saved object: every corner as the projection and the drag give it")

    # The layout: its size, the edges' midpoints drawn, the middle of each triangle empty.
    width, height, alpha = png_alpha(layout_png)
    s.check((width, height) == (LAYOUT_SIZE, LAYOUT_SIZE), "layout is %dx%d" % (width, height))

    def strongest(u, v):
        x, y = u * LAYOUT_SIZE, v * LAYOUT_SIZE
        best = 0
        for dx in (-1, 0):
            for dy in (-1, 0):
                px = min(LAYOUT_SIZE - 1, max(0, int(math.floor(x + 0.5)) + dx))
                py = min(LAYOUT_SIZE - 1, max(0, int(math.floor(y + 0.5)) + dy))
                best = max(best, alpha(px, py))
        return best

    for t in (0, 5, TRIANGLE, len(expected) - 1):
        tri = expected[t]
        for k in range(3):
            a, b = tri[k], tri[(k + 1) % 3]
            m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            s.check(strongest(*m) >= 100, "layout: no edge at the midpoint %s of triangle %d" % (m, t))
        # The dragged triangle now reaches over others; the rest are empty inside.
        centre = (sum(c[0] for c in tri) / 3, sum(c[1] for c in tri) / 3)
        s.check(t == TRIANGLE or strongest(*centre) == 0, "layout: triangle %d is not empty at %s" % (t, centre))
    s.log("layout: %dx%d, edges where the coordinates put them" % (width, height))


if __name__ == "__main__":
    sys.exit(d.main(scenario))
