#!/usr/bin/python3
"""Builds the Debian package twice from the same tree and checks that the .deb files are
byte-identical. The two builds run in different folders, time zones and umasks, as two machines
would. The first build is kept for the other package tests.

Usage: reproducible_test.py SOURCE_DIR OUT_DIR HOMEPAGE BUG_TRACKER
The packages go to OUT_DIR/first and OUT_DIR/second; the home page and bug tracker are given to
the build as a packager would set them in packaging/project.conf.
"""
import hashlib
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from package_tree import report, run


def build(source_dir, out_dir, environment, umask):
    started = time.monotonic()
    # The umask is set by a shell: preexec_fn is unsafe while another thread runs.
    run("sh", "-c", f'umask {umask:03o} && exec "$0" "$1"', f"{source_dir}/scripts/build-package.sh",
        str(out_dir), env=environment, timeout=1200)
    print(f"{out_dir.name}: built in {time.monotonic() - started:.0f} s")
    return {deb.name: deb.read_bytes() for deb in sorted(out_dir.glob("*.deb"))}


def members(deb_path):
    """Each file of a package with its mode, owner, time and digest, to say what differs."""
    control = run("dpkg-deb", "-I", str(deb_path), "control", "md5sums").stdout
    files = run("sh", "-c", 'dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time', "-",
                str(deb_path)).stdout
    return set(control.splitlines()) | set(files.splitlines())


def main():
    source_dir, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    homepage, bug_tracker = sys.argv[3:5]
    # As Debian builds it: no build options or flags of the caller's.
    base = {k: v for k, v in os.environ.items() if not k.startswith("DEB_")}
    base.update(MOSUAN_HOMEPAGE=homepage, MOSUAN_BUG_TRACKER=bug_tracker,
                MOSUAN_SCREENSHOTS_URL="")
    # Each build compiles on one core, so the two run side by side.
    with ThreadPoolExecutor(max_workers=2) as pool:
        first = pool.submit(build, source_dir, out_dir / "first", dict(base, TZ="UTC"), 0o022)
        second = pool.submit(build, source_dir, out_dir / "second",
                             dict(base, TZ="Asia/Shanghai"), 0o002)
        first, second = first.result(), second.result()

    failures = []
    if set(first) != set(second) or not first:
        failures.append(f"the builds made {sorted(first)} and {sorted(second)}")
    for name in sorted(set(first) & set(second)):
        digest = hashlib.sha256(first[name]).hexdigest()
        if first[name] == second[name]:
            print(f"{name}: identical, sha256 {digest}")
            continue
        failures.append(f"{name} differs between the two builds")
        a = members(out_dir / "first" / name)
        b = members(out_dir / "second" / name)
        for line in sorted(a ^ b):
            print(("first:  " if line in a else "second: ") + line)
    report(failures)


if __name__ == "__main__":
    main()
