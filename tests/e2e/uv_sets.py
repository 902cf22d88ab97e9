"""The "UV set" chooser as a user meets it: a tube loaded as a text object (one unnamed set,
every corner at (0, 0)), a copy of that set made from the chooser's Sets menu, "cylindrical
about Y" put on the copy, the first set chosen again, projected and the projection undone, the
first set renamed through its requester, and the object saved as LWO2. The saved file must
hold both sets under their names: the first with every corner at (0, 0) as loaded, the copy
with the coordinates the projection's rules give (worked out as the UV tools scenario does)."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d
import uv_tools as tube

RENAMED = "Base"
COPY = "UV set 2"


def read_sets(text):
    names, uvs = {}, {}
    for line in text.splitlines():
        parts = line.split()
        if parts and parts[0] == "set":
            names[int(parts[1])] = line.split(" ", 2)[2] if len(parts) > 2 else ""
        elif parts and parts[0] == "uv":
            v = [float(x) for x in parts[3:]]
            uvs.setdefault(int(parts[1]), {})[int(parts[2])] = [(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]
    return names, uvs


def scenario(s):
    points, triangles, corners = tube.cylinder()
    path = os.path.join(s.files, "tube.txt")
    tube.write_ascii(path, points, triangles)
    saved = os.path.join(s.files, "tube-sets.lwo")
    s.write_config()
    s.read_layout()
    s.reference_boxes("File saved properly!")

    s.start()
    view, panel, texwin = s.wait_windows()
    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", path, "load-requester")
    s.shot("loaded")

    def sets_menu(key, label):
        # The Sets button opens its menu; the item's key chooses it.
        s.click_gadget(d.TITLE_PANEL, "OB_UVSETMENU")
        time.sleep(0.4)
        s.shot(label)
        d.run(["xdotool", "key", key])
        time.sleep(0.3)

    sets_menu("c", "menu-open")
    s.wait_status(lambda t: t == 'UV set "%s" active, of 2' % COPY, "the copy active")
    s.shot("copy-made")

    # "cylindrical about Y" on the copy.
    s.click_gadget(d.TITLE_PANEL, "OB_SELECTTEXTURE")
    time.sleep(0.3)
    s.key(s.find(d.TITLE_PANEL), "Escape")
    s.key(s.find(d.TITLE_PANEL), "Home",
          *(["Down"] * (tube.GRID_ENTRIES + tube.PROJECTIONS.index(tube.ENTRY))))
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    s.wait_changed(texwin, before)
    s.shot("copy-projected")

    # The first set chosen in the chooser with the keyboard: the texture window shows its
    # coordinates again, all at (0, 0).
    projected = s.window_shot(texwin, os.path.join(s.work, "texwin-projected.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_UVSET")
    time.sleep(0.3)
    s.key(s.find(d.TITLE_PANEL), "Escape")
    s.key(s.find(d.TITLE_PANEL), "Home")
    s.wait_status(lambda t: t == 'UV set "Texture" active, of 2', "the first set active")
    s.wait_changed(texwin, projected)
    s.shot("first-chosen")

    # Projected too, then undone with the panel's Ctrl+Z: the first set is as loaded again.
    first = s.window_shot(texwin, os.path.join(s.work, "texwin-first.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    s.wait_changed(texwin, first)
    s.key(s.find(d.TITLE_PANEL), "ctrl+z")
    time.sleep(0.5)
    s.pointer_away()
    undone = s.window_shot(texwin, os.path.join(s.work, "texwin-undone.png"))
    s.check(d.same_picture(undone, first), "undo did not give the first set back in the texture window")
    s.shot("undone")

    sets_menu("r", "menu-rename")
    dialog = s.find("Rename UV set")
    s.shot("rename-requester")
    s.key(dialog, "ctrl+a")
    s.type(dialog, RENAMED)
    s.key(dialog, "Return")
    s.wait_gone("Rename UV set")
    s.wait_status(lambda t: t == 'UV set "%s" active, of 2' % RENAMED, "the renamed set active")
    s.shot("renamed")

    s.save_lw6_and_quit(saved)

    names, uvs = read_sets(s.objects("sets", saved))
    s.check(names == {0: RENAMED, 1: COPY}, "saved sets %s, expected %s and %s" % (names, RENAMED, COPY))
    expected = tube.expected_cylindrical(corners)
    for t in range(len(triangles)):
        for k in range(3):
            g = uvs[0][t][k]
            s.check(g == (0.0, 0.0), "set %s triangle %d corner %d: %s, loaded (0, 0)" % (RENAMED, t, k, g))
            g, want = uvs[1][t][k], expected[t][k]
            if abs(g[0] - want[0]) > 1e-4 or abs(g[1] - want[1]) > 1e-4:
                s.fail("set %s triangle %d corner %d: saved %s, expected %s" % (COPY, t, k, g, want))
    s.log("saved: both sets, the first as loaded, the copy as the projection gives it")


if __name__ == "__main__":
    sys.exit(d.main(scenario))
