#!/usr/bin/python3
"""Runs the calculator as a native Wayland client inside a headless weston of its own.

Usage: weston_test.py WESTON PROGRAM TST_WAYLAND APP_ID

weston gets a private runtime directory and socket and logs every Wayland request its clients
make. The program must map a window titled 墨算金银胆 with the app id APP_ID; then TST_WAYLAND
(the window on Qt's Wayland platform) opens the message box for a bad draw and closes the window,
and the compositor must have been told that the box's window is a child of the calculator's.
No X display is passed to either client.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from descendants import adopt_orphans, stop_descendants  # noqa: E402
from failures import report  # noqa: E402

TITLE = "墨算金银胆"
# [time][proto] client 0x55d0 rq xdg_toplevel@14.set_title("...")
REQUEST = re.compile(r"client (0x[0-9a-f]+) rq (\w+@\d+)\.(\w+)\((.*)\)$")


def requests(log):
    """(client, object, request, arguments) of every request weston logged so far."""
    text = log.read_text(encoding="utf-8", errors="replace") if log.exists() else ""
    return [m.groups() for m in map(REQUEST.search, text.splitlines()) if m]


def toplevels(log):
    """Per client and xdg_toplevel: its title, app id, parent, and whether its surface has
    committed a buffer (is mapped)."""
    surface_of_xdg, xdg_of_toplevel, attached, mapped = {}, {}, set(), set()
    tops = {}
    for client, obj, request, args in requests(log):
        ids = re.findall(r"\w+@\d+", args)
        if request == "get_xdg_surface":
            surface_of_xdg[(client, ids[0])] = ids[1]
        elif request == "get_toplevel":
            xdg_of_toplevel[(client, ids[0])] = obj
            tops[(client, ids[0])] = {}
        elif request == "attach" and not args.startswith("nil"):
            attached.add((client, obj))
        elif request == "commit" and (client, obj) in attached:
            mapped.add((client, obj))
        elif (client, obj) in tops and request in ("set_title", "set_app_id"):
            tops[(client, obj)][request] = args.strip('"')
        elif (client, obj) in tops and request == "set_parent":
            tops[(client, obj)]["parent"] = args
    for (client, top), info in tops.items():
        surface = surface_of_xdg.get((client, xdg_of_toplevel[(client, top)]))
        info["mapped"] = (client, surface) in mapped
    return tops


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def main():
    weston, program, tst_wayland, app_id = sys.argv[1:5]
    runtime = Path(tempfile.mkdtemp(prefix="mosuan-wayland-"))
    runtime.chmod(0o700)
    socket = "mosuan-test"
    log = runtime / "weston.log"
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=str(runtime))
    if "LSAN_OPTIONS" in env:
        # libwayland-client has no frame pointers: without this, a leak's stack stops in it and
        # the suppression of Qt's Wayland library beneath cannot match.
        env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    adopt_orphans()
    compositor = subprocess.Popen(
        [weston, "--backend=headless-backend.so", f"--socket={socket}", "--no-config",
         "--idle-time=0", "--logger-scopes=log,proto", f"--log={log}"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        if not wait_for(lambda: (runtime / socket).exists(), 15):
            print(log.read_text(errors="replace") if log.exists() else "(no log)")
            sys.exit("FAIL: weston did not open its socket")
        env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland")

        # The program itself maps its window with its title and app id.
        calculator = subprocess.Popen([program], env=env)
        def calculator_mapped():
            return any(info.get("set_title") == TITLE and info.get("set_app_id") == app_id
                       and info["mapped"] for info in toplevels(log).values())
        if not wait_for(calculator_mapped, 30):
            failures.append(f"no mapped window titled {TITLE} with app id {app_id}: "
                            f"{list(toplevels(log).values())}")
        exited = calculator.poll()
        calculator.terminate()
        calculator.wait(timeout=10)
        if exited is not None:
            failures.append(f"the program ended by itself with {exited}")

        # The box for a bad draw is a child of the window; closing the window ends with 0.
        before = set(toplevels(log))
        result = subprocess.run([tst_wayland], env=env, timeout=60)
        if result.returncode != 0:
            failures.append(f"tst_wayland exited with {result.returncode}")
        tops = {key: info for key, info in toplevels(log).items() if key not in before}
        windows = [key for key, info in tops.items() if info.get("set_title") == TITLE]
        children = [info for info in tops.values()
                    if any(info.get("parent") == top for _, top in windows)]
        if not windows or not children:
            failures.append(f"weston saw no child of the calculator's window: {tops}")
        else:
            print(f"weston: the box {children[0].get('set_title')!r} is a child of "
                  f"{TITLE} {windows[0][1]}")
    finally:
        compositor.terminate()
        compositor.wait(timeout=10)
        stop_descendants()  # the clients weston starts itself (its keyboard, its shell)
        shutil.rmtree(runtime, ignore_errors=True)

    report(failures)


if __name__ == "__main__":
    main()
