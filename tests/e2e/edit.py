"""The road of a typical edit: an LWO2 object named on the command line, a JPEG texture, the
textured view, the grid projection, one triangle, one corner picked in the texture window, and
the object saved as LWO2 and read back with values the steps must give. Then the same object
again: a pick and Put coords, both undone (and one redone and undone again) with the keys of
the panel, the 3D view and the texture window, and the object saved is the one loaded.

Then the same edit twice more on the sheet as Wavefront OBJ and as binary glTF, each loaded
through "_Load Object"'s requester: the object exported with "Export Object..." as OBJ and as
GLB, both loaded back in the program and saved as LWO2, and every file read back with the
corners the edit must give. The OBJ and GLB files are right-handed and LightWave is not: the
LWO2 files saved from them hold the sheet mirrored in z, which assimp's LightWave reader turns
back, as LightWave itself shows it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

TRIANGLE = 5      # chosen with the triangle slider
CORNER_KEY = "2"  # corner 2 (index 1), chosen in the texture window
PICK = (120, 90)  # client coordinates of the click into the texture window


def texture_coords_and_pick(s, view, panel, texwin, texture, tag=""):
    """"Lo_ad Texture", "Texture and UVMap ", "Put coords", the triangle slider and one pick."""
    # "Lo_ad Texture": the JPEG goes on the object and into the texture window.
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.click_gadget(d.TITLE_PANEL, "OB_LOADTXT")
    s.file_requester("Load Texture", texture, "texture-requester" + tag)
    s.wait_changed(texwin, before)
    picture = s.window_shot(texwin, os.path.join(s.work, "texwin-texture.png"))
    # ImageMagick's gradient runs from the top (red) to the bottom (blue).
    top, bottom = d.pixel(picture, 130, 26), d.pixel(picture, 130, 274)
    s.check(top[0] > 200 and top[2] < 60 and bottom[2] > 200 and bottom[0] < 60,
            "texture window does not show the red-to-blue picture: %s ... %s" % (top, bottom))

    # "Texture and UVMap " in the view list, then "Put coords" with "by X up->down": the
    # object shows the picture's red top and blue bottom, which the start picture has not.
    red_or_blue = [lambda p: p[0] > 180 and p[1] < 50 and p[2] < 80, lambda p: p[2] > 180 and p[0] < 80 and p[1] < 50]
    view_shot = os.path.join(s.work, "view.png")
    before = s.window_shot(view, view_shot)
    s.check(max(d.count_colours(before, red_or_blue)) < 500, "the view shows the red and blue picture too early")
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURESHOW/Texture and UVMap ")
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    deadline = time.time() + 5
    while min(d.count_colours(s.window_shot(view, view_shot), red_or_blue)) < 2000:
        if time.time() > deadline:
            s.fail("the 3D view does not show the object in the picture's red and blue: %s" %
                   d.count_colours(view_shot, red_or_blue))
        time.sleep(0.2)
    s.shot("put-coords" + tag)

    # The triangle slider: its knob takes the keyboard, Home then Right steps to the triangle.
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    x, y, w, h = s.read_layout().rect(d.TITLE_PANEL, "OB_SL_TRIAN")
    s.click(panel, x + 6, y + h // 2)
    s.key(panel, "Home", *(["Right"] * TRIANGLE))
    s.wait_changed(texwin, before)
    s.shot("triangle-selected" + tag)

    # Corner 2 with its key in the texture window, then the click that sets its coordinates.
    s.key(texwin, CORNER_KEY)
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.click(texwin, *PICK)
    s.wait_changed(texwin, before)
    s.shot("corner-picked" + tag)


def expected(s, what):
    """The values the grid walk "by X up->down" and the pick give the sheet, worked out from
    the fixture's lists."""
    return s.objects(what, 0, TRIANGLE, int(CORNER_KEY) - 1, PICK[0], PICK[1], 256, 256)


def edit_lwo2(s, sheet, texture):
    saved = os.path.join(s.files, "edited", "sheet-uv.lwo")
    os.makedirs(os.path.dirname(saved))
    s.start("FILE", sheet)
    view, panel, texwin = s.wait_windows()
    s.check((texwin.width, texwin.height) == (264, 281),
            "texture window %dx%d, expected 264x281 for 256x256" % (texwin.width, texwin.height))
    s.shot("started")
    texture_coords_and_pick(s, view, panel, texwin, texture)

    # "S_ave LW6 Object" to a new path, confirmed with "File saved properly!", and quit.
    s.save_lw6_and_quit(saved)

    got = s.objects("dump", "lwo2", saved)
    want = expected(s, "expect-edit")
    if got != want:
        diff = [" saved: %s\n expect: %s" % (g, e) for g, e in zip(got.splitlines(), want.splitlines()) if g != e]
        s.fail("saved object differs from the edit's values:\n" + "\n".join(diff[:20]))
    # The projection must have replaced the fixture's own coordinates everywhere.
    s.check(got != s.objects("dump", "lwo2", sheet), "saved object still has the fixture's coordinates")
    s.log("saved object: points, triangles and every corner as the edit gives")

    # Edits taken back: a pick and Put coords, then Ctrl+Z in the panel and in the 3D view;
    # Ctrl+Y and Ctrl+Z in the texture window redo the pick and undo it again.
    s.start("FILE", sheet)
    view, panel, texwin = s.wait_windows()
    before = s.window_shot(texwin, os.path.join(s.work, "texwin-before.png"))
    s.click(texwin, *PICK)
    s.wait_changed(texwin, before)
    s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
    time.sleep(0.5)
    s.shot("edited-again")
    s.key(panel, "ctrl+z")
    time.sleep(0.5)
    picked = s.window_shot(texwin, os.path.join(s.work, "texwin-picked.png"))
    s.key_to_view("ctrl+z")
    s.wait_changed(texwin, picked)  # the corner's mark goes back with its coordinates
    undone = s.window_shot(texwin, os.path.join(s.work, "texwin-undone.png"))
    s.key(texwin, "ctrl+y")
    s.wait_changed(texwin, undone)
    redone = s.window_shot(texwin, os.path.join(s.work, "texwin-redone.png"))
    s.key(texwin, "ctrl+z")
    s.wait_changed(texwin, redone)
    s.check(d.same_picture(s.window_shot(texwin, os.path.join(s.work, "texwin-again.png")), undone),
            "the texture window does not show the pick undone again")
    s.shot("undone")
    unchanged = os.path.join(s.files, "edited", "sheet-undone.lwo")
    s.click_gadget(d.TITLE_PANEL, "OB_SAVELW6")
    s.file_requester("Save LW6 Object", unchanged)
    s.message_box("File saved properly!")
    # Saved: Escape ends the program without asking.
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d after the undone edits" % status)
    got = s.objects("dump", "lwo2", unchanged)
    loaded = s.objects("dump", "lwo2", sheet)
    if got != loaded:
        diff = [" saved: %s\n loaded: %s" % (g, e) for g, e in zip(got.splitlines(), loaded.splitlines()) if g != e]
        s.fail("the object saved after undoing its edits differs from the one loaded:\n" + "\n".join(diff[:20]))
    with open(unchanged, "rb") as a, open(sheet, "rb") as b:
        s.log("saved after undo: the object as loaded (%s bytes)" % ("same" if a.read() == b.read() else "other"))


def same_corners(s, got, want, what):
    if got != want:
        diff = [" %s: %s\n expect: %s" % (what, g, e) for g, e in zip(got.splitlines(), want.splitlines()) if g != e]
        s.fail("%s differs from the edit's corners:\n%s" % (what, "\n".join(diff[:20])))


def edit_through_assimp(s, sheet, source, texture):
    """The edit on the sheet in another format, loaded with the requester, exported as OBJ
    and as GLB, each loaded back and saved as LWO2."""
    name = os.path.splitext(os.path.basename(source))[1][1:]
    tag = "-" + name
    out = os.path.join(s.files, "from-" + name)
    os.makedirs(out)
    s.start()
    view, panel, texwin = s.wait_windows()
    s.press("l")
    s.file_requester("Load object", source, "load-requester" + tag)
    s.no_message_box()
    s.shot("loaded" + tag)
    texture_coords_and_pick(s, view, panel, texwin, texture, tag)

    exports = {kind: os.path.join(out, "sheet-uv." + kind) for kind in ("obj", "glb")}
    for kind, path in sorted(exports.items()):
        s.click_gadget(d.TITLE_PANEL, "OB_EXPORTOBJ")
        s.file_requester("Export Object", path, "export-requester-%s%s" % (kind, tag))
        s.message_box("File saved properly!", "exported-%s%s" % (kind, tag))
    # Loaded back in the program and saved as LWO2: what the program made of its own files.
    # An export does not save the object in the program's own formats: the first load asks
    # "Save changes?", and the edit is left.
    resaved = {}
    for kind, path in sorted(exports.items()):
        s.press("l")
        if not resaved:
            s.save_changes_box("Discard", "save-changes" + tag)
        s.file_requester("Load object", path)
        s.no_message_box()
        resaved[kind] = os.path.join(out, "reloaded-%s.lwo" % kind)
        s.click_gadget(d.TITLE_PANEL, "OB_SAVELW6")
        s.file_requester("Save LW6 Object", resaved[kind])
        s.message_box("File saved properly!")
    s.shot("reloaded" + tag)

    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)

    want = expected(s, "expect-corners")
    s.check(want != s.objects("corners", "assimp", source), "the edit leaves the fixture's corners")
    for kind, path in sorted(exports.items()):
        same_corners(s, s.objects("corners", "assimp", path), want, "%s exported as %s" % (name, kind))
        same_corners(s, s.objects("corners", "assimp", resaved[kind]), want,
                     "%s exported as %s, loaded and saved as LWO2" % (name, kind))
    # The OBJ's material file names the texture, relative to the OBJ's folder.
    with open(os.path.join(out, "sheet-uv.mtl")) as f:
        s.check("map_Kd ../stripes.jpg\n" in f.read(), "the material file does not name ../stripes.jpg")
    s.log("%s: exported OBJ and GLB, and both loaded back, have every corner as the edit gives" % name)


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    texture = os.path.join(s.files, "stripes.jpg")
    d.run(["convert", "-size", "128x64", "gradient:red-blue", "-quality", "90", texture])
    s.write_config()
    s.read_layout()
    s.reference_boxes("File saved properly!")
    s.reference_save_box()
    edit_lwo2(s, sheet, texture)
    for source in ("sheet.obj", "sheet.glb"):
        edit_through_assimp(s, sheet, os.path.join(s.files, source), texture)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
