#!/usr/bin/python3
"""Takes the README's screenshots of the real calculator window under a virtual X display.

    /usr/bin/python3 tools/make_screenshots.py [PROGRAM]

PROGRAM defaults to build/release/app/mosuan (else build/debug/app/mosuan).  Runs itself
under `xvfb-run -a` and writes, under docs/screenshots/:

  start.png      the window as it opens
  result.png     after a click on the button (the start-up draws give 0, 3 and 19)
  result@2x.png  the same at QT_SCALE_FACTOR=2 (the screen is large enough for the
                 window at its stored place at that scale)

Each picture is the window's client area as the X server holds it (no window manager, so no
frame), read with python3-xlib once its pixels have stopped changing.
"""
import os
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "docs" / "screenshots"
TITLE = "墨算金银胆"
# The button's centre as a share of the client area (75 x 25 at 304, 240 of 399 x 301); the
# layout scales as a whole, so the share holds at every font size and scale factor.
BUTTON = ((304 + 75 / 2) / 399, (240 + 25 / 2) / 301)


def png_bytes(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def find_window(display, root):
    utf8 = display.intern_atom("UTF8_STRING")
    name = display.intern_atom("_NET_WM_NAME")
    for window in root.query_tree().children:
        prop = window.get_full_property(name, utf8)
        if prop is not None and prop.value.decode("utf-8", "replace") == TITLE \
                and window.get_attributes().map_state == 2:  # IsViewable
            return window
    return None


def capture(window):
    """The window's pixels as RGB, once two reads a moment apart agree."""
    from Xlib import X
    previous = None
    for _ in range(50):
        geometry = window.get_geometry()
        raw = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap,
                               0xFFFFFFFF).data
        if raw == previous:
            break
        previous = raw
        time.sleep(0.2)
    # 32 bits a pixel, blue, green, red, unused
    rgb = bytearray(len(previous) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = previous[2::4], previous[1::4], previous[0::4]
    return geometry.width, geometry.height, bytes(rgb)


def wait_for(what, predicate, timeout=30):
    """The first true value of `predicate`, asked every tenth of a second; fails naming `what`
    when `timeout` seconds pass without one."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("FAIL: " + what)


def click(display, root, window, share):
    """A click of the first button at `share` of the window's width and height, then the
    pointer off the window, so that a button shows its focus and not the mouse over it."""
    from Xlib import X
    from Xlib.ext import xtest
    geometry = window.get_geometry()
    origin = window.translate_coords(root, 0, 0)
    x = -origin.x + int(geometry.width * share[0])
    y = -origin.y + int(geometry.height * share[1])
    xtest.fake_input(display, X.MotionNotify, x=x, y=y)
    xtest.fake_input(display, X.ButtonPress, 1)
    xtest.fake_input(display, X.ButtonRelease, 1)
    xtest.fake_input(display, X.MotionNotify, x=0, y=0)
    display.sync()


def shoot(program, scale, names):
    from Xlib import display as xdisplay
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
    calculator = subprocess.Popen([program], env=env)
    try:
        display = xdisplay.Display()
        root = display.screen().root
        deadline = time.monotonic() + 20
        window = None
        while window is None and time.monotonic() < deadline:
            time.sleep(0.1)
            window = find_window(display, root)
        if window is None:
            sys.exit("FAIL: the calculator's window did not appear")

        def save(name):
            width, height, rgb = capture(window)
            OUT.mkdir(parents=True, exist_ok=True)
            (OUT / name).write_bytes(png_bytes(width, height, rgb))
            print(f"{OUT.relative_to(ROOT) / name}: {width} x {height}")

        if "start" in names:
            save(names["start"])
        click(display, root, window, BUTTON)
        time.sleep(0.3)
        save(names["result"])
    finally:
        calculator.terminate()
        calculator.wait(timeout=10)


def on_virtual_display(script):
    """Runs `script` again under a virtual display of its own, unless this is that run; then
    returns the program to photograph: the first argument, else the release build's, else the
    debug build's."""
    if "MOSUAN_SCREENSHOTS_XVFB" not in os.environ:
        env = dict(os.environ, MOSUAN_SCREENSHOTS_XVFB="1")
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1200x24", "/usr/bin/python3",
                   str(Path(script).resolve())] + sys.argv[1:]
        sys.exit(subprocess.run(command, env=env).returncode)
    if len(sys.argv) > 1:
        return sys.argv[1]
    candidates = [ROOT / "build" / p / "app" / "mosuan" for p in ("release", "debug")]
    return str(next((c for c in candidates if c.exists()), candidates[0]))


def main():
    program = on_virtual_display(__file__)
    shoot(program, 1, {"start": "start.png", "result": "result.png"})
    shoot(program, 2, {"result": "result@2x.png"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
