#!/usr/bin/python3
"""Checks what the Debian package holds and needs.

Usage: package_test.py PACKAGE_DIR APP_ID VERSION MAINTAINER HOMEPAGE ICON_SIZES
PACKAGE_DIR holds the package that reproducible_test.py built with HOMEPAGE set; VERSION is the
project's version and MAINTAINER that of debian/control, which the package's must equal.
ICON_SIZES is the theme's icon sizes, comma-separated, as the build lists them.
"""
import re
import sys

from package_tree import program_package, report, run

# Each library the window links against, the faces its captions are pinned to and Qt's Chinese
# translations of its message box buttons.
REQUIRED_DEPENDS = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6",
                    "libjpeg62-turbo",
                    "fonts-dejavu-core", "fonts-wqy-microhei", "qt6-translations-l10n")


def package_names(field):
    return {re.split(r"[\s(]", item.strip())[0]
            for group in field.split(",") for item in group.split("|") if item.strip()}


def main():
    package_dir, app_id, version, maintainer, homepage = sys.argv[1:6]
    icon_sizes = [int(size) for size in sys.argv[6].split(",")]
    expected_files = {
        "/usr/bin/mosuan",
        "/usr/bin/mosuan-backtest",
        "/usr/share/man/man1/mosuan.1.gz",
        "/usr/share/man/man1/mosuan-backtest.1.gz",
        f"/usr/share/applications/{app_id}.desktop",
        f"/usr/share/metainfo/{app_id}.metainfo.xml",
        "/usr/share/doc/mosuan/copyright",
        "/usr/share/doc/mosuan/changelog.gz",
    } | {f"/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in icon_sizes}

    failures = []
    deb = program_package(package_dir)
    print(f"package: {deb.name}")

    files = {}
    for line in run("dpkg-deb", "-c", str(deb)).stdout.splitlines():
        # -rwxr-xr-x root/root  12345 2026-01-01 00:00 ./usr/bin/mosuan
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        if mode.startswith("-"):
            files[path.removeprefix(".")] = (mode, owner)
    print("files:\n  " + "\n  ".join(sorted(files)))
    if set(files) != expected_files:
        failures.append(f"unexpected files {sorted(set(files) - expected_files)}, "
                        f"missing {sorted(expected_files - set(files))}")
    for program in ("/usr/bin/mosuan", "/usr/bin/mosuan-backtest"):
        if files.get(program) != ("-rwxr-xr-x", "root/root"):
            failures.append(f"{program} is not an executable for everyone, owned by root")

    fields = {}
    for name in ("Package", "Version", "Section", "Maintainer", "Homepage", "Depends",
                 "Recommends"):
        fields[name] = run("dpkg-deb", "-f", str(deb), name).stdout.strip()
        print(f"{name}: {fields[name]}")
    expected_fields = {"Package": "mosuan", "Version": version, "Section": "math",
                       "Maintainer": maintainer, "Homepage": homepage}
    for name, value in expected_fields.items():
        if fields[name] != value:
            failures.append(f"{name} is {fields[name]!r}, expected {value!r}")
    depends = package_names(fields["Depends"])
    for package in REQUIRED_DEPENDS:
        if package not in depends:
            failures.append(f"Depends lacks {package}")
    if "qt6-wayland" not in package_names(fields["Recommends"]):
        failures.append("Recommends lacks qt6-wayland, Qt's Wayland platform plugin")
    report(failures)


if __name__ == "__main__":
    main()
