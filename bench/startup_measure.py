#!/usr/bin/python3
"""Times the start-up of window programs, one at a time in turn, on the current X display.

Usage: startup_measure.py [--runs N] [--quiet-ms MS] NAME=COMMAND [NAME=COMMAND...]
(run under Xvfb with a black root window, nothing else on the screen and no window manager)

For each run it records, from just before the process is started:
  mapped   the MapNotify of its top-level window;
  painted  the first moment the window held the pixels it then kept for --quiet-ms;
  CPU      the CPU time all its threads had used by then (from /proc/PID/task/*/schedstat),
           which the load of other processes on the machine disturbs less than the clock;
  peak RSS the process's maximum resident set size over the whole run (as time -f %M);
then closes the window as a window manager would (WM_DELETE_WINDOW) and expects exit code 0.

Every program is watched the same way: the DAMAGE extension tells when anything is drawn into
a window, and the window's pixels are read (GetImage) after each burst of drawing and every
few milliseconds besides; a window counts as painted only once it is not a single colour.
Prints one line per run, then the medians and, for two programs, the ratios of the first to the
second.
"""
import argparse
import hashlib
import os
import select
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, display
from Xlib.ext import damage

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "common"))
from x11_close import close_and_wait  # noqa: E402

POLL_S = 0.020  # pixels are read at least this often, drawing or not
TIMEOUT_S = 30.0


class Measurement:
    def __init__(self, mapped, painted, cpu, peak_kib):
        self.mapped = mapped
        self.painted = painted
        self.cpu = cpu
        self.peak_kib = peak_kib


def cpu_ms(pid):
    """CPU time used so far by all threads of the process, from the scheduler's own account."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except OSError:  # a thread ended while we looked
        pass
    return total / 1e6


class Watcher:
    def __init__(self):
        self.conn = display.Display()
        # Windows of ended runs vanish under our requests; those errors mean nothing here.
        self.conn.set_error_handler(lambda *_: None)
        if not self.conn.has_extension("DAMAGE"):
            sys.exit("the X server has no DAMAGE extension")
        self.conn.damage_query_version()
        self.root = self.conn.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.conn.sync()
        self.drain()

    def drain(self):
        while self.conn.pending_events():
            self.conn.next_event()

    def wait_events(self, timeout):
        """Returns the events that came within `timeout` seconds (at least one, unless none)."""
        self.conn.flush()
        if not self.conn.pending_events():
            ready, _, _ = select.select([self.conn.fileno()], [], [], max(0.0, timeout))
            if not ready:
                return []
        events = []
        while self.conn.pending_events():
            events.append(self.conn.next_event())
        return events

    def digest(self, window, width, height):
        try:
            image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        except Exception:  # the window went away
            return None, True
        data = image.data
        pixel = data[:4]
        uniform = data == pixel * (len(data) // 4)
        return hashlib.blake2b(data, digest_size=16).digest(), uniform

    def run(self, program, quiet_s, settle_min_s=0.0):
        self.drain()
        start = time.monotonic()
        process = subprocess.Popen(shlex.split(program), stdin=subprocess.DEVNULL)
        deadline = start + TIMEOUT_S
        window = None
        mapped_at = None
        width = height = 0
        last_digest = None
        changed_at = None  # when the pixels last changed to something not blank
        cpu_at_change = None
        try:
            while True:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{program}: no settled window within {TIMEOUT_S} s")
                if process.poll() is not None:
                    raise RuntimeError(f"{program} exited early with {process.returncode}")
                events = self.wait_events(POLL_S)
                seen_at = time.monotonic()
                for event in events:
                    if event.type == X.CreateNotify:
                        # Watched from creation, so no drawing slips by before the map.
                        event.window.damage_create(damage.DamageReportNonEmpty)
                    elif event.type == X.MapNotify and window is None and not event.override:
                        window = event.window
                        mapped_at = seen_at
                        geometry = window.get_geometry()
                        width, height = geometry.width, geometry.height
                    elif event.type == self.conn.extension_event.DamageNotify:
                        self.conn.damage_subtract(event.damage)
                if window is None:
                    continue
                # Read after every burst of drawing, and every POLL_S besides.
                digest, uniform = self.digest(window, width, height)
                if digest != last_digest:
                    last_digest = digest
                    changed_at = None if uniform else seen_at
                    cpu_at_change = cpu_ms(process.pid)
                elif changed_at is not None and seen_at - changed_at >= quiet_s \
                        and seen_at - mapped_at >= settle_min_s:
                    break
            usage = close_and_wait(self.conn, window, process, TIMEOUT_S,
                                   idle=lambda: self.wait_events(0.01))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return Measurement((mapped_at - start) * 1000.0, (changed_at - start) * 1000.0,
                           cpu_at_change, usage.ru_maxrss)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=15, help="measured runs of each program")
    parser.add_argument("--warmup", type=int, default=1, help="unmeasured runs of each first")
    parser.add_argument("--quiet-ms", type=float, default=300.0,
                        help="how long the pixels must stay unchanged to count as painted")
    parser.add_argument("--settle-min-ms", type=float, default=0.0,
                        help="keep the window open at least this long after it is mapped")
    parser.add_argument("programs", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    named = [p.split("=", 1) for p in args.programs]
    if any(len(n) != 2 for n in named):
        parser.error("programs are given as NAME=COMMAND")

    watcher = Watcher()
    quiet_s = args.quiet_ms / 1000.0
    settle_s = args.settle_min_ms / 1000.0
    for _ in range(args.warmup):
        for _, program in named:
            watcher.run(program, quiet_s, settle_s)

    results = {name: [] for name, _ in named}
    columns = ("mapped ms", "painted ms", "CPU ms", "peak RSS MiB")
    header = "".join(f"{c:>14}" for c in columns)
    print(f"{'run':>4} {'program':<12}{header}")
    for i in range(args.runs):
        # ABBA order, so that a drift in the machine's load falls on all alike.
        order = named if i % 2 == 0 else list(reversed(named))
        for name, program in order:
            m = watcher.run(program, quiet_s, settle_s)
            results[name].append(m)
            print(f"{i + 1:>4} {name:<12}{m.mapped:>14.1f}{m.painted:>14.1f}{m.cpu:>14.1f}"
                  f"{m.peak_kib / 1024:>14.1f}", flush=True)

    def medians(name):
        runs = results[name]
        return (statistics.median(m.mapped for m in runs),
                statistics.median(m.painted for m in runs),
                statistics.median(m.cpu for m in runs),
                statistics.median(m.peak_kib for m in runs) / 1024)

    table = [(name, medians(name)) for name, _ in named]
    print()
    print(f"medians of {args.runs} runs each")
    print(f"{'':<17}{header}")
    for name, m in table:
        print(f"{name:<17}" + "".join(f"{x:>14.1f}" for x in m))
    if len(table) == 2:
        (a, ma), (b, mb) = table
        print(f"{a + '/' + b:<17}" + "".join(f"{x / y:>14.3f}" for x, y in zip(ma, mb)))


if __name__ == "__main__":
    main()
