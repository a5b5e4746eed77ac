"""Closing a program's window on an X display as a window manager does, and waiting for the
program to end with exit code 0: for the tests and the start-up benchmark that start it."""
import os
import time

from Xlib import X, protocol


def request_close(conn, window):
    """Sends the WM_DELETE_WINDOW request that a window manager sends for the close box."""
    protocols = conn.intern_atom("WM_PROTOCOLS")
    delete = conn.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    conn.flush()


def close_and_wait(conn, window, process, timeout, idle=lambda: time.sleep(0.01)):
    """Requests the close, then waits for `process` to end, calling `idle` between looks.

    Returns the process's resource usage (its peak RSS is ru_maxrss, in KiB); raises
    RuntimeError when it does not end within `timeout` seconds or ends with a code other than 0.
    """
    request_close(conn, window)
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            break
        if time.monotonic() > deadline:
            raise RuntimeError("the program did not end after the close request")
        idle()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"exit code {process.returncode} after the close request")
    return usage
