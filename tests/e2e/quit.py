"""The ways out: Escape in the 3D view, the close request of the 3D window and of the main
panel, and Ctrl+Q. Without changes each ends the program at once; with an unsaved change each
asks "Save changes?": Cancel keeps the program running, Discard ends it without writing, Save
asks for a name, writes the object there and ends. A save over an existing file asks first,
and refused, leaves the file as it was."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

SAVED = "File saved properly!"


def dump_lines(s, path, prefix):
    return [l for l in s.objects("dump", "lwo2", path).splitlines() if l.startswith(prefix)]


def scenario(s):
    s.objects("fixtures", s.files)
    sheet = os.path.join(s.files, "sheet.lwo")
    s.write_config()
    s.read_layout()
    s.reference_boxes(SAVED)
    s.reference_save_box()

    def start():
        s.start("FILE", sheet)
        return s.wait_windows()

    def edit():
        """Put coords: the object now differs from its file."""
        view = s.find(d.TITLE_VIEW)
        before = s.window_shot(view, os.path.join(s.work, "view-before.png"))
        s.click_gadget(d.TITLE_PANEL, "OB_TEXTURESHOW/Texture and UVMap ")
        s.click_gadget(d.TITLE_PANEL, "OB_TEXTURE")
        s.wait_changed(view, before)

    ways = {
        "Escape": lambda: s.key_to_view("Escape"),
        "3D window's close": lambda: s.close_window(s.find(d.TITLE_VIEW)),
        "main panel's close": lambda: s.close_window(s.find(d.TITLE_PANEL)),
        "Ctrl+Q": lambda: s.key(s.find(d.TITLE_PANEL), "ctrl+q"),
    }

    # Unchanged: every way ends the program at once, asking nothing.
    for name, way in ways.items():
        s.log("unchanged, %s" % name)
        start()
        way()
        status = s.wait_exit()
        s.check(status == 0, "%s ended with status %d" % (name, status))
    files = sorted(os.listdir(s.files))

    # Changed: each way asks; Cancel keeps the program, which still answers.
    start()
    edit()
    for name, way in ways.items():
        s.log("changed, %s, Cancel" % name)
        way()
        s.save_changes_box("Cancel", "asks-%s" % name.split("'")[0].replace(" ", "-").replace("+", "").lower())
        time.sleep(0.5)
        s.check(s.running(), "polyskin ended after Cancel on %s" % name)
    s.responds()

    # Discard ends it without writing anything.
    ways["3D window's close"]()
    s.save_changes_box("Discard")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d after Discard" % status)
    s.check(sorted(os.listdir(s.files)) == files, "Discard wrote a file: %s" % sorted(os.listdir(s.files)))

    # A save over an existing file asks first; refused, the file stays as it was.
    start()
    edit()
    kept = os.path.join(s.files, "kept.lwo")
    with open(sheet, "rb") as f:
        original = f.read()
    with open(kept, "wb") as f:
        f.write(original)
    s.click_gadget(d.TITLE_PANEL, "OB_SAVELW6")
    dialog = s.find("Save LW6 Object")
    s.key(dialog, "ctrl+a")
    s.type(dialog, kept)
    s.key(dialog, "Return")
    deadline = time.time() + d.DEFAULT_TIMEOUT
    while len([w for w in d.mapped_windows() if w.title == "Save LW6 Object"]) < 2:
        if time.time() > deadline:
            s.fail("the save requester did not ask before replacing %s" % kept)
        time.sleep(0.1)
    s.shot("asks-to-replace")
    # Escape answers "No"; the name field's list of completions, if still open, takes the
    # first Escape.
    for attempt in range(3):
        question = [w for w in d.mapped_windows() if w.title == "Save LW6 Object"][-1]
        s.key(question, "Escape")
        settle = time.time() + 1.0
        while len([w for w in d.mapped_windows() if w.title == "Save LW6 Object"]) > 1 and time.time() < settle:
            time.sleep(0.1)
        if len([w for w in d.mapped_windows() if w.title == "Save LW6 Object"]) == 1:
            break
    else:
        s.fail("the question whether to replace the file stayed")
    s.key(s.find("Save LW6 Object"), "Escape")
    s.wait_gone("Save LW6 Object")
    with open(kept, "rb") as f:
        s.check(f.read() == original, "the refused save changed %s" % kept)

    # Save from "Save changes?": no save yet, so it asks for a name, writes, and ends.
    saved = os.path.join(s.files, "quit-saved.lwo")
    ways["Ctrl+Q"]()
    s.save_changes_box("Save")
    s.file_requester("Save LW6 Object", saved, "save-on-quit")
    s.message_box(SAVED)
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d after Save" % status)
    s.check(os.path.exists(saved), "Save on quit wrote nothing")
    # "t" lines: each triangle's corner positions.
    s.check(dump_lines(s, saved, "t ") == dump_lines(s, sheet, "t "),
            "the saved object's points or triangles differ from the loaded ones")
    # "uv" lines: each triangle's corner coordinates, those of Put coords with its first
    # entry ("by X up->down"), worked out from the sheet's points.
    put = [l for l in s.objects("expect-put", 0).splitlines() if l.startswith("uv ")]
    got = dump_lines(s, saved, "uv ")
    s.check(got == put, "the saved object does not have the coordinates Put coords gives:\n%s" % "\n".join(
        " saved: %s\n expect: %s" % (g, e) for g, e in zip(got, put) if g != e))
    s.log("Save on quit wrote the edited object")


if __name__ == "__main__":
    sys.exit(d.main(scenario))
