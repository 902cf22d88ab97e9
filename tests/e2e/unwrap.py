"""The automatic unwrap as a user meets it on a model big enough that the run takes seconds: a
bumpy sheet of 180,000 triangles loaded as a text object, "unwrap (automatic)" chosen in the
projection list with its options shown beside it, "Put coords" pressed. The progress bar and
"Cancel" show, the 3D view keeps drawing meanwhile, and Cancel leaves the coordinates as they
were (the texture window as before). Run again to its end, the layout shows in the texture
window and the status line gives its charts, stretch and packing; undo brings back the picture
from before."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

N = 400            # quads along each side of the sheet: 2 N^2 triangles
ENTRY_INDEX = 13   # "unwrap (automatic)": after the six grid entries and seven projections
RUNNING = "unwrap (automatic)..."
CANCELLED = "Unwrap cancelled: the object is as it was"


def write_sheet(path):
    """A 4 x 4 sheet in x-z with a height of 0.3 sin(3x) cos(2z), every corner at (0, 0)."""
    with open(path, "w") as f:
        f.write("ASCII\nName sheet\nPoints %d\n" % ((N + 1) * (N + 1)))
        for j in range(N + 1):
            for i in range(N + 1):
                x, z = 4.0 * i / N - 2, 4.0 * j / N - 2
                f.write("%f %f %f\n" % (x, 0.3 * math.sin(3 * x) * math.cos(2 * z), z))
        f.write("Triangles %d\n" % (2 * N * N))
        for j in range(N):
            for i in range(N):
                a = j * (N + 1) + i
                f.write("%d %d %d\n%d %d %d\n" % (a, a + N + 2, a + 1, a, a + N + 1, a + N + 2))
        f.write("\nTexture\n" + "0 0 0 0 0 0\n" * (2 * N * N) + "\nEnd\n")


def scenario(s):
    sheet = os.path.join(s.files, "sheet.txt")
    write_sheet(sheet)
    s.write_config()
    layout = s.read_layout()

    s.start()
    view, panel, texwin = s.wait_windows()
    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", sheet, "load-requester")
    s.wait_status(lambda t: "sheet.txt" in t, "that the sheet was loaded", timeout=60)

    # The list walked with the keyboard to the unwrap: its three options turn on.
    s.click_gadget(d.TITLE_PANEL, "OB_SELECTTEXTURE")
    time.sleep(0.3)
    s.key(s.find(d.TITLE_PANEL), "Escape")
    s.key(s.find(d.TITLE_PANEL), "Home", *(["Down"] * ENTRY_INDEX))
    time.sleep(0.3)
    s.shot("unwrap-chosen")
    before = s.window_shot(texwin, os.path.join(s.out, "texwin-before.png"))

    # Where "Cancel" shows: at the right end of the status line's row.
    sx, sy, sw, sh = layout.rect(d.TITLE_PANEL, "STATUS_LINE")
    cancel_at = (panel.width - 6 - 25, sy + sh // 2)

    # First run: the progress shows, and Cancel stops it.
    idle = s.window_shot(panel, os.path.join(s.work, "panel-idle.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    s.wait_status(lambda t: t == RUNNING, "that the unwrap runs")
    deadline = time.time() + 10
    while True:
        running = s.window_shot(panel, os.path.join(s.work, "panel-running.png"))
        if d.pixel(running, *cancel_at) != d.pixel(idle, *cancel_at):
            break
        if time.time() > deadline:
            s.fail("no Cancel button showed at %s while the unwrap ran" % (cancel_at,))
        time.sleep(0.05)
    s.shot("unwrap-progress")
    s.click(s.find(d.TITLE_PANEL), *cancel_at)
    s.wait_status(lambda t: t == CANCELLED, "that the unwrap was cancelled", timeout=30)
    s.pointer_away()
    time.sleep(0.3)
    s.shot("unwrap-cancelled")
    after_cancel = s.window_shot(texwin, os.path.join(s.out, "texwin-cancelled.png"))
    s.check(d.same_picture(before, after_cancel), "the texture window changed though the unwrap was cancelled")

    # Second run: the 3D view answers its camera keys while the unwrap runs, then the layout
    # is put on.
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    s.wait_status(lambda t: t == RUNNING, "that the unwrap runs again")
    view_before = s.window_shot(view, os.path.join(s.work, "view-running.png"))
    s.key_to_view(*(["s"] * 3))
    s.wait_changed(view, view_before)
    s.check(s.status() == RUNNING, "the unwrap ended before the 3D view was seen to draw: %r" % s.status())
    s.log("the 3D view drew while the unwrap ran")
    done = s.wait_status(lambda t: t.startswith("charts "), "the layout's charts, stretch and packing", timeout=120)
    words = done.replace(",", "").split()
    s.check(float(words[4]) <= 1.05, "L2 stretch %s" % words[4])
    s.pointer_away()
    time.sleep(0.5)
    s.shot("unwrapped")
    layout_shot = s.window_shot(texwin, os.path.join(s.out, "texwin-unwrapped.png"))
    s.check(not d.same_picture(before, layout_shot), "the texture window does not show the unwrapped layout")

    # Undo: one step back to the coordinates from before.
    s.key(s.find(d.TITLE_PANEL), "ctrl+z")
    deadline = time.time() + 10
    while True:
        undone = s.window_shot(texwin, os.path.join(s.out, "texwin-undone.png"))
        if d.same_picture(before, undone):
            break
        if time.time() > deadline:
            s.fail("undo did not bring back the texture window from before the unwrap")
        time.sleep(0.2)
    s.shot("undone")

    s.key_to_view("Escape")
    status = s.wait_exit(timeout=30)
    s.check(status == 0, "polyskin ended with status %d" % status)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
