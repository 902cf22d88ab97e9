"""What the program tells the user beside its own texts: a save that fails shows "Cannot write
file!" with the file and the reason as the box's detail; a texture that cannot be opened and a
file the text reader refuses reach a message box instead of standard output only; the main
panel's status line (its text, as the program logs it for the test) asks for an object at a
start without one, and says what a load brought and which file a C++ save wrote."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

NOT_ASCII = "This is not ascii file format supported!\n"


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    notes = os.path.join(s.files, "notes.txt")
    missing = os.path.join(s.files, "missing", "sheet.cpp")
    no_texture = os.path.join(s.files, "no-such-picture.jpg")
    cannot_write = ("Cannot write file!", missing + ": No such file or directory")
    cannot_open = ("Cannot open texture %s!" % no_texture, "File: %s\nNo such file or directory" % no_texture)
    s.reference_boxes(NOT_ASCII, detailed=(NOT_ASCII,))
    s.reference_boxes(cannot_write, cannot_open, expanded=True)
    s.write_config()
    s.read_layout()

    # Started without an object, the status line asks for one.
    s.start()
    s.wait_windows()
    s.wait_status(lambda text: "Load an object: Ctrl+O" in text, "the request for an object")
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)

    # What the start's load brought is on the status line: the file and its 9 points and 8
    # triangles.
    s.start("FILE", sheet)
    s.wait_windows()
    s.wait_status(lambda text: sheet in text and "9 points" in text and "8 triangles" in text,
                  "what the start's load brought (%s, 9 points, 8 triangles)" % sheet)

    # A C++ save is confirmed there with its file.
    cpp = os.path.join(s.files, "sheet.cpp")
    s.press("e")
    s.file_requester("Save C++ Object", cpp)
    s.wait_status(lambda text: cpp in text, "which file the C++ save wrote (%s)" % cpp)
    s.check(os.path.exists(cpp), "the C++ file was not written")
    s.shot("saved-cpp")

    # A save into a drawer that is not there: the box names the file and the reason.
    s.press("e")
    s.file_requester("Save C++ Object", missing)
    s.message_box(cannot_write, "cannot-write", expanded=True)

    # A texture that is not there reaches a box, not only standard output.
    s.click_gadget(d.TITLE_PANEL, "OB_LOADTXT")
    s.file_requester("Load Texture", no_texture)
    s.message_box(cannot_open, "cannot-open-texture", expanded=True)

    # The text reader's own message, in a box.
    s.click_gadget(d.TITLE_PANEL, "OB_LOADASC")
    s.file_requester("Load object", notes)
    s.message_box(NOT_ASCII, "not-ascii")

    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)
    # Standard output still has the texture's message, as before.
    s.check("Cannot open texture %s!\n" % no_texture in s.stdout(), "the texture message left standard output")


if __name__ == "__main__":
    sys.exit(d.main(scenario))
