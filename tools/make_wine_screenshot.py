#!/usr/bin/python3
"""Takes the README's screenshot of the Windows build's calculator window, run under Wine.

    /usr/bin/python3 tools/make_wine_screenshot.py [MOSUAN_EXE]

MOSUAN_EXE defaults to build/windows/app/mosuan.exe. Runs itself under `xvfb-run -a`, starts
the program through tests/windows/wine-run.sh (the tests' Wine prefix, or MOSUAN_WINEPREFIX),
clicks the button and writes docs/screenshots/wine-result.png: the window's client area as the
X server holds it once it shows the results of the start-up draws. With no window manager
nothing draws the frame, as in the Linux screenshots.
"""
import subprocess
import sys

from make_screenshots import (BUTTON, OUT, ROOT, capture, click, find_window, on_virtual_display,
                              png_bytes, wait_for)

WINE_RUN = ROOT / "tests" / "windows" / "wine-run.sh"
NAME = "wine-result.png"


def main():
    on_virtual_display(__file__)
    program = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/windows/app/mosuan.exe")
    from Xlib import display as xdisplay
    calculator = subprocess.Popen([str(WINE_RUN), program])
    try:
        display = xdisplay.Display()
        root = display.screen().root
        window = wait_for("the calculator's window did not appear (a Wine desktop started "
                          "without this display shows none)",
                          lambda: find_window(display, root), 60)
        # Wine maps the window before the program has painted it: all black until then.
        opened = wait_for("the window was never painted",
                          lambda: (lambda image: any(image[2]) and image)(capture(window)), 30)
        click(display, root, window, BUTTON)
        width, height, rgb = wait_for("the press changed nothing",
                                      lambda: (lambda image: image != opened and image)(
                                          capture(window)), 10)
        OUT.mkdir(parents=True, exist_ok=True)
        (OUT / NAME).write_bytes(png_bytes(width, height, rgb))
        print(f"{OUT.relative_to(ROOT) / NAME}: {width} x {height}")
    finally:
        calculator.terminate()
        calculator.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
