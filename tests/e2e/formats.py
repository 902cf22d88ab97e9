"""The other formats: an MOBJ and an LWOB object loaded with "_Load Object", each saved as MOBJ,
as text (under the name typed into the Preferences window) and as C++; the text file loaded
back with "Load ASCII object" and saved again; every file compared with the fixture's own
values: the text, C++ and MOBJ files byte for byte with the files their print layouts and the
MOBJ layout give. The MOBJ fixture is written from the format's layout, not by the program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d


def read(path):
    with open(path, "rb") as f:
        return f.read()


def round_trip(s, fixture, fmt, name, box=None):
    source = os.path.join(s.files, fixture)
    out = os.path.join(s.files, "out-" + name)
    os.makedirs(out)
    paths = {kind: os.path.join(out, name + ext) for kind, ext in
             (("mobj", ".mobj"), ("ascii", ".txt"), ("cpp", ".cpp"), ("back", "-back.mobj"))}

    s.press("l")
    s.file_requester("Load object", source, "load-" + name)
    if box:
        s.message_box(box, "load-message-" + name, close_with="click")
    s.shot("loaded-" + name)

    s.press("v")
    s.file_requester("Save MBJ Object", paths["mobj"])
    s.message_box("File saved properly!")

    # The object name for the text and C++ writers comes from the Preferences window.
    s.open_window("OB_PREFS", "Preferences")
    s.fill("Preferences", "OB_SAVENAME", name)
    s.shot("save-name-" + name)
    s.press("i")
    s.file_requester("Save ASCII Object", paths["ascii"])
    s.no_message_box()
    s.press("e")
    s.file_requester("Save C++ Object", paths["cpp"])
    s.no_message_box()
    s.click_gadget(d.TITLE_PANEL, "OB_PREFS")
    s.wait_gone("Preferences")

    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", paths["ascii"], "load-ascii-" + name)
    s.press("v")
    s.file_requester("Save MBJ Object", paths["back"])
    s.message_box("File saved properly!")
    s.shot("saved-" + name)
    return source, paths


def compare(s, fmt, name, source, paths):
    # The record every reader must give, worked out from the fixture's lists.
    original = s.objects("expect", name)
    s.check(s.objects("dump", fmt, source) == original, "%s: the fixture does not read as its lists" % name)
    s.check(s.objects("dump", "mobj", paths["mobj"]) == original,
            "%s saved as MOBJ does not read back as the fixture" % name)
    for kind in ("ascii", "cpp"):
        expected = os.path.join(s.work, "%s-expected.%s" % (name, kind))
        s.objects("write", name, name, kind, expected)
        s.check(read(paths[kind]) == read(expected),
                "%s saved as %s differs from the file the fixture's values give (%s, %s)" % (
                    name, kind, paths[kind], expected))
    # The fixtures' numbers print exactly with six decimals, so the text file loses nothing.
    s.check(s.objects("dump", "ascii", paths["ascii"]) == original,
            "%s's text file does not read back as the fixture" % name)
    s.check(s.objects("dump", "mobj", paths["back"]) == original,
            "%s loaded from its text file and saved again differs from the fixture" % name)
    # Both MOBJ saves byte for byte as the format's layout gives the fixture, written by the
    # object helper and not by the program.
    layout = os.path.join(s.work, "%s-expected.mobj" % name)
    s.objects("write", name, name, "mobj", layout)
    for kind in ("mobj", "back"):
        s.check(read(paths[kind]) == read(layout), "%s saved as MOBJ differs from the format's layout (%s, %s)" % (
            name, paths[kind], layout))
    s.log("%s: MOBJ, text and C++ files as expected, text file loaded back unchanged" % name)


def scenario(s):
    s.objects("fixtures", s.files)
    s.reference_boxes("File saved properly!")
    s.write_config()
    s.read_layout()

    s.start()
    s.wait_windows()
    s.shot("started")
    results = [("mobj", "pyramid") + round_trip(s, "pyramid.mobj", "mobj", "pyramid"),
               ("lwob", "quads") + round_trip(s, "quads.lwob", "lwob", "quads")]

    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)
    for fmt, name, source, paths in results:
        compare(s, fmt, name, source, paths)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
