#!/usr/bin/python3
"""Builds the Debian package from a built tree and checks what it holds and needs.

Usage: package_test.py BUILD_DIR APP_ID ICON_SIZES   (the program must already be built)
ICON_SIZES is the theme's icon sizes, comma-separated, as the build lists them.
The package goes to a temporary folder; the build tree is only read.
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# Each library the window links against, and the font its captions need.
REQUIRED_DEPENDS = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6",
                    "libjpeg62-turbo", "fonts-wqy-microhei")


def run(*command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)
    if result.returncode != 0:
        sys.exit(f"FAIL: {' '.join(command)} exited with {result.returncode}\n"
                 f"{result.stdout}{result.stderr}")
    return result.stdout


def main():
    build_dir = Path(sys.argv[1]).resolve()
    app_id = sys.argv[2]
    icon_sizes = [int(size) for size in sys.argv[3].split(",")]
    expected_files = {
        "/usr/bin/mosuan",
        "/usr/bin/mosuan-backtest",
        "/usr/share/man/man1/mosuan-backtest.1",
        f"/usr/share/applications/{app_id}.desktop",
        f"/usr/share/metainfo/{app_id}.metainfo.xml",
        "/usr/share/doc/mosuan/copyright",
    } | {f"/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in icon_sizes}

    failures = []
    out_dir = Path(tempfile.mkdtemp(prefix="mosuan-deb-"))
    try:
        run("cpack", "-G", "DEB", "-B", str(out_dir), "--config",
            str(build_dir / "CPackConfig.cmake"), cwd=build_dir)
        debs = sorted(out_dir.glob("*.deb"))
        if len(debs) != 1:
            sys.exit(f"FAIL: expected one .deb, found {[d.name for d in debs]}")
        deb = debs[0]
        print(f"package: {deb.name}")

        files = {}
        for line in run("dpkg-deb", "-c", str(deb)).splitlines():
            # -rwxr-xr-x root/root  12345 2026-01-01 00:00 ./usr/bin/mosuan
            mode, _owner, _size, _date, _time, path = line.split(None, 5)
            if mode.startswith("-"):
                files[path.removeprefix(".")] = mode
        print("files:\n  " + "\n  ".join(sorted(files)))
        if set(files) != expected_files:
            failures.append(f"unexpected files {sorted(set(files) - expected_files)}, "
                            f"missing {sorted(expected_files - set(files))}")
        for program in ("/usr/bin/mosuan", "/usr/bin/mosuan-backtest"):
            if files.get(program, "") != "-rwxr-xr-x":
                failures.append(f"{program} is not an executable for everyone")

        fields = {}
        for name in ("Package", "Version", "Section", "Maintainer", "Depends"):
            fields[name] = run("dpkg-deb", "-f", str(deb), name).strip()
            print(f"{name}: {fields[name]}")
        if fields["Package"] != "mosuan":
            failures.append(f"package name {fields['Package']!r}")
        depends = {re.split(r"[\s(]", item.strip())[0]
                   for group in fields["Depends"].split(",") for item in group.split("|")}
        for package in REQUIRED_DEPENDS:
            if package not in depends:
                failures.append(f"Depends lacks {package}")
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
