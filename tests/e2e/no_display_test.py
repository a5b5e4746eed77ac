#!/usr/bin/python3
"""The built calculator started where there is no display, and asked for its help and version.

Usage: no_display_test.py PROGRAM VERSION
Without a display, or with one named whose X server is gone, the program says so in one line,
in Chinese and then in English, each half with the way to start it on a virtual display, and
exits with status 1 instead of aborting; --help and --version answer without a display and exit
with 0.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from failures import report  # noqa: E402

# Everything by which Qt could find a display or be told which window system to use.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE")


def run(program, arguments, runtime, **extra):
    env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
    # A runtime folder of its own, so that no Wayland socket of the machine is found.
    env.update(XDG_RUNTIME_DIR=runtime, **extra)
    return subprocess.run([program, *arguments], env=env, capture_output=True, text=True,
                          timeout=60)


def gone_display():
    """The name of an X display no server answers on: no socket of its number in either place
    an X server listens locally."""
    for number in range(4000, 5000):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and \
                f"@/tmp/.X11-unix/X{number}\n" not in Path("/proc/net/unix").read_text():
            return f":{number}"
    raise RuntimeError("no free X display number")


def main():
    program, version = sys.argv[1], sys.argv[2]
    failures = []
    gone = gone_display()
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        for where, extra in (
                ("no display", {}),
                ("no display, X11 chosen", {"QT_QPA_PLATFORM": "xcb"}),
                ("no display, X11 chosen with its arguments", {"QT_QPA_PLATFORM": "xcb:nograb"}),
                ("no display, Wayland chosen", {"QT_QPA_PLATFORM": "wayland"}),
                ("X11 display gone", {"DISPLAY": gone}),
                ("X11 display gone, X11 chosen with its arguments",
                 {"DISPLAY": gone, "QT_QPA_PLATFORM": "xcb:nograb"})):
            result = run(program, [], runtime, **extra)
            if result.returncode != 1:
                failures.append(f"{where}: exit status {result.returncode}, not 1")
            lines = result.stderr.splitlines()
            if len(lines) != 1:
                failures.append(f"{where}: {len(lines)} lines on stderr, not one: {lines}")
            halves = result.stderr.split(" / ")
            if len(halves) != 2:
                failures.append(f"{where}: not a Chinese and an English half: {result.stderr!r}")
                continue
            for half, parts in zip(halves, (("没有找到图形显示", "xvfb-run -a mosuan"),
                                            ("no display found", "xvfb-run -a mosuan"))):
                for part in parts:
                    if part not in half:
                        failures.append(f"{where}: {part!r} missing from {half!r}")
            if result.stdout:
                failures.append(f"{where}: wrote to stdout: {result.stdout!r}")

        for arguments, expected in ((["--help"], ("用法：mosuan", "Usage: mosuan", "xvfb-run")),
                                    (["-h"], ("Usage: mosuan",)),
                                    (["--version"], (f"mosuan {version}\n",)),
                                    (["-platform", "xcb", "--version"], (f"mosuan {version}",))):
            result = run(program, arguments, runtime)
            where = " ".join(arguments)
            if result.returncode != 0:
                failures.append(f"{where}: exit status {result.returncode}, not 0")
            for part in expected:
                if part not in result.stdout:
                    failures.append(f"{where}: {part!r} missing from {result.stdout!r}")
            if result.stderr:
                failures.append(f"{where}: wrote to stderr: {result.stderr!r}")
    report(failures)


if __name__ == "__main__":
    main()
