#!/usr/bin/python3
"""Unpacks the Debian package into a temporary root, as dpkg would install it, and starts the
program from there, as the desktop would from its menu entry.

Usage: install_test.py PACKAGE_DIR APP_ID WINDOW_E2E_SCRIPT ICON_SIZES   (run under xvfb-run; needs DISPLAY)
ICON_SIZES is the theme's icon sizes, comma-separated, as the build lists them.
Checks that the installed desktop entry names an installed program and an icon present at every
size, that the installed metainfo and desktop entry agree, and then runs the window end-to-end
check on the installed program, with the window class the desktop entry promises.
"""
import configparser
import os
import struct
import subprocess
import sys

from package_tree import program_package, report, run, unpacked



def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def main():
    package_dir, app_id, window_e2e = sys.argv[1], sys.argv[2], sys.argv[3]
    icon_sizes = [int(size) for size in sys.argv[4].split(",")]
    failures = []
    with unpacked(program_package(package_dir)) as root:
        prefix = root / "usr"
        # It also checks that the metainfo's launchable names an installed desktop entry.
        output = run("appstreamcli", "validate-tree", "--no-net", str(root)).stdout
        print(output, end="")
        if any(line.lstrip().startswith(("E:", "W:", "I:")) for line in output.splitlines()):
            failures.append("appstreamcli validate-tree reported a problem")

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(prefix / "share/applications" / f"{app_id}.desktop", encoding="utf-8")
        desktop = entry["Desktop Entry"]

        program = prefix / "bin" / desktop["Exec"].split()[0]
        if not os.access(program, os.X_OK):
            sys.exit(f"FAIL: Exec names {program.name}, which is not installed in {prefix}/bin")

        if desktop["Icon"] != app_id:
            failures.append(f"Icon={desktop['Icon']}, expected {app_id}")
        for size in icon_sizes:
            icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/{desktop['Icon']}.png"
            actual = png_size(icon) if icon.is_file() else None
            if actual != (size, size):
                failures.append(f"{icon.relative_to(root)} is {actual}, expected {size}x{size}")

        result = subprocess.run(["/usr/bin/python3", window_e2e, str(program),
                                 desktop["StartupWMClass"]], timeout=90)
        if result.returncode != 0:
            failures.append("the installed program failed its window check")
    report(failures)


if __name__ == "__main__":
    main()
