#!/usr/bin/python3
"""The built calculator started where there is no display, and asked for its help and version.

Usage: no_display_test.py PROGRAM VERSION
Without a display the program says so in one line, in Chinese and in English, with the way to
start it on a virtual display, and exits with status 1 instead of aborting; --help and --version
answer without a display and exit with 0.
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


def main():
    program, version = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        for name, extra in (("unset", {}), ("xcb", {"QT_QPA_PLATFORM": "xcb"}),
                            ("wayland", {"QT_QPA_PLATFORM": "wayland"})):
            result = run(program, [], runtime, **extra)
            where = f"no display, QT_QPA_PLATFORM {name}"
            if result.returncode != 1:
                failures.append(f"{where}: exit status {result.returncode}, not 1")
            lines = result.stderr.splitlines()
            if len(lines) != 1:
                failures.append(f"{where}: {len(lines)} lines on stderr, not one: {lines}")
            for part in ("没有找到图形显示", "no display found", "xvfb-run -a mosuan"):
                if part not in result.stderr:
                    failures.append(f"{where}: {part!r} missing from {result.stderr!r}")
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
