#!/usr/bin/python3
"""Starts the built calculator on a real X server and closes it as a window manager would.

Usage: window_e2e.py PROGRAM [WM_CLASS]   (run under xvfb-run; needs DISPLAY)
Checks that the program maps a window titled 墨算金银胆 at 349,157 with a 399 x 301 client
area, and that a WM_DELETE_WINDOW request ends the process with exit code 0. Given WM_CLASS,
also checks the window's class, by which an X desktop finds the window's menu entry.
"""
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, display

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from x11_close import close_and_wait  # noqa: E402

TITLE = "墨算金银胆"


def find_window(conn, root, net_wm_name, utf8):
    pending = [root]
    while pending:
        window = pending.pop()
        try:
            name = window.get_full_property(net_wm_name, utf8)
            attributes = window.get_attributes()
        except Exception:  # the window went away while we looked
            continue
        if name is not None and name.value.decode("utf-8") == TITLE \
                and attributes.map_state == X.IsViewable:
            return window
        try:
            pending.extend(window.query_tree().children)
        except Exception:
            continue
    return None


def main():
    program = sys.argv[1]
    expected_class = sys.argv[2] if len(sys.argv) > 2 else None
    conn = display.Display()
    root = conn.screen().root
    net_wm_name = conn.intern_atom("_NET_WM_NAME")
    utf8 = conn.intern_atom("UTF8_STRING")
    process = subprocess.Popen([program])
    try:
        window = None
        deadline = time.monotonic() + 20
        while window is None and time.monotonic() < deadline:
            if process.poll() is not None:
                sys.exit(f"FAIL: the program exited early with {process.returncode}")
            time.sleep(0.05)
            window = find_window(conn, root, net_wm_name, utf8)
        if window is None:
            sys.exit("FAIL: no mapped window titled " + TITLE)

        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        position = (-origin.x, -origin.y)
        size = (geometry.width, geometry.height)
        print(f"window at {position}, client area {size}")
        if position != (349, 157) or size != (399, 301):
            sys.exit("FAIL: expected the window at (349, 157) with a 399 x 301 client area")
        if expected_class is not None:
            wm_class = window.get_wm_class()
            print(f"WM_CLASS {wm_class}")
            if wm_class is None or wm_class[1] != expected_class:
                sys.exit(f"FAIL: expected the window class {expected_class}")

        try:
            close_and_wait(conn, window, process, timeout=20)
        except RuntimeError as failure:
            sys.exit(f"FAIL: {failure}, expected exit code 0")
        print("exit code after the close request: 0")
        print("1 passed, 0 failed")
    finally:
        if process.poll() is None:
            process.kill()


if __name__ == "__main__":
    main()
