#!/usr/bin/python3
"""mosuan.exe started under Wine on a virtual X display, used as a user uses it.

Usage: wine_window_e2e.py WINE_RUN MOSUAN_EXE LINUX_MOSUAN   (under xvfb-run; needs DISPLAY)
Checks that the window titled 墨算金银胆 maps with a 399 x 301 client area at its stored place;
that a click on the button gives the results of the start-up draws 080 and 043 (0, 3 and 19):
the digits' pixels in their colours match, label by label, what the Linux build draws on the
same display; that a draw of two digits opens the one message box, centred on the screen, which
Enter closes, leaving the results as they were; and that closing the window the way a window
manager does ends the program with exit code 0.
"""
import os
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "common"))
sys.path.insert(0, str(ROOT / "tools"))
from make_screenshots import BUTTON, TITLE, capture, click, wait_for  # noqa: E402
from x11_close import close_and_wait  # noqa: E402

CLIENT = (399, 301)
BOX_TITLE = "mosuan"
# The client area's corner on the screen. The frame's corner is stored as 349, 157. Qt moves a
# Windows window 4 pixels left of that, for the invisible border Windows 10 and 11 keep left of
# a window; Wine has no invisible border and draws the thin fixed-size dialog frame there, 3
# pixels wide, with the caption bar and the top border 22 pixels high. Without a window manager
# nothing else draws a frame, and the X window is the client area alone.
CLIENT_PLACE = (349 - 4 + 3, 157 + 22)
# The result labels (x, y, width, height) with room for the digits' auto-sized width, and the
# colour each draws its digits in: yellow, silver and lime.
RESULTS = {
    "gold": ((56, 80, 40, 54), (255, 255, 0)),
    "silver": ((104, 136, 40, 54), (192, 192, 192)),
    "auxiliary": ((152, 232, 64, 54), (0, 255, 0)),
}
# The edit of the previous draw (x, y as a share of the client area; 264, 120 of 80 x 21).
PREVIOUS_DRAW = ((264 + 40) / 399, (120 + 10) / 301)


def windows_titled(conn, root, title):
    utf8 = conn.intern_atom("UTF8_STRING")
    name = conn.intern_atom("_NET_WM_NAME")
    found = []
    for window in root.query_tree().children:
        try:
            prop = window.get_full_property(name, utf8)
            viewable = window.get_attributes().map_state == X.IsViewable
        except Exception:  # gone while we looked
            continue
        if viewable and prop is not None and prop.value.decode("utf-8", "replace") == title:
            found.append(window)
    return found


def type_keys(conn, window, keys):
    """Keys typed into `window`, given the X input focus first as a window manager gives it:
    without one, X sends the keys to whatever window the pointer is over."""
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    conn.sync()
    for name in keys:
        code = conn.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(conn, X.KeyPress, code)
        xtest.fake_input(conn, X.KeyRelease, code)
        conn.sync()
        time.sleep(0.05)


def digit_pixels(image, box, colour):
    """The pixels of `box` within a small distance of the digits' colour."""
    width, _, rgb = image
    x0, y0, w, h = box
    found = set()
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            i = (y * width + x) * 3
            if sum(abs(rgb[i + c] - colour[c]) for c in range(3)) <= 60:
                found.add((x - x0, y - y0))
    return found


def overlap(a, b):
    return len(a & b) / max(1, len(a | b))


def results(image):
    return {kind: digit_pixels(image, box, colour) for kind, (box, colour) in RESULTS.items()}


def painted(image):
    """The result labels' digit pixels once all three show digits, else nothing."""
    found = results(image)
    return found if all(len(pixels) > 20 for pixels in found.values()) else None


def changed(image, before):
    """The result labels' digit pixels once each differs from `before`, else nothing."""
    found = painted(image)
    if found is None or any(overlap(found[kind], before[kind]) >= 0.95 for kind in RESULTS):
        return None
    return found


def pressed_on_linux(conn, root, program):
    """The result labels' digit pixels of the Linux build after a click on the button."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], env=env)
    try:
        window = wait_for("the Linux window did not appear",
                          lambda: (windows_titled(conn, root, TITLE) or [None])[0])
        before = wait_for("the Linux window never showed its start-up results",
                          lambda: painted(capture(window)))
        click(conn, root, window, BUTTON)
        pressed = wait_for("the Linux window's results did not change after the press",
                           lambda: changed(capture(window), before), 10)
        close_and_wait(conn, window, process, 20)
        return pressed
    finally:
        if process.poll() is None:
            process.kill()


def main():
    wine_run, exe, linux = sys.argv[1:4]
    conn = xdisplay.Display()
    root = conn.screen().root
    expected = pressed_on_linux(conn, root, linux)
    for kind, pixels in expected.items():
        assert len(pixels) > 20, f"FAIL: the Linux build drew no {kind} digits"

    process = subprocess.Popen([wine_run, exe])
    try:
        # Wine shows windows on the display of the desktop process that its server started
        # with the prefix's first program: one started without a display shows none anywhere.
        window = wait_for("no mapped window titled " + TITLE + " (is the Wine server's desktop"
                          " on another display, or none?)",
                          lambda: (windows_titled(conn, root, TITLE) or [None])[0], 60)
        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        place = (-origin.x, -origin.y)
        print(f"window: client area {geometry.width} x {geometry.height} at {place}")
        assert (geometry.width, geometry.height) == CLIENT, "FAIL: client area size"
        assert place == CLIENT_PLACE, "FAIL: not at the stored place"
        # Mapped is not yet painted: Wine shows the window before the program has drawn it.
        before = wait_for("the window never showed its start-up results",
                          lambda: painted(capture(window)), 30)

        click(conn, root, window, BUTTON)
        pressed = wait_for("the results did not change after the press",
                           lambda: changed(capture(window), before), 10)
        for kind in RESULTS:
            score = overlap(pressed[kind], expected[kind])
            # The start-up digits share strokes with the results (9 with 3): the measure of how
            # far apart two different digits look.
            unlike = overlap(before[kind], expected[kind])
            print(f"{kind}: {len(pressed[kind])} digit pixels, {score:.2f} of them as on Linux"
                  f" ({unlike:.2f} before the press)")
            assert score >= 0.8, f"FAIL: the {kind} result is not the Linux build's"
            assert unlike < score - 0.2, f"FAIL: the {kind} result looked alike before the press"

        # A draw of two digits: one box, centred, closed by Enter; the results stay.
        click(conn, root, window, PREVIOUS_DRAW)
        type_keys(conn, window, ["BackSpace", "BackSpace", "BackSpace", "1", "2"])
        click(conn, root, window, BUTTON)
        # The box bears the application's title, the executable's name.
        boxes = wait_for("no message box",
                         lambda: windows_titled(conn, root, BOX_TITLE), 10)
        assert len(boxes) == 1, f"FAIL: {len(boxes)} boxes"
        box = boxes[0]
        box_geometry = box.get_geometry()
        box_origin = box.translate_coords(root, 0, 0)
        centre = (-box_origin.x + box_geometry.width / 2, -box_origin.y + box_geometry.height / 2)
        screen = conn.screen()
        print(f"box: {box_geometry.width} x {box_geometry.height}, centre at {centre}")
        assert abs(centre[0] - screen.width_in_pixels / 2) <= 20 and \
            abs(centre[1] - screen.height_in_pixels / 2) <= 40, "FAIL: the box is not centred"
        type_keys(conn, box, ["Return"])
        wait_for("Enter did not close the box",
                 lambda: not windows_titled(conn, root, BOX_TITLE), 10)
        time.sleep(0.5)
        after = results(capture(window))
        for kind in RESULTS:
            assert overlap(after[kind], pressed[kind]) >= 0.95, \
                f"FAIL: the {kind} result changed after the bad draw"

        close_and_wait(conn, window, process, 30)
        print("closed with exit code 0")
    finally:
        if process.poll() is None:
            process.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
