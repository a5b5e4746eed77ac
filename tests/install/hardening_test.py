#!/usr/bin/python3
"""Checks with readelf that every program the Debian package installs was built with Debian's
hardening: position-independent, full RELRO (read-only relocations, bound at start-up), the stack
protector and, where it calls C library functions that have fortified forms, those forms.

Usage: hardening_test.py PACKAGE_DIR
"""
import re
import sys

from package_tree import program_package, report, run, unpacked


def readelf(*options, path):
    return run("readelf", "-W", *options, str(path)).stdout


def fortifiable():
    """The C library functions that have a fortified __NAME_chk form, as the library exports."""
    libc = run("gcc", "-print-file-name=libc.so.6").stdout.strip()
    exported = readelf("--dyn-syms", path=libc)
    return set(re.findall(r"\b__(\w+)_chk@", exported)) - {"stack"}


def check(program, can_fortify):
    header = readelf("--file-header", path=program)
    segments = readelf("--program-headers", path=program)
    dynamic = readelf("--dynamic", path=program)
    symbols = readelf("--dyn-syms", path=program)
    flags = " ".join(re.findall(r"\((?:FLAGS|FLAGS_1)\)\s+(?:Flags:)?\s*(.*)", dynamic)).split()
    imported = set(re.findall(r"\bUND ([A-Za-z_][\w]*)", symbols))

    missing = []
    if not re.search(r"Type:\s+DYN\b", header) or "PIE" not in flags:
        missing.append("PIE")
    if "GNU_RELRO" not in segments:
        missing.append("RELRO")
    if "BIND_NOW" not in flags and "NOW" not in flags:
        missing.append("BIND_NOW")
    if "__stack_chk_fail" not in imported:
        missing.append("stack protector (__stack_chk_fail)")
    # As lintian judges it: plain forms alone mean the fortified ones were not built in. The
    # compiler keeps a plain form where it cannot know the size, so plain and fortified forms
    # together are fine.
    fortified = sorted(name for name in can_fortify if f"__{name}_chk" in imported)
    plain = sorted(name for name in can_fortify if name in imported)
    if plain and not fortified:
        missing.append(f"fortified functions (calls {', '.join(plain)} unfortified)")
    print(f"{program.name}: flags {flags}; fortified {fortified}; plain {plain}")
    return [f"{program.name} lacks {feature}" for feature in missing]


def main():
    failures = []
    with unpacked(program_package(sys.argv[1])) as root:
        programs = sorted((root / "usr/bin").iterdir())
        if not programs:
            failures.append("the package installs no program")
        can_fortify = fortifiable()
        for program in programs:
            failures += check(program, can_fortify)
    report(failures)


if __name__ == "__main__":
    main()
