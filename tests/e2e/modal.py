"""While a requester or a message box is open, the 3D view is drawn again where the window
moves off it: a dialog dragged over the view and away leaves the view's picture as it was,
with nothing of the dialog on it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

NOT_RECOGNISED = "Format do not reconized!\n"


def move(s, window, x, y):
    """Moves a dialog to x, y and waits until it has gone there; a window manager may put the
    frame or the window itself at that place."""
    d.run(["xdotool", "windowmove", window.id, str(x), str(y)])
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while True:
        moved = s.find(window.title)
        if (x, y) in ((moved.x, moved.y), moved.frame[:2]):
            return moved
        if time.time() > deadline:
            s.fail("window %r did not move to %d,%d: %r" % (window.title, x, y, moved))
        time.sleep(0.1)


def drag_over_and_away(s, view, title, before, label):
    """Drags the dialog with this title over the middle of the view, then to the top of the
    screen, where it covers nothing of the view, and waits until the view shows its picture of
    before again."""
    dialog = s.find(title)
    over = (view.frame[0] + 60, view.frame[1] + 60)
    dialog = move(s, dialog, *over)
    s.pointer_away()
    s.shot(label + "-over-view")
    dialog = move(s, dialog, 0, 0)
    frame = dialog.frame
    s.check(not d.overlapping(frame, view.frame),
            "the dialog %r at the top still covers the view %r" % (dialog, view))
    after = os.path.join(s.work, "view-after-%s.png" % label)
    deadline = time.time() + 5
    while True:
        s.window_shot(view, after)
        if d.same_picture(before, after):
            break
        if time.time() > deadline:
            s.shot(label + "-left-behind")
            s.fail("the view keeps what the %r dialog left on it (%s, before: %s)" % (title, after, before))
        time.sleep(0.1)
    s.shot(label + "-moved-away")
    s.log("the view was drawn again after the %r dialog moved off it" % title)


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    notes = os.path.join(s.files, "notes.txt")
    s.reference_boxes(NOT_RECOGNISED, detailed=(NOT_RECOGNISED,))
    s.write_config()
    s.read_layout()

    s.start("FILE", sheet)
    view, panel, texwin = s.wait_windows()
    s.pointer_away()
    time.sleep(1.5)
    before = s.window_shot(view, os.path.join(s.out, "view-before.png"))

    # The requester, dragged over the view and away while it waits for a name.
    s.press("l")
    drag_over_and_away(s, view, "Load object", before, "requester")
    # A file no reader takes: the message box, the same way.
    s.file_requester("Load object", notes)
    drag_over_and_away(s, view, d.TITLE_BOX, before, "message-box")
    s.message_box(NOT_RECOGNISED)

    # The program goes on as before.
    s.responds()
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
