#!/usr/bin/python3
"""Takes the README's screenshot of the backtest report window of the real calculator.

    /usr/bin/python3 tools/make_report_screenshot.py [PROGRAM]

PROGRAM defaults to build/release/app/mosuan (else build/debug/app/mosuan).  Runs itself
under `xvfb-run -a` and opens the report the way a user does: a right click on the
calculator's background, 回测开奖历史… on its menu, the sample export's path typed into
the file dialog and Enter.  Writes docs/screenshots/report.png, the report window's client
area as the X server holds it (no window manager, so no frame).
"""
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_screenshots as shots  # noqa: E402  (its PNG writer and pixel capture)

ROOT = shots.ROOT
HISTORY = ROOT / "backtest" / "samples" / "sample-export.csv"
CALCULATOR = "墨算金银胆"
DIALOG = "回测开奖历史"
REPORT = "回测报告 - " + HISTORY.name
# A point of the background picture, as a share of the client area (20, 200 of 399 x 301).
BACKGROUND = (20 / 399, 200 / 301)


def window_titled(display, title, timeout=20):
    utf8 = display.intern_atom("UTF8_STRING")
    name = display.intern_atom("_NET_WM_NAME")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for window in display.screen().root.query_tree().children:
            prop = window.get_full_property(name, utf8)
            if prop is not None and prop.value.decode("utf-8", "replace") == title \
                    and window.get_attributes().map_state == 2:  # IsViewable
                return window
        time.sleep(0.1)
    sys.exit(f"FAIL: no window titled {title!r} appeared")


def centre_of(display, window):
    geometry = window.get_geometry()
    origin = window.translate_coords(display.screen().root, 0, 0)
    return -origin.x + geometry.width // 2, -origin.y + geometry.height // 2


def click(display, x, y, button):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(display, X.MotionNotify, x=x, y=y)
    xtest.fake_input(display, X.ButtonPress, button)
    xtest.fake_input(display, X.ButtonRelease, button)
    display.sync()


def type_text(display, text):
    from Xlib import X, XK
    from Xlib.ext import xtest
    shift = display.keysym_to_keycode(XK.XK_Shift_L)
    for char in text:
        keysym = XK.string_to_keysym({"/": "slash", ".": "period", "-": "minus",
                                      "_": "underscore", "@": "at", " ": "space"}.get(char, char))
        code = display.keysym_to_keycode(keysym)
        shifted = display.keycode_to_keysym(code, 0) != keysym
        if shifted:
            xtest.fake_input(display, X.KeyPress, shift)
        xtest.fake_input(display, X.KeyPress, code)
        xtest.fake_input(display, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(display, X.KeyRelease, shift)
    display.sync()


def press(display, keysym_name):
    from Xlib import X, XK
    from Xlib.ext import xtest
    code = display.keysym_to_keycode(XK.string_to_keysym(keysym_name))
    xtest.fake_input(display, X.KeyPress, code)
    xtest.fake_input(display, X.KeyRelease, code)
    display.sync()


def shoot(program):
    from Xlib import X, display as xdisplay
    from Xlib.ext import xtest
    # Qt's own file dialog, as on a desktop without a platform theme of its own.
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_QPA_PLATFORMTHEME="")
    calculator = subprocess.Popen([program], env=env)
    try:
        display = xdisplay.Display()
        root = display.screen().root
        form = window_titled(display, CALCULATOR)
        time.sleep(0.5)
        geometry = form.get_geometry()
        origin = form.translate_coords(root, 0, 0)
        x = -origin.x + int(geometry.width * BACKGROUND[0])
        y = -origin.y + int(geometry.height * BACKGROUND[1])
        click(display, x, y, 3)
        time.sleep(0.5)
        # The menu opens at the pointer with its one entry under it, to the right and down.
        click(display, x + 30, y + 12, 1)
        dialog = window_titled(display, DIALOG)
        time.sleep(0.5)
        # Keys go where the pointer is when no window manager gives the focus.
        dialog_x, dialog_y = centre_of(display, dialog)
        xtest.fake_input(display, X.MotionNotify, x=dialog_x, y=dialog_y)
        display.sync()
        type_text(display, str(HISTORY))
        press(display, "Return")
        report = window_titled(display, REPORT)
        # The pointer off both windows, so no button shows the mouse over it.
        xtest.fake_input(display, X.MotionNotify, x=1900, y=1190)
        display.sync()
        time.sleep(1.0)
        width, height, rgb = shots.capture(report)
        shots.OUT.mkdir(parents=True, exist_ok=True)
        (shots.OUT / "report.png").write_bytes(shots.png_bytes(width, height, rgb))
        print(f"{(shots.OUT / 'report.png').relative_to(ROOT)}: {width} x {height}")
    finally:
        calculator.terminate()
        calculator.wait(timeout=10)


def main():
    shoot(shots.on_virtual_display(__file__))
    return 0


if __name__ == "__main__":
    sys.exit(main())
