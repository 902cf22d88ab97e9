"""What the program tells the user beside its own texts: a save that fails shows "Cannot write
file!" with the file and the reason as the box's detail; a texture that cannot be opened and a
file the text reader refuses reach a message box instead of standard output only; the main
panel's status line asks for an object at a start without one, and says what a load brought and
which file a C++ save wrote."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

NOT_ASCII = "This is not ascii file format supported!\n"


def status_line(s):
    """A picture of the main panel's status line."""
    panel = s.find(d.TITLE_PANEL)
    x, y, w, h = s.read_layout().rect(d.TITLE_PANEL, "STATUS_LINE")
    whole = s.window_shot(panel, os.path.join(s.work, "panel.png"))
    line = os.path.join(s.work, "status-%d.png" % time.time_ns())
    d.run(["convert", whole, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", line])
    return line


def dark(p):
    return p[0] + p[1] + p[2] < 200


def text_pixels(path):
    return d.count_colours(path, [dark])[0]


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
    s.check(text_pixels(status_line(s)) > 50, "the status line shows nothing at a start without an object")
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)

    # What the start's load brought is on the status line.
    s.start("FILE", sheet)
    s.wait_windows()
    loaded = status_line(s)
    s.check(text_pixels(loaded) > 50, "the status line shows nothing after the start's load")

    # A C++ save is confirmed there with its file: the line's text changes.
    s.press("e")
    s.file_requester("Save C++ Object", os.path.join(s.files, "sheet.cpp"))
    deadline = time.time() + 5
    while d.same_picture(loaded, status_line(s)):
        if time.time() > deadline:
            s.fail("the status line did not change after the C++ save")
        time.sleep(0.1)
    s.check(os.path.exists(os.path.join(s.files, "sheet.cpp")), "the C++ file was not written")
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
