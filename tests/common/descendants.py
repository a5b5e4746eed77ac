"""Every process a test started, however far down, stopped when the test ends.

A test that starts a window manager under `dbus-run-session`, or a bus that starts services on
demand (xfconfd, the accessibility bus launcher and its own bus), leaves grandchildren that
outlive their parents and are reparented away from the test. `adopt_orphans()` makes the test the
subreaper of its descendants, so orphans are reparented to it instead of to init, and
`stop_descendants()` ends them all at the test's end.
"""
import ctypes
import os
import signal
import time

PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Orphaned descendants become this process's children (Linux 3.4 and later)."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def descendants(root=None):
    """The pids of every live process below `root` (this process by default)."""
    root = os.getpid() if root is None else root
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                # The command name may hold blanks and parentheses: the fields follow the last ')'.
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, pending = [], [root]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def reap():
    """Collects the exit status of every child that has ended, ours or adopted."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def stop_descendants(timeout=5):
    """Asks every descendant to terminate, kills those still there after `timeout` seconds, and
    reaps them. Returns the command lines of those that had to be killed."""
    def signal_all(signum):
        for pid in descendants():
            try:
                os.kill(pid, signum)
            except ProcessLookupError:
                pass

    def wait_for_none():
        deadline = time.monotonic() + timeout
        while descendants() and time.monotonic() < deadline:
            reap()
            time.sleep(0.02)
        reap()

    signal_all(signal.SIGTERM)
    wait_for_none()
    stubborn = []
    for pid in descendants():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                stubborn.append(cmdline.read().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            pass
    signal_all(signal.SIGKILL)
    wait_for_none()
    return stubborn
