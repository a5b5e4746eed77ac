#!/usr/bin/python3
"""Runs the package's autopkgtests (debian/tests/control) against the built package, unpacked
into a temporary root whose programs come first on the PATH, as they would once installed.

Usage: autopkgtest_test.py PACKAGE_DIR SOURCE_DIR   (needs xvfb-run for the window's test)
"""
import os
import subprocess
import sys
from pathlib import Path

from package_tree import program_package, report, unpacked


def stanzas(control):
    """The fields of each paragraph of a deb822 file, continuation lines joined."""
    paragraphs, fields, key = [], {}, None
    for line in control.read_text(encoding="utf-8").splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                paragraphs.append(fields)
            fields, key = {}, None
        elif line[0].isspace() and key:
            fields[key] += " " + line.strip()
        else:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return paragraphs


def main():
    package_dir, source_dir = sys.argv[1], Path(sys.argv[2])
    tests = [name for paragraph in stanzas(source_dir / "debian/tests/control")
             for name in paragraph.get("Tests", "").replace(",", " ").split()]
    failures = [] if tests else ["debian/tests/control names no test"]
    with unpacked(program_package(package_dir)) as root:
        # The PATH of a Debian test bed, with the package's programs first.
        env = dict(os.environ, PATH=f"{root / 'usr/bin'}:/usr/sbin:/usr/bin:/sbin:/bin")
        for name in tests:
            print(f"== {name}", flush=True)
            result = subprocess.run([str(source_dir / "debian/tests" / name)], cwd=source_dir,
                                    env=env, timeout=120)
            if result.returncode != 0:
                failures.append(f"{name} exited with {result.returncode}")
    report(failures)


if __name__ == "__main__":
    main()
