"""Drives the real polyskin program on an X server as a user would: it finds the windows by
their titles and sends them keys, typed text and mouse clicks with xdotool, and takes
screenshots with ImageMagick's import. A message box is checked against a picture of the
program's own box showing the expected text, so that its exact text is what is compared.

Each scenario runs on a copy of the program's directory in a temporary directory, so that the
configuration file one run writes beside the program never reaches another run; the windows'
layout file goes to a configuration directory of the scenario's own.

The scenarios run with and without a window manager (run_x11.sh: POLYSKIN_X11_WM=openbox). A
window's x, y, width and height are its drawing area's; frame is the window with the window
manager's decoration (the same rectangle without a window manager).

Needs DISPLAY (the scenario runs under xvfb-run), and in the environment:
  POLYSKIN       the built executable; the start pictures lie beside it
  E2E_OBJECTS    the object helper (fixtures, dumps, expected values)
  E2E_X11        the X helper (reference message boxes, panel layout)
  E2E_OUT        where screenshots and logs go (kept after the run)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TITLE_VIEW = "Polyskin MOS 0.85 Oct 18 2003 "
TITLE_PANEL = "MaiN PaneL"
TITLE_TEXWIN = "Texture Window"
TITLE_BOX = "Polyskin"

DEFAULT_TIMEOUT = 15.0


class ScenarioFailure(Exception):
    pass


def run(args, check=True, **kw):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)
    if check and result.returncode != 0:
        raise ScenarioFailure("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.strip()))
    return result


def window_tree(*args):
    """xwininfo's listing of the root's windows. A window that goes away while xwininfo walks
    the tree makes it fail with BadWindow or BadDrawable; the walk is then made again."""
    for attempt in range(20):
        result = run(["xwininfo", "-root"] + list(args), check=False)
        if result.returncode == 0:
            return result.stdout
        time.sleep(0.05)
    return run(["xwininfo", "-root"] + list(args)).stdout


class Window:
    def __init__(self, wid, title, x, y, width, height, frame=None):
        self.id, self.title = wid, title
        self.x, self.y, self.width, self.height = x, y, width, height
        self.frame = frame or (x, y, width, height)

    def __repr__(self):
        return "%s %r %dx%d+%d+%d frame %dx%d+%d+%d" % (
            self.id, self.title, self.width, self.height, self.x, self.y,
            self.frame[2], self.frame[3], self.frame[0], self.frame[1])


TREE_LINE = re.compile(r'^(\s+)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)')


def mapped_windows():
    """The windows with a title that are mapped, with their geometry on the screen and the
    frame round them (the root's child that holds them)."""
    visible = set(run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False).stdout.split())
    tree = window_tree("-tree")
    found = []
    top_indent, frame = None, None
    for line in tree.splitlines():
        m = TREE_LINE.match(line)
        if not m:
            continue
        indent = len(m.group(1))
        width, height, x, y = (int(m.group(i)) for i in (4, 5, 6, 7))
        if top_indent is None or indent <= top_indent:
            top_indent, frame = indent, (x, y, width, height)
        wid = str(int(m.group(2), 16))
        if m.group(3) is not None and wid in visible:
            found.append(Window(wid, m.group(3), x, y, width, height, frame))
    return found


def popup_shown():
    """Whether a pop-up (a shown window on the screen that the window manager may not touch,
    unlike its own hidden ones) is up."""
    tree = window_tree("-children")
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s', tree, re.M):
        width, height, x, y = (int(m.group(i)) for i in range(2, 6))
        if x + width <= 0 or y + height <= 0:
            continue
        info = run(["xwininfo", "-id", m.group(1)], check=False).stdout
        if "Map State: IsViewable" in info and "Override Redirect State: yes" in info:
            return True
    return False


def window_manager_runs():
    return "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout


def screen_size():
    info = run(["xwininfo", "-root"]).stdout
    return (int(re.search(r"Width: (\d+)", info).group(1)), int(re.search(r"Height: (\d+)", info).group(1)))


def overlapping(a, b):
    """Whether two rectangles (x, y, width, height) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Layout:
    """Where the panel's gadgets lie in their windows, as e2e_x11 layout reports it."""

    def __init__(self, text):
        self.windows = {}
        self.gadgets = {}
        for line in text.splitlines():
            parts = line.split("\t")
            if parts[0] == "window":
                self.windows[parts[1]] = (int(parts[2]), int(parts[3]))
            elif parts[0] == "gadget":
                self.gadgets[(parts[1], parts[2])] = tuple(int(v) for v in parts[3:7])

    def centre(self, title, name):
        if (title, name) not in self.gadgets:
            raise ScenarioFailure("no gadget %s in window %r; the layout has: %s" % (
                name, title, sorted(n for t, n in self.gadgets if t == title)))
        x, y, w, h = self.gadgets[(title, name)]
        return x + w // 2, y + h // 2

    def rect(self, title, name):
        self.centre(title, name)
        return self.gadgets[(title, name)]


class Polyskin:
    """One run of the program in a directory of its own, and the user's hands on it."""

    def __init__(self, name):
        self.name = name
        self.began = time.time()
        self.out = os.path.join(os.environ.get("E2E_OUT", tempfile.gettempdir()), name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.work = tempfile.mkdtemp(prefix="polyskin-e2e-%s-" % name)
        self.progdir = os.path.join(self.work, "prog")
        self.files = os.path.join(self.work, "files")
        os.makedirs(self.files)
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        self.config_home = os.path.join(self.work, "config")
        os.environ["XDG_CONFIG_HOME"] = self.config_home
        # The program adds every text of the main panel's status line to this file.
        self.status_log = os.path.join(self.work, "status.log")
        os.environ["POLYSKIN_STATUS_LOG"] = self.status_log
        program = os.environ["POLYSKIN"]
        # A default.cfg left beside the build's program by a manual run is not copied: each
        # scenario starts from a first start or from the configuration it writes itself.
        shutil.copytree(os.path.dirname(program), self.progdir,
                        ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake", "Makefile", "*.a", "*.o",
                                                      "default.cfg"))
        self.program = os.path.join(self.progdir, os.path.basename(program))
        self.objects_tool = os.environ["E2E_OBJECTS"]
        self.x11_tool = os.environ["E2E_X11"]
        self.proc = None
        self.shot_count = 0
        self.last_shot = None
        self.runs = 0
        self.layout = None
        # Xvfb resets when its last client leaves; one client that stays keeps the server as
        # it is between the helpers and the program.
        self.holder = subprocess.Popen(["xdotool", "sleep", "100000"])
        self.with_wm = window_manager_runs()
        self.screen = screen_size()
        self.log("work directory %s, screenshots in %s, screen %dx%d, %s" % (
            self.work, self.out, self.screen[0], self.screen[1],
            "under a window manager" if self.with_wm else "without a window manager"))

    # ---- Reporting ----

    def log(self, text):
        print("[%s %5.1fs] %s" % (self.name, time.time() - self.began, text), flush=True)

    def shot(self, label):
        self.shot_count += 1
        self.log("screenshot %s" % label)
        path = os.path.join(self.out, "%02d-%s.png" % (self.shot_count, label))
        run(["import", "-window", "root", path])
        self.last_shot = path
        return path

    def window_shot(self, window, path):
        run(["import", "-window", window.id, path])
        return path

    def describe(self):
        lines = ["windows:"] + ["  %r" % w for w in mapped_windows()]
        if self.last_shot:
            lines.append("last screenshot: %s" % self.last_shot)
        for stream in ("stdout", "stderr"):
            path = os.path.join(self.out, "polyskin-%d.%s" % (self.runs, stream))
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    lines.append("program %s:\n%s" % (stream, f.read()[-3000:]))
        return "\n".join(lines)

    def fail(self, text):
        try:
            self.shot("failure")
        except Exception:
            pass
        raise ScenarioFailure("%s\n%s" % (text, self.describe()))

    def check(self, condition, text):
        if not condition:
            self.fail(text)

    # ---- Helpers ----

    def objects(self, *args):
        return run([self.objects_tool] + [str(a) for a in args]).stdout

    def reference_boxes(self, *texts, detailed=(), expanded=False):
        """Pictures of the program's message box with these texts, taken before the program
        starts (the boxes share their title with the program's). The texts in detailed come
        with a detail (a failed load's or save's path and reason), folded under its button. A
        text may also be a pair of the text and its detail; expanded, the picture is taken
        with the detail shown."""
        self.references = getattr(self, "references", {})
        self.detailed = getattr(self, "detailed", set()) | set(detailed)
        for text in texts:
            if isinstance(text, tuple):
                args = list(text)
            else:
                args = [text] + (["detail"] if text in detailed else [])
            helper = subprocess.Popen([self.x11_tool, "box"] + args)
            box = self.find(TITLE_BOX)
            self.focus(box)
            if expanded:
                box = self.show_details(box)
            self.pointer_away()
            path = os.path.join(self.work, "box-%d.png" % len(self.references))
            self.window_shot(box, path)
            self.references[(text, "expanded") if expanded else text] = path
            # Once "Show Details..." has the focus, Return would press it again; Escape is OK.
            self.key(box, "Escape" if expanded else "Return")
            helper.wait(DEFAULT_TIMEOUT)
            self.wait_gone(TITLE_BOX)

    def reference_save_box(self):
        """A picture of the program's "Save changes?" box, taken before the program starts;
        answering it with each of its keys gives that answer."""
        for key, answer in (("Escape", "Cancel"), ("alt+d", "Discard"), ("Return", "Save")):
            helper = subprocess.Popen([self.x11_tool, "ask"], stdout=subprocess.PIPE, text=True)
            box = self.find(TITLE_BOX)
            self.focus(box)
            self.pointer_away()
            path = os.path.join(self.work, "save-box.png")
            self.window_shot(box, path)
            self.key(box, key)
            out, _ = helper.communicate(timeout=DEFAULT_TIMEOUT)
            if out.strip() != answer:
                self.fail("the box answered %r to %s, expected %s" % (out.strip(), key, answer))
            self.wait_gone(TITLE_BOX)
        self.save_box_reference = path

    def save_changes_box(self, answer, label=None):
        """Waits for "Save changes?", checks it is that box and gives it the answer: "Save"
        (Return), "Discard" (its key, Alt+D) or "Cancel" (Escape)."""
        box = self.find(TITLE_BOX)
        self.focus(box)
        self.pointer_away()
        if label:
            self.shot(label)
        seen = self.window_shot(box, os.path.join(self.out, "save-box-%02d.png" % self.shot_count))
        if not same_picture(seen, self.save_box_reference):
            shutil.copy(self.save_box_reference, os.path.join(self.out, "save-box-%02d-expected.png" % self.shot_count))
            self.fail("the box %s is not \"Save changes?\" (expected picture beside it)" % seen)
        self.key(box, {"Save": "Return", "Discard": "alt+d", "Cancel": "Escape"}[answer])
        self.wait_gone(TITLE_BOX)
        self.log("\"Save changes?\" answered %s" % answer)

    def close_window(self, window):
        """Asks a window to close as the window manager's close button does."""
        run([self.x11_tool, "close", window.id])

    def show_details(self, box):
        """Presses a message box's "Show Details..." button (at its lower right) and waits
        for the detail to show."""
        self.click(box, box.width - 50, box.height - 22)
        deadline = time.time() + DEFAULT_TIMEOUT
        while True:
            grown = self.find(TITLE_BOX)
            if grown.height > box.height:
                time.sleep(0.3)
                return self.find(TITLE_BOX)
            if time.time() > deadline:
                self.fail("the message box's detail did not show")
            time.sleep(0.1)

    def read_layout(self):
        """Builds the panel once in a helper on this server, before the program runs."""
        if self.layout is None:
            self.layout = Layout(run([self.x11_tool, "layout"]).stdout)
        return self.layout

    def write_config(self, texwin=(10, 10, 264, 281), view=(340, 440), scale=0, camera=0,
                     dir_object=None, dir_texture=None):
        with open(os.path.join(self.progdir, "default.cfg"), "w") as f:
            f.write("%d %d %d %d\n%d %d\n%d\n%d\n%s\n%s\n" % (
                texwin + view + (scale, camera, dir_object or self.files, dir_texture or self.files)))

    def read_config(self):
        with open(os.path.join(self.progdir, "default.cfg")) as f:
            return f.read()

    # ---- The program ----

    def start(self, *args):
        self.runs += 1
        out = open(os.path.join(self.out, "polyskin-%d.stdout" % self.runs), "w")
        err = open(os.path.join(self.out, "polyskin-%d.stderr" % self.runs), "w")
        # Started from elsewhere, so that only its own directory can hold its files.
        self.proc = subprocess.Popen([self.program] + list(args), cwd=self.work, stdout=out, stderr=err)
        self.log("started %s %s (pid %d)" % (self.program, " ".join(args), self.proc.pid))

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("polyskin did not end within %.0f s" % timeout)

    def stdout(self):
        with open(os.path.join(self.out, "polyskin-%d.stdout" % self.runs), errors="replace") as f:
            return f.read()

    def close(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()
        if self.holder.poll() is None:
            self.holder.kill()
            self.holder.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    # ---- Windows ----

    def find(self, title, timeout=DEFAULT_TIMEOUT, gone=False):
        """Waits until a mapped window has exactly this title (or, with gone, until none has)."""
        deadline = time.time() + timeout
        while True:
            matches = [w for w in mapped_windows() if w.title == title]
            if gone and not matches:
                return None
            if not gone and matches:
                return matches[-1]
            if self.proc is not None and not self.running():
                self.fail("polyskin ended (status %s) while waiting for window %r" % (self.proc.returncode, title))
            if time.time() > deadline:
                self.fail("window %r %s after %.0f s" % (title, "still there" if gone else "not found", timeout))
            time.sleep(0.1)

    def wait_gone(self, title, timeout=DEFAULT_TIMEOUT):
        self.find(title, timeout, gone=True)

    def wait_windows(self):
        """The three windows of a started program, once they are up."""
        return self.find(TITLE_VIEW), self.find(TITLE_PANEL), self.find(TITLE_TEXWIN)

    def move(self, window, x, y):
        """Drags a window's frame to a free place of the screen."""
        run(["xdotool", "windowmove", window.id, str(x), str(y)])
        deadline = time.time() + DEFAULT_TIMEOUT
        while True:
            moved = self.find(window.title)
            if moved.frame[:2] == (x, y):
                return moved
            if time.time() > deadline:
                self.fail("window %r did not move to %d,%d: %r" % (window.title, x, y, moved))
            time.sleep(0.1)

    # ---- Hands ----

    def focus(self, window):
        if self.with_wm:
            run(["xdotool", "windowactivate", "--sync", window.id])
        else:
            run(["xdotool", "windowraise", window.id])
            run(["xdotool", "windowfocus", window.id])
        time.sleep(0.1)

    def key(self, window, *keys):
        self.focus(window)
        run(["xdotool", "key", "--delay", "40"] + list(keys))

    def key_to_view(self, *keys):
        """Keys to the 3D view: freeglut takes them sent to its window."""
        view = self.find(TITLE_VIEW)
        result = run(["xdotool", "key", "--window", view.id, "--delay", "40"] + list(keys), check=False)
        # Escape closes the window while xdotool still sends the key's release.
        if result.returncode != 0 and keys[-1] != "Escape":
            self.fail("keys %s did not reach the 3D view: %s" % (keys, result.stderr.strip()))
        if keys[-1] == "Escape":
            # A release that found no window would leave Escape down in the server, and a
            # program started next on it would take that for a press.
            run(["xdotool", "keyup", "Escape"], check=False)

    def type(self, window, text):
        self.focus(window)
        run(["xdotool", "type", "--delay", "20", text])

    def click(self, window, x, y):
        if self.with_wm:
            run(["xdotool", "windowactivate", "--sync", window.id])
        run(["xdotool", "windowraise", window.id])
        run(["xdotool", "mousemove", "--window", window.id, str(x), str(y)])
        time.sleep(0.05)
        run(["xdotool", "click", "1"])

    def pointer_away(self):
        """Puts the pointer in the screen's bottom right corner, where no window lies."""
        run(["xdotool", "mousemove", str(self.screen[0] - 1), str(self.screen[1] - 1)])
        time.sleep(0.05)

    def click_gadget(self, title, name):
        window = self.find(title)
        layout = self.read_layout()
        expected = layout.windows.get(title)
        if expected and expected != (window.width, window.height):
            self.fail("window %r is %dx%d, the layout was taken at %dx%d" % (
                title, window.width, window.height, expected[0], expected[1]))
        x, y = layout.centre(title, name)
        self.click(window, x, y)

    # ---- Requesters ----

    def file_requester(self, title, path, label=None):
        """Types a path into the file requester with this title and confirms it."""
        dialog = self.find(title)
        if label:
            self.shot(label)
        self.key(dialog, "ctrl+a")
        self.type(dialog, path)
        self.key(dialog, "Return")
        self.wait_gone(title)
        self.wait_no_popup()

    def save_lw6_and_quit(self, path):
        """"S_ave LW6 Object" to path, confirmed with "File saved properly!", then Escape in the
        3D view; the program must end with status 0."""
        self.click_gadget(TITLE_PANEL, "OB_SAVELW6")
        self.file_requester("Save LW6 Object", path, "save-requester")
        self.message_box("File saved properly!", "saved")
        self.key_to_view("Escape")
        status = self.wait_exit()
        self.check(status == 0, "polyskin ended with status %d" % status)

    def wait_no_popup(self, timeout=DEFAULT_TIMEOUT):
        """The requester's name completion pop-up holds the keyboard grab and goes a moment
        after the requester: keys sent before then would reach it, not the focused window."""
        deadline = time.time() + timeout
        while popup_shown():
            if time.time() > deadline:
                self.fail("a pop-up stayed up after the requester closed")
            time.sleep(0.1)

    def message_box(self, expected, label=None, close_with="Return", expanded=False):
        """Waits for the message box, checks its text (expanded: with its detail shown) and
        closes it with its OK button."""
        box = self.find(TITLE_BOX)
        self.focus(box)
        if expanded:
            box = self.show_details(box)
        # A button under the pointer is drawn lit; the reference was taken without.
        self.pointer_away()
        if label:
            self.shot(label)
        seen = self.window_shot(box, os.path.join(self.out, "box-%02d.png" % self.shot_count))
        reference = self.references[(expected, "expanded") if expanded else expected]
        if not same_picture(seen, reference):
            shutil.copy(reference, os.path.join(self.out, "box-%02d-expected.png" % self.shot_count))
            self.fail("message box %s does not show %r (expected picture beside it)" % (seen, expected))
        if expanded:
            self.key(box, "Escape")
        elif close_with == "Return":
            self.key(box, "Return")
        else:
            # The OK button is the box's only button, at its lower right; a box with a detail has
            # "Show Details..." to the right of it.
            with_detail = isinstance(expected, tuple) or expected in getattr(self, "detailed", ())
            self.click(box, box.width - (150 if with_detail else 50), box.height - 22)
        self.wait_gone(TITLE_BOX)
        self.log("message box %r confirmed" % (expected,))

    def no_message_box(self, settle=0.5):
        time.sleep(settle)
        boxes = [w for w in mapped_windows() if w.title == TITLE_BOX]
        self.check(not boxes, "unexpected message box")

    # ---- The status line ----

    def status(self):
        """The text the main panel's status line shows: the last it took."""
        try:
            with open(self.status_log, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return ""
        return lines[-1] if lines else ""

    def wait_status(self, test, what, timeout=DEFAULT_TIMEOUT):
        """Waits until the status line's text passes test, a function of the text; fails with
        what it should have said otherwise."""
        deadline = time.time() + timeout
        while True:
            text = self.status()
            if test(text):
                self.log("status line: %s" % text)
                return text
            if time.time() > deadline:
                self.fail("the status line does not say %s: it says %r" % (what, text))
            time.sleep(0.1)

    # ---- Waiting for the screen ----

    def wait_changed(self, window, before, timeout=5.0):
        """Waits until the window's picture differs from the file before."""
        deadline = time.time() + timeout
        after = os.path.join(self.work, "after.png")
        while time.time() < deadline:
            self.window_shot(window, after)
            if not same_picture(before, after):
                return
            time.sleep(0.1)
        self.fail("window %r did not change" % window.title)

    def fill(self, title, name, text):
        """Clicks into a string gadget, selects what it holds and types text over it."""
        self.click_gadget(title, name)
        window = self.find(title)
        self.key(window, "ctrl+a")
        self.type(window, text)

    def open_window(self, button, title, place=None):
        """Opens a panel window with its button and, given a place, drags its frame there."""
        self.click_gadget(TITLE_PANEL, button)
        window = self.find(title)
        if place and window.frame[:2] != place:
            window = self.move(window, *place)
        return window

    def press(self, letter):
        """A button's underlined key, with Alt, on the main panel."""
        self.key(self.find(TITLE_PANEL), "alt+" + letter)

    def responds(self):
        """The program still answers: the About button opens and closes its window, and the
        3D view's camera keys move the picture of a loaded object."""
        self.click_gadget(TITLE_PANEL, "OB_ABOUT")
        self.find("About")
        self.click_gadget(TITLE_PANEL, "OB_ABOUT")
        self.wait_gone("About")
        view = self.find(TITLE_VIEW)
        before = self.window_shot(view, os.path.join(self.work, "view-before.png"))
        self.key_to_view(*(["s"] * 5))
        self.wait_changed(view, before)


def same_picture(a, b):
    result = run(["compare", "-metric", "AE", a, b, "null:"], check=False)
    return result.stderr.strip().split(" ")[0] == "0"


def pixel(path, x, y):
    """The colour of one pixel of a picture, as (r, g, b) 0..255."""
    out = run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"]).stdout
    m = re.search(r"\((\d+),(\d+),(\d+)", out)
    return tuple(int(v) for v in m.groups())


def count_colours(path, tests):
    """How many pixels of a picture pass each test, a function of (r, g, b)."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    counts = [0] * len(tests)
    for i in range(0, len(raw) - 2, 3):
        pixel = (raw[i], raw[i + 1], raw[i + 2])
        for k, test in enumerate(tests):
            if test(pixel):
                counts[k] += 1
    return counts


def main(scenario):
    """Runs one scenario function with a fresh program directory; exit status 0 on success."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    session = Polyskin(name)
    started = time.time()
    try:
        scenario(session)
    except ScenarioFailure as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    finally:
        session.close()
    session.log("passed in %.1f s" % (time.time() - started))
    return 0
