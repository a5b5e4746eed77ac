#!/usr/bin/python3
"""Checks that every program the Debian package installs has a manual page, and that each manual
page in the package renders without a warning, through man as lintian runs it and through groff
with all its warnings on.

Usage: man_pages_test.py PACKAGE_DIR
"""
import gzip
import os
import sys

from package_tree import program_package, report, run, unpacked

# As lintian runs man: UTF-8 output 80 columns wide, with groff's warnings on.
MAN_ENV = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")


def problems(page):
    """What man and groff say about a page beyond rendering it."""
    said = []
    result = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page),
                 check=False, env=MAN_ENV)
    if result.returncode != 0 or result.stderr:
        said.append(f"man: exit {result.returncode}: {result.stderr.strip()}")
    source = gzip.decompress(page.read_bytes()) if page.suffix == ".gz" else page.read_bytes()
    result = run("groff", "-ww", "-k", "-man", "-Tutf8", "-z", input=source.decode(),
                 check=False, env=MAN_ENV)
    if result.returncode != 0 or result.stderr:
        said.append(f"groff: exit {result.returncode}: {result.stderr.strip()}")
    return said


def main():
    failures = []
    with unpacked(program_package(sys.argv[1])) as root:
        man_dir = root / "usr/share/man"
        pages = sorted(man_dir.rglob("*.[0-9]*")) if man_dir.is_dir() else []
        for program in sorted((root / "usr/bin").iterdir()):
            if not (man_dir / "man1" / f"{program.name}.1.gz").is_file():
                failures.append(f"/usr/bin/{program.name} has no manual page in man1")
        for page in pages:
            said = problems(page)
            print(f"{page.relative_to(root)}: {'; '.join(said) or 'renders without warnings'}")
            failures += [f"{page.name}: {line}" for line in said]
    report(failures)


if __name__ == "__main__":
    main()
