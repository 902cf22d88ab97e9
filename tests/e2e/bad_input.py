"""Bad input: a file no reader accepts (on the command line and through "_Load Object"), a file
on which assimp's importer crashes (its material library names a picture before any material),
saves without an object, object names with a blank and a texture window size out of range. Each
shows its message box, which its "OK" button closes, and the program goes on: it still
answers and ends with status 0 on Escape, and no file was written."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

NOT_RECOGNISED = "Format do not reconized!\n"
NO_OBJECT = "You dont loaded any object!"
BLANK = "You have space in name\nchange this!"
BAD_SIZE = "Cannot open window with this dimension!"


def scenario(s):
    s.objects("fixtures", s.files)
    notes = os.path.join(s.files, "notes.txt")
    s.reference_boxes(NOT_RECOGNISED, NO_OBJECT, BLANK, BAD_SIZE, detailed=(NOT_RECOGNISED, BLANK))
    s.write_config()
    s.read_layout()
    crash = os.path.join(s.files, "crash.obj")
    with open(os.path.join(s.files, "first.mtl"), "w") as f:
        f.write("map_Kd x.png\n")
    with open(crash, "w") as f:
        f.write("mtllib first.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
    before = sorted(os.listdir(s.files))

    # On the command line, then through the load button.
    s.start("FILE", notes)
    # The box has its detail's button beside "OK" (the file and the reason): Return takes "OK".
    s.message_box(NOT_RECOGNISED, "command-line")
    view, panel, texwin = s.wait_windows()
    s.press("l")
    s.file_requester("Load object", notes)
    s.message_box(NOT_RECOGNISED, "load-button")

    # Every save without an object: the message, and no requester.
    for save in ("OB_SAVELW6", "OB_SAVEMBJ", "OB_SAVECPP", "OB_SAVEASC"):
        s.click_gadget(d.TITLE_PANEL, save)
        s.message_box(NO_OBJECT, "no-object" if save == "OB_SAVELW6" else None,
                      close_with="click" if save == "OB_SAVEMBJ" else "Return")

    # A name with a blank, for the text and the C++ writer.
    s.press("l")
    s.file_requester("Load object", os.path.join(s.files, "pyramid.mobj"))
    s.open_window("OB_PREFS", "Preferences")
    s.fill("Preferences", "OB_SAVENAME", "my pyramid")
    s.press("i")
    s.message_box(BLANK, "blank-in-name")
    s.press("e")
    s.message_box(BLANK, close_with="click")

    # The importer crashes in a process of its own: the load's message, and the program goes on.
    s.press("l")
    s.file_requester("Load object", crash)
    s.message_box(NOT_RECOGNISED, "importer-crash")

    # A texture window size out of range leaves the window as it is.
    s.fill("Preferences", "OB_WIDTHTEXWI", "801")
    s.click_gadget("Preferences", "OB_PREFSSET")
    s.message_box(BAD_SIZE, "bad-size")
    s.wait_gone("Preferences")
    texwin = s.find(d.TITLE_TEXWIN)
    s.check((texwin.width, texwin.height) == (264, 281),
            "texture window %dx%d after a refused size, expected 264x281" % (texwin.width, texwin.height))

    # Still answering: the About window opens and closes with its button.
    s.responds()
    s.shot("still-running")
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)
    s.check(sorted(os.listdir(s.files)) == before, "files appeared: %s" % sorted(os.listdir(s.files)))


if __name__ == "__main__":
    sys.exit(d.main(scenario))
