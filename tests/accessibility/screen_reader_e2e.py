#!/usr/bin/python3
"""Reads and drives the calculator from outside its process the way a screen reader does,
through the AT-SPI accessibility bus.

Usage: screen_reader_e2e.py PROGRAM   (run under xvfb-run and dbus-run-session: needs DISPLAY and a
private session bus)
Finds the window as a frame with its title, the two draw fields by their names with their
texts, the calculate button by its caption and the three results by their captions and digits
("金胆 8"), each labelled by its caption; presses the button through its action and reads the new
results back from the same three labels.
"""
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pyatspi
from gi.repository import Gio, GLib

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from descendants import adopt_orphans, stop_descendants  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
FIELDS = {"上期开奖数据": "080", "本期开奖数据": "043"}
BUTTON = "计  算"
TITLE = "墨算金银胆"
# Each result label's caption, and its digits before and after the press: gold, silver,
# auxiliary. A screen reader reads the caption with the digits.
RESULTS = {"金胆": ("8", "0"), "银胆": ("9", "3"), "辅助胆码": ("25", "19")}
WAIT = 15  # seconds for each thing awaited


class Failure(Exception):
    pass


class Timeout(Exception):
    pass


def poll(what, probe):
    deadline = time.monotonic() + WAIT
    while True:
        # libatspi keeps its view of the desktop up to date from the bus's signals, which wait
        # in the main loop until something runs it.
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def session_bus_has(name):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), None,
                          Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def name_of(node):
    # libatspi may answer from its cache, which would not show a change the program made.
    node.clear_cache()
    return node.name


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def check(app):
    nodes = list(walk(app))
    print(f"{len(nodes)} accessible objects")

    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    roles = [(w.name, w.getRoleName()) for w in windows]
    print(f"top-level windows: {roles}")
    if [(w.name, w.getRole()) for w in windows] != [(TITLE, pyatspi.ROLE_FRAME)]:
        raise Failure(f"expected the one window {TITLE} as a frame, found {roles}")

    text_roles = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
    for name, text in FIELDS.items():
        # The caption beside each field reads the same, as a label.
        fields = [n for n in nodes if n.getRole() in text_roles and n.name == name]
        if len(fields) != 1:
            raise Failure(f"expected one field named {name}, found {len(fields)}")
        field = fields[0]
        if not field.getState().contains(pyatspi.STATE_EDITABLE):
            raise Failure(f"{name} is not an editable field")
        actual = field.queryText().getText(0, -1)
        print(f"field {name}: {actual!r}")
        if actual != text:
            raise Failure(f"{name} holds {actual!r}, expected {text!r}")

    buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == BUTTON]
    if len(buttons) != 1:
        raise Failure(f"expected one button named {BUTTON!r}, found {len(buttons)}")

    labels = {}
    for caption, (before, _after) in RESULTS.items():
        name = f"{caption} {before}"
        found = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name == name]
        if len(found) != 1:
            results = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_LABEL]
            raise Failure(f"expected one label named {name!r}, found {len(found)} among {results}")
        if labelled_by(found[0]) != [caption]:
            raise Failure(f"{name!r} is labelled by {labelled_by(found[0])}, expected {caption}")
        print(f"result {name!r}, labelled by {caption}")
        labels[caption] = found[0]

    action = buttons[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    print(f"button actions: {names}")
    press = next((i for i, n in enumerate(names) if n.lower() == "press"), 0)
    action.doAction(press)

    def results_changed():
        return all(name_of(labels[caption]) == f"{caption} {after}"
                   for caption, (_before, after) in RESULTS.items())

    try:
        poll("the new results", results_changed)
    finally:
        print("results after the press: " +
              ", ".join(f"{name_of(label)!r}" for label in labels.values()))


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def on_alarm(_signum, _frame):
    raise Timeout()


def main():
    program = sys.argv[1]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ or "DISPLAY" not in os.environ:
        sys.exit("FAIL: needs an X display and a session bus of its own")
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(4 * WAIT)  # whatever hangs, the processes below still get stopped
    adopt_orphans()

    launcher = calculator = None
    try:
        # Started here rather than by the bus on demand, so that it is ours to stop.
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll("the accessibility bus", lambda: session_bus_has("org.a11y.Bus"))

        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        calculator = subprocess.Popen([program], env=environment)
        app = poll("the calculator on the accessibility bus",
                   lambda: find_application(calculator.pid))
        # The window's widgets are there once the button is.
        poll("the calculator's widgets",
             lambda: any(n.name == BUTTON for n in walk(app)))
        check(app)
        if calculator.poll() is not None:
            raise Failure(f"the calculator exited with {calculator.returncode}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
    except Timeout:
        print(f"FAIL: the whole check took more than {4 * WAIT} seconds")
        sys.exit(1)
    finally:
        signal.alarm(0)
        stop(calculator)
        stop(launcher)
        stop_descendants()  # the accessibility bus and the registry the launcher started
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
