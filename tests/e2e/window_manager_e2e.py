#!/usr/bin/python3
"""The built calculator on a real X server, bare or under a window manager the test starts.

Usage: window_manager_e2e.py PROGRAM none|openbox|xfwm4 [OPENINGS]   (run under xvfb-run)

Checks, as the X server sees them:
- the window's frame stands at 349,157 and its client area is 399 x 301;
- at start-up the current-draw field has the keyboard: the window holds the X input focus, and
  typing 5, Tab, Tab, Return replaces the selected "043" and calculates, which opens the box;
- the message box is transient for the calculator, and its frame's centre is within 1 px of the
  work area's centre in every one of OPENINGS openings (default 20), the calculator moved to a
  new place before each;
- under a window manager: a minimised box never leaves the calculator on screen alone, and
  restoring the calculator brings the box back; Alt+F4 ends the program with exit code 0;
- bare: a close request (WM_DELETE_WINDOW) ends it with exit code 0.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, XK, Xatom, display, protocol
from Xlib.ext import xtest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from descendants import adopt_orphans, stop_descendants  # noqa: E402

TITLE = "墨算金银胆"
# The stored place and size in logical pixels; the X server counts device pixels, of which a
# logical one is QT_SCALE_FACTOR.
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1"))
FRAME_AT = (round(349 * SCALE), round(157 * SCALE))
CLIENT_SIZE = (round(399 * SCALE), round(301 * SCALE))
# Places the calculator is moved to between openings (frame's top-left corner).
PLACES = [(0, 0), (860, 700), (20, 640), (760, 30), (400, 400), (133, 77), (640, 512)]


class Failure(Exception):
    pass


def wait_for(condition, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise Failure("timed out waiting for " + what)


class Screen:
    def __init__(self):
        self.conn = display.Display()
        self.root = self.conn.screen().root
        self.atom = self.conn.intern_atom

    def prop(self, window, name, kind=X.AnyPropertyType):
        try:
            value = window.get_full_property(self.atom(name), kind)
        except Exception:  # the window went away
            return None
        return value.value if value is not None else None

    def title(self, window):
        value = self.prop(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        return value.decode("utf-8") if value is not None else None

    def clients(self):
        """Every viewable window that carries a title, wherever a window manager put it."""
        found, pending = [], [self.root]
        while pending:
            window = pending.pop()
            try:
                children = window.query_tree().children
            except Exception:
                continue
            for child in children:
                try:
                    viewable = child.get_attributes().map_state == X.IsViewable
                except Exception:
                    continue
                if viewable and self.prop(child, "WM_STATE") is not None \
                        or viewable and self.title(child) is not None:
                    found.append(child)
                pending.append(child)
        return found

    def frame(self, window):
        """The window's outermost ancestor below the root: its frame, or itself when bare."""
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                return window
            window = parent

    def frame_rect(self, window):
        frame = self.frame(window)
        g = frame.get_geometry()
        return (g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width)

    def work_area(self):
        area = self.prop(self.root, "_NET_WORKAREA")
        if area:
            return tuple(area[:4])
        g = self.root.get_geometry()
        return (0, 0, g.width, g.height)

    def key(self, name, modifier=None):
        code = self.conn.keysym_to_keycode(XK.string_to_keysym(name))
        mod = self.conn.keysym_to_keycode(XK.string_to_keysym(modifier)) if modifier else None
        if mod:
            xtest.fake_input(self.conn, X.KeyPress, mod)
        xtest.fake_input(self.conn, X.KeyPress, code)
        xtest.fake_input(self.conn, X.KeyRelease, code)
        if mod:
            xtest.fake_input(self.conn, X.KeyRelease, mod)
        self.conn.sync()

    def client_message(self, window, name, data):
        event = protocol.event.ClientMessage(window=window, client_type=self.atom(name),
                                             data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask |
                             X.SubstructureNotifyMask)
        self.conn.flush()


def start_window_manager(name, screen, home):
    if name == "none":
        return None
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    if name == "openbox":
        command = ["openbox", "--sm-disable"]
    else:
        # xfwm4 reads its settings from xfconfd, which it reaches over a session bus.
        command = ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"]
    wm = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def ready():
        if wm.poll() is not None:
            raise Failure(f"{name} exited with {wm.returncode}: "
                          + wm.stderr.read().decode(errors="replace")[-500:])
        return screen.prop(screen.root, "_NET_SUPPORTING_WM_CHECK") is not None
    wait_for(ready, name + " to manage the screen")
    return wm


def find_calculator(screen):
    for window in screen.clients():
        if screen.title(window) == TITLE:
            return window
    return None


def find_box(screen, calculator):
    for window in screen.clients():
        transient = screen.prop(window, "WM_TRANSIENT_FOR")
        if window.id != calculator.id and transient and transient[0] == calculator.id:
            return window
    return None


def settled_rect(screen, window):
    """The frame's rectangle once it has stayed the same for 150 ms (at most 3 s)."""
    last, since = None, time.monotonic()
    deadline = since + 3
    while time.monotonic() < deadline:
        rect = screen.frame_rect(window)
        if rect != last:
            last, since = rect, time.monotonic()
        elif time.monotonic() - since >= 0.15:
            return rect
        time.sleep(0.02)
    return last


def move_calculator(screen, calculator, place, wm):
    if wm is None:
        calculator.configure(x=place[0], y=place[1])
    else:
        # _NET_MOVERESIZE_WINDOW with north-west gravity and x, y given: the frame's corner.
        screen.client_message(calculator, "_NET_MOVERESIZE_WINDOW",
                              [X.NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12),
                               place[0], place[1]])
    screen.conn.sync()
    wait_for(lambda: screen.frame_rect(calculator)[:2] == place, f"the calculator at {place}")


def open_box(screen, calculator, keys):
    # Keys go where the X input focus is: back on the calculator once the last box has gone.
    wait_for(lambda: screen.conn.get_input_focus().focus.id == calculator.id,
             "the calculator to hold the X input focus")
    for key in keys:
        screen.key(key)
    return wait_for(lambda: find_box(screen, calculator), "the message box")


def close_box(screen, calculator, box):
    screen.key("Escape")
    wait_for(lambda: find_box(screen, calculator) is None, "the box to close")


def check_minimising(screen, calculator, process):
    box = open_box(screen, calculator, ["Return"])
    # What a task bar or a key binding asks of the window manager (ICCCM WM_CHANGE_STATE).
    screen.client_message(box, "WM_CHANGE_STATE", [3])

    def calculator_shown():
        try:
            return screen.frame(calculator).get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def box_shown():
        return find_box(screen, calculator) is not None

    try:
        wait_for(lambda: not box_shown(), "the box to be minimised", timeout=2)
    except Failure:
        # Some window managers refuse to minimise a modal dialog on its own.
        print("minimising the box: the window manager kept it on screen")
        close_box(screen, calculator, box)
        return
    # Give a lagging window manager or program a moment to settle before the check.
    time.sleep(0.3)
    if calculator_shown() and not box_shown():
        raise Failure("the box was minimised and left the disabled calculator on screen alone")
    print("minimised box: the calculator went with it")
    # Restoring the calculator, as its task bar entry does, brings the box back.
    screen.client_message(calculator, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
    box = wait_for(lambda: find_box(screen, calculator), "the box to come back")
    wait_for(calculator_shown, "the calculator to come back")
    close_box(screen, calculator, box)
    print("restored: the box came back with it and closed with Escape")
    if process.poll() is not None:
        raise Failure("the program ended")


def main():
    program, wm_name = sys.argv[1], sys.argv[2]
    openings = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    adopt_orphans()
    screen = Screen()
    home = tempfile.mkdtemp()
    wm = process = None
    try:
        wm = start_window_manager(wm_name, screen, home)
        process = subprocess.Popen([program])
        calculator = wait_for(lambda: process.poll() is None and find_calculator(screen)
                              or (process.poll() is not None and
                                  sys.exit(f"FAIL: the program exited with {process.returncode}")),
                              "the calculator window", timeout=30)
        frame = screen.frame_rect(calculator)
        size = (calculator.get_geometry().width, calculator.get_geometry().height)
        print(f"{wm_name}: frame at {frame[:2]}, frame size {frame[2:]}, client area {size}")
        if frame[:2] != FRAME_AT or size != CLIENT_SIZE:
            raise Failure(f"expected the frame at {FRAME_AT} and a client area of {CLIENT_SIZE}")

        # Only with "043" selected in the current-draw field does this make the draw "5", and
        # then the button calculates and opens the box.
        box = open_box(screen, calculator, ["5", "Tab", "Tab", "Return"])
        print("the calculator held the X input focus, and typing at start-up replaced the "
              "selected current draw")

        area = screen.work_area()
        centre = (area[0] + area[2] / 2, area[1] + area[3] / 2)
        offsets = []
        for opening in range(openings):
            if opening > 0:
                move_calculator(screen, calculator, PLACES[opening % len(PLACES)], wm)
                box = open_box(screen, calculator, ["Return"])
            rect = settled_rect(screen, box)
            offset = (rect[0] + rect[2] / 2 - centre[0], rect[1] + rect[3] / 2 - centre[1])
            offsets.append(offset)
            if max(abs(offset[0]), abs(offset[1])) > 1:
                raise Failure(f"opening {opening + 1}: box frame {rect}, centre off by {offset}")
            close_box(screen, calculator, box)
        worst = max(max(abs(x), abs(y)) for x, y in offsets)
        print(f"box centred in {len(offsets)} of {openings} openings, frame {rect[2:]}, "
              f"worst offset {worst} px from the work area's centre {centre}")

        if wm is not None:
            check_minimising(screen, calculator, process)
            screen.key("F4", modifier="Alt_L")
        else:
            screen.client_message(calculator, "WM_PROTOCOLS",
                                  [screen.atom("WM_DELETE_WINDOW"), X.CurrentTime])
            calculator.send_event(protocol.event.ClientMessage(
                window=calculator, client_type=screen.atom("WM_PROTOCOLS"),
                data=(32, [screen.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
            screen.conn.flush()
        code = process.wait(timeout=20)
        print(f"exit code after {'Alt+F4' if wm else 'the close request'}: {code}")
        if code != 0:
            raise Failure("expected exit code 0")
        print("1 passed, 0 failed")
    except Failure as failure:
        # What stood on the screen, for the log.
        subprocess.run(["xwininfo", "-root", "-tree"], check=False)
        sys.exit(f"FAIL ({wm_name}): {failure}")
    finally:
        for child in (process, wm):
            if child is not None and child.poll() is None:
                child.kill()
                child.wait()
        # The session bus xfwm4 runs under, and what that bus started (xfconfd, the
        # accessibility bus), outlive the window manager unless stopped.
        stop_descendants()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
