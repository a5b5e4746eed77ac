#!/usr/bin/python3
"""The built calculator on a real X server, bare or under a window manager the test starts.

Usage: window_manager_e2e.py PROGRAM none|openbox|xfwm4|late-frame [OPENINGS [DESKTOP]]
(run under xvfb-run)

late-frame is late_frame_wm.py beside this file: it states each window's frame only a while after
the map, and a dialog's frame differs from its owner's. DESKTOP is one of
- plain (the default): the screen as the X server has it;
- dock: a dock along the left edge that reserves its width with _NET_WM_STRUT_PARTIAL, so the
  work area is not centred on the screen and starts right of the stored place: the calculator
  must be kept on the work area, not merely on the screen;
- two-screens: the screen (2560 x 1024) split into two monitors, the left one at 100 %, the right
  one, the primary, at 200 % (QT_SCREEN_SCALE_FACTORS), so the box opens on a screen at 2 whose
  corner is not 0,0.

Checks, as the X server sees them:
- the window's frame stands at 349,157 (in device pixels, times QT_SCALE_FACTOR) where it fits on
  its screen's work area; where it does not, wholly inside it, the least distance away; its
  client area is 399 x 301 (times QT_SCALE_FACTOR);
- at start-up the current-draw field has the keyboard: the window holds the X input focus, and
  typing 5, Tab, Tab, Return replaces the selected "043" and calculates, which opens the box;
- the message box is transient for the calculator, and once framed, its frame's centre is within
  1 px of the centre of the primary screen's work area in every one of OPENINGS openings
  (default 20), the calculator moved to a new place before each; moved away afterwards, as the
  user may move it, the box stays where it is put;
- under openbox and xfwm4: a minimised box never leaves the calculator on screen alone, and
  restoring the calculator brings the box back; Alt+F4 ends the program with exit code 0;
- bare and under late-frame: a close request (WM_DELETE_WINDOW) ends it with exit code 0.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, XK, Xatom, Xutil, display, protocol
from Xlib.ext import xtest
from Xlib.protocol import rq

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from descendants import adopt_orphans, stop_descendants  # noqa: E402

TITLE = "墨算金银胆"
# The stored place and size in logical pixels; the X server counts device pixels, of which a
# logical one is QT_SCALE_FACTOR.
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1"))
FRAME_AT = (math.floor(349 * SCALE + 0.5), math.floor(157 * SCALE + 0.5))
CLIENT_SIZE = (math.floor(399 * SCALE + 0.5), math.floor(301 * SCALE + 0.5))
# Places the calculator is moved to between openings (frame's top-left corner, from the corner
# of the work area of its monitor).
PLACES = [(0, 0), (860, 700), (20, 640), (760, 30), (400, 400), (133, 77), (640, 512)]
# Where the box is moved to once it stands centred, as a user drags it: the frame's corner,
# from the work area's top-left corner.
BOX_MOVED_BY = (37, 23)
# The two monitors of the two-screens desktop: name, left edge, width, primary, scale.
MONITORS = [("LEFT", 0, 1280, False, 1), ("RIGHT", 1280, 1280, True, 2)]
# Wider than the stored place's left edge (349 px): the window would open under the dock.
DOCK_WIDTH = 400
HERE = os.path.dirname(os.path.abspath(__file__))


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
        rect = (g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width)
        extents = self.prop(window, "_NET_FRAME_EXTENTS") if frame.id == window.id else None
        if extents:
            # A window manager that frames without reparenting: the frame is where it says.
            left, right, top, bottom = extents
            rect = (rect[0] - left, rect[1] - top, rect[2] + left + right, rect[3] + top + bottom)
        return rect

    def work_area(self, monitor=None):
        """The work area, within `monitor` (x, y, width, height) when given."""
        area = self.prop(self.root, "_NET_WORKAREA")
        if area:
            area = tuple(area[:4])
        else:
            g = self.root.get_geometry()
            area = (0, 0, g.width, g.height)
        if monitor is None:
            return area
        left, top = max(area[0], monitor[0]), max(area[1], monitor[1])
        right = min(area[0] + area[2], monitor[0] + monitor[2])
        bottom = min(area[1] + area[3], monitor[1] + monitor[3])
        return (left, top, right - left, bottom - top)

    def static_gravity(self, window):
        hints = window.get_wm_normal_hints()
        return hints is not None and hints.flags & Xutil.PWinGravity \
            and hints.win_gravity == X.StaticGravity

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


class SetMonitor(rq.Request):
    """RandR 1.5 SetMonitor (python-xlib's own packs its monitor wrongly)."""
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("outputs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width"), rq.Card16("height"),
        rq.Card32("mm_width"), rq.Card32("mm_height"), rq.List("outputs", rq.Card32Obj))


def split_into_monitors(screen):
    """Makes MONITORS of the one screen; returns the primary one's rectangle."""
    height = screen.root.get_geometry().height
    # The first monitor takes the screen's output, which ends the server's own monitor for it.
    outputs = screen.root.xrandr_get_monitors().monitors[0].crtcs
    primary = None
    for name, left, width, is_primary, _scale in MONITORS:
        SetMonitor(display=screen.conn.display,
                   opcode=screen.conn.display.get_extension_major("RANDR"),
                   window=screen.root, name=screen.atom(name), primary=is_primary,
                   automatic=False, x=left, y=0, width=width, height=height,
                   mm_width=width * 254 // 960, mm_height=height * 254 // 960, outputs=outputs)
        outputs = []
        if is_primary:
            primary = (left, 0, width, height)
    screen.conn.sync()
    names = [screen.conn.get_atom_name(m.name)
             for m in screen.root.xrandr_get_monitors().monitors]
    if sorted(names) != sorted(m[0] for m in MONITORS):
        raise Failure(f"the X server has the monitors {names}")
    return primary


def map_dock(screen):
    """A dock along the left edge, reserving its width as a panel does."""
    height = screen.root.get_geometry().height
    dock = screen.root.create_window(0, 0, DOCK_WIDTH, height, 0, X.CopyFromParent,
                                     background_pixel=screen.conn.screen().black_pixel)
    dock.change_property(screen.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                         [screen.atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each: the whole left edge.
    dock.change_property(screen.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                         [DOCK_WIDTH, 0, 0, 0, 0, height - 1, 0, 0, 0, 0, 0, 0])
    dock.change_property(screen.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32,
                         [DOCK_WIDTH, 0, 0, 0])

    def mapped():
        # Asked again until mapped: a window manager just started may miss the first request.
        dock.map()
        screen.conn.sync()
        time.sleep(0.1)
        return dock.get_attributes().map_state == X.IsViewable
    wait_for(mapped, "the dock to be mapped")
    wait_for(lambda: screen.work_area()[0] == DOCK_WIDTH, "the work area to leave out the dock")
    return dock


def start_window_manager(name, screen, home):
    if name == "none":
        return None
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    if name == "openbox":
        command = ["openbox", "--sm-disable"]
    elif name == "late-frame":
        command = ["/usr/bin/python3", os.path.join(HERE, "late_frame_wm.py")]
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


def move_frame(screen, window, place, ewmh):
    """Moves `window`'s frame to `place`, as a user's drag would."""
    if ewmh:
        # _NET_MOVERESIZE_WINDOW with north-west gravity and x, y given: the frame's corner.
        screen.client_message(window, "_NET_MOVERESIZE_WINDOW",
                              [X.NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12),
                               place[0], place[1]])
    else:
        # Bare, or to a window manager that places by the window's gravity: a window of static
        # gravity is placed by its client area's corner.
        extents = screen.prop(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        left, top = (extents[0], extents[2]) if screen.static_gravity(window) else (0, 0)
        window.configure(x=place[0] + left, y=place[1] + top)
    screen.conn.sync()
    wait_for(lambda: screen.frame_rect(window)[:2] == place, f"the window at {place}")


def framed(screen, window, wm):
    """The window's frame once the window manager has stated it and it has settled."""
    if wm is not None:
        wait_for(lambda: screen.prop(window, "_NET_FRAME_EXTENTS"), "the frame to be stated")
    return settled_rect(screen, window)


def nearest_inside(rect, area):
    """The corner nearest to `rect`'s that puts it wholly inside `area`."""
    def along(start, length, area_start, area_length):
        return max(area_start, min(start, area_start + area_length - length))
    return (along(rect[0], rect[2], area[0], area[2]), along(rect[1], rect[3], area[1], area[3]))


def check_calculator_place(screen, calculator, wm, monitor):
    frame = framed(screen, calculator, wm)
    size = (calculator.get_geometry().width, calculator.get_geometry().height)
    area = screen.work_area(monitor)
    print(f"frame at {frame[:2]}, frame size {frame[2:]}, client area {size}, work area {area}")
    if size != CLIENT_SIZE:
        raise Failure(f"expected a client area of {CLIENT_SIZE}")
    expected = nearest_inside(FRAME_AT + frame[2:], area)
    inside = area[0] <= frame[0] and frame[0] + frame[2] <= area[0] + area[2] \
        and area[1] <= frame[1] and frame[1] + frame[3] <= area[1] + area[3]
    # The window is placed in logical pixels: where it was moved, it stands within one logical
    # pixel of the nearest place.
    off = [abs(frame[i] - expected[i]) - (math.ceil(SCALE) if expected[i] != FRAME_AT[i] else 0)
           for i in (0, 1)]
    if not inside or max(off) > 0:
        raise Failure(f"expected the frame wholly in the work area at {expected}")
    if expected != FRAME_AT:
        print(f"the stored place {FRAME_AT} does not fit: moved to {frame[:2]}")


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


def check_box_stays_moved(screen, box, area, ewmh):
    place = (area[0] + BOX_MOVED_BY[0], area[1] + BOX_MOVED_BY[1])
    move_frame(screen, box, place, ewmh)
    time.sleep(0.3)
    rect = settled_rect(screen, box)
    if rect[:2] != place:
        raise Failure(f"the box, moved to {place}, went back to {rect[:2]}")


def main():
    program, wm_name = sys.argv[1], sys.argv[2]
    openings = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    desktop = sys.argv[4] if len(sys.argv) > 4 else "plain"
    adopt_orphans()
    screen = Screen()
    home = tempfile.mkdtemp()
    wm = process = None
    # Only openbox and xfwm4 answer the EWMH requests to move, minimise and activate.
    ewmh = wm_name in ("openbox", "xfwm4")
    environment = dict(os.environ)
    try:
        wm = start_window_manager(wm_name, screen, home)
        # The screen's work area, or the primary monitor's, where the box is centred; and the
        # monitor where the calculator opens.
        box_monitor = calculator_monitor = None
        if desktop == "dock":
            map_dock(screen)
        elif desktop == "two-screens":
            box_monitor = split_into_monitors(screen)
            calculator_monitor = (0, 0, MONITORS[0][2], box_monitor[3])
            environment["QT_SCREEN_SCALE_FACTORS"] = ";".join(
                f"{name}={scale}" for name, _l, _w, _p, scale in MONITORS)
        elif desktop != "plain":
            sys.exit(f"FAIL: no desktop {desktop}")
        process = subprocess.Popen([program], env=environment)
        calculator = wait_for(lambda: process.poll() is None and find_calculator(screen)
                              or (process.poll() is not None and
                                  sys.exit(f"FAIL: the program exited with {process.returncode}")),
                              "the calculator window", timeout=30)
        print(f"{wm_name} on the {desktop} desktop:", end=" ")
        check_calculator_place(screen, calculator, wm, calculator_monitor)

        # Only with "043" selected in the current-draw field does this make the draw "5", and
        # then the button calculates and opens the box.
        box = open_box(screen, calculator, ["5", "Tab", "Tab", "Return"])
        print("the calculator held the X input focus, and typing at start-up replaced the "
              "selected current draw")

        area = screen.work_area(box_monitor)
        centre = (area[0] + area[2] / 2, area[1] + area[3] / 2)
        corner = screen.work_area(calculator_monitor)[:2]
        offsets = []
        for opening in range(openings):
            if opening > 0:
                x, y = PLACES[opening % len(PLACES)]
                move_frame(screen, calculator, (corner[0] + x, corner[1] + y), ewmh)
                box = open_box(screen, calculator, ["Return"])
            rect = framed(screen, box, wm)
            offset = (rect[0] + rect[2] / 2 - centre[0], rect[1] + rect[3] / 2 - centre[1])
            offsets.append(offset)
            if max(abs(offset[0]), abs(offset[1])) > 1:
                raise Failure(f"opening {opening + 1}: box frame {rect}, centre off by {offset}")
            # Every new box: a box that keeps correcting its place may stop after a while.
            check_box_stays_moved(screen, box, area, ewmh)
            close_box(screen, calculator, box)
        worst = max(max(abs(x), abs(y)) for x, y in offsets)
        print(f"box centred in {len(offsets)} of {openings} openings, frame {rect[2:]}, "
              f"worst offset {worst} px from the work area's centre {centre}; moved each time "
              f"to {BOX_MOVED_BY} from the work area's corner, it stayed there")

        if ewmh:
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
        print(f"exit code after {'Alt+F4' if ewmh else 'the close request'}: {code}")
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
