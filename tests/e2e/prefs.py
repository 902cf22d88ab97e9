"""Preferences: a first start makes its own configuration; the texture window given 300 x 200
with "Set" in the Preferences window keeps that size across a restart, and the Scale window
opens again at the next start when it was open at exit, and stays closed when it was not."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyskin_driver as d

NO_CONFIG = "Cannot find 'default.cfg' , i make my own config "


def config_lines(s):
    return s.read_config().split("\n")


def quit(s):
    s.key_to_view("Escape")
    status = s.wait_exit()
    s.check(status == 0, "polyskin ended with status %d" % status)


def scenario(s):
    s.reference_boxes(NO_CONFIG)
    s.read_layout()

    # First start: no configuration beside the program.
    s.start()
    s.message_box(NO_CONFIG, "first-start", close_with="click")
    view, panel, texwin = s.wait_windows()
    s.check((texwin.width, texwin.height) == (264, 281),
            "first start: texture window %dx%d, expected 264x281" % (texwin.width, texwin.height))
    s.check(config_lines(s)[1:4] == ["340 440", "0", "0"], "first configuration: %r" % s.read_config())
    # Dragged elsewhere by the user: Set must open it again where the configuration says.
    texwin = s.move(texwin, 10, 500)

    s.open_window("OB_SCALE", "Scale")
    s.open_window("OB_PREFS", "Preferences")
    s.fill("Preferences", "OB_WIDTHTEXWI", "300")
    s.fill("Preferences", "OB_HEIGHTTEXWI", "200")
    s.shot("size-typed")
    s.click_gadget("Preferences", "OB_PREFSSET")
    s.wait_gone("Preferences")
    texwin = s.find(d.TITLE_TEXWIN)
    s.check((texwin.width, texwin.height) == (308, 225),
            "after Set: texture window %dx%d, expected 308x225" % (texwin.width, texwin.height))
    # Set opens the window again where the configuration put it, not where it was dragged.
    s.check(texwin.frame[:2] == (10, 10),
            "after Set: texture window at %d,%d, expected 10,10" % texwin.frame[:2])
    s.shot("size-set")
    quit(s)
    lines = config_lines(s)
    s.check(lines[0] == "10 10 308 225" and lines[2:4] == ["1", "0"],
            "configuration after the first run: %r" % s.read_config())

    # Second start: the new size and the Scale window come back.
    s.start()
    view, panel, texwin = s.wait_windows()
    s.check((texwin.width, texwin.height) == (308, 225),
            "second start: texture window %dx%d, expected 308x225" % (texwin.width, texwin.height))
    s.find("Scale")
    s.shot("second-start")
    # Its button closes it again; at the next start it stays closed.
    s.click_gadget(d.TITLE_PANEL, "OB_SCALE")
    s.wait_gone("Scale")
    quit(s)
    lines = config_lines(s)
    s.check(lines[0] == "10 10 308 225" and lines[2:4] == ["0", "0"],
            "configuration after the second run: %r" % s.read_config())

    s.start()
    view, panel, texwin = s.wait_windows()
    s.check((texwin.width, texwin.height) == (308, 225),
            "third start: texture window %dx%d, expected 308x225" % (texwin.width, texwin.height))
    s.no_message_box()
    s.check(not [w for w in d.mapped_windows() if w.title == "Scale"], "third start: the Scale window is open")
    s.shot("third-start")
    quit(s)


if __name__ == "__main__":
    sys.exit(d.main(scenario))
