#!/usr/bin/python3
"""A window manager that states each window's frame only a while after it has mapped the window,
for the window-manager test (run under its X server: needs DISPLAY).

Usage: late_frame_wm.py [DELAY_SECONDS]   (default 0.4)

It maps windows as they ask, places them by their gravity as ICCCM says (the outer corner of the
frame for north-west gravity, the client area's for static gravity), and DELAY_SECONDS after a
window's map sets _NET_FRAME_EXTENTS on it, moving it so that a north-west frame keeps its corner.
Dialogs (windows transient for another) get a thinner frame than other windows, as many window
managers give them, so a dialog placed by its owner's frame stands wrongly until it has its own.
It draws no frame and reparents nothing: the frame is where it says it is. It supports nothing
else (no activation, no minimising); clients set the input focus themselves.
"""
import sys
import time

from Xlib import X, Xatom, Xutil, display, error

# left, right, top, bottom in device pixels
NORMAL_FRAME = (6, 6, 40, 6)
DIALOG_FRAME = (2, 2, 20, 2)


def main():
    delay = float(sys.argv[1]) if len(sys.argv) > 1 else 0.4
    conn = display.Display()
    root = conn.screen().root
    atom = conn.intern_atom
    catch = error.CatchError(error.BadAccess)
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask,
                           onerror=catch)
    conn.sync()
    if catch.get_error():
        sys.exit("late_frame_wm: another window manager is running")

    check = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, override_redirect=True)
    for window in (root, check):
        window.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"late-frame")
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                         [atom("_NET_FRAME_EXTENTS"), atom("_NET_SUPPORTING_WM_CHECK")])
    conn.flush()

    framed = {}   # window id -> its stated frame
    pending = []  # (when, window) to be framed

    def frame_of(window):
        return framed.get(window.id, (0, 0, 0, 0))

    def static_gravity(window):
        try:
            hints = window.get_wm_normal_hints()
        except error.XError:
            return False
        return hints is not None and hints.flags & Xutil.PWinGravity \
            and hints.win_gravity == X.StaticGravity

    def state_frame(window):
        try:
            transient = window.get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW)
            extents = DIALOG_FRAME if transient else NORMAL_FRAME
            window.change_property(atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32, list(extents))
            if not static_gravity(window):
                g = window.get_geometry()
                window.configure(x=g.x + extents[0], y=g.y + extents[2])
            framed[window.id] = extents
        except error.XError:
            pass  # gone meanwhile
        conn.flush()

    while True:
        now = time.monotonic()
        while pending and pending[0][0] <= now:
            state_frame(pending.pop(0)[1])
        if conn.pending_events() == 0:
            time.sleep(0.005)
            continue
        event = conn.next_event()
        try:
            if event.type == X.MapRequest:
                event.window.map()
                if event.window.id not in framed:
                    pending.append((time.monotonic() + delay, event.window))
            elif event.type == X.ConfigureRequest:
                changes = {}
                if event.value_mask & (X.CWX | X.CWY):
                    left, _, top, _ = (0, 0, 0, 0) if static_gravity(event.window) \
                        else frame_of(event.window)
                    g = event.window.get_geometry()
                    changes["x"] = (event.x if event.value_mask & X.CWX else g.x - left) + left
                    changes["y"] = (event.y if event.value_mask & X.CWY else g.y - top) + top
                if event.value_mask & X.CWWidth:
                    changes["width"] = event.width
                if event.value_mask & X.CWHeight:
                    changes["height"] = event.height
                if changes:
                    event.window.configure(**changes)
            elif event.type == X.DestroyNotify:
                framed.pop(event.window.id, None)
            conn.flush()
        except error.XError:
            pass  # a window that went away while we answered it


if __name__ == "__main__":
    main()
