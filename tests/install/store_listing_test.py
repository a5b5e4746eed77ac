#!/usr/bin/python3
"""Checks the desktop entry and the AppStream metainfo that the Debian package installs: the
three validators pass them without a remark, the listing keeps to the stores' lengths, names the
configured home page and bug tracker and the committed screenshots, and AppStream gives the
Chinese name and summary in a Chinese session.

Usage: store_listing_test.py PACKAGE_DIR SOURCE_DIR APP_ID HOMEPAGE BUG_TRACKER
"""
import configparser
import os
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from package_tree import program_package, report, run, unpacked

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
MAX_NAME, MAX_SUMMARY = 20, 35
SCREENSHOTS = ("start.png", "result.png")
# AppStream's remarks that the listing keeps, each with the reason.
ACCEPTED = {
    # The ID also names the desktop entry, the icon and the app id the window gives Wayland
    # compositors; desktop applications' IDs commonly keep their capitals (org.gnome.Calculator).
    "cid-contains-uppercase-letter",
}
# What AppStream gives for each session language: the name and the summary.
LISTINGS = {
    "C.UTF-8": ("Mosuan Calculator", "Banker digits for three-digit draws"),
    "zh_CN.UTF-8": ("墨算金银胆", "三位数彩票的金银胆码计算器"),
    "zh_TW.UTF-8": ("墨算金銀膽", "三位數彩票的金銀膽碼計算器"),
}


def validators(desktop, metainfo):
    failures = []
    # Each succeeds on a hint, an info or a pedantic remark; any of those fails here.
    output = run("desktop-file-validate", str(desktop), check=False)
    if output.returncode != 0 or re.search(r": (error|warning|hint): ", output.stdout):
        failures.append(f"desktop-file-validate: {output.stdout}{output.stderr}")
    output = run("appstreamcli", "validate", "--pedantic", "--explain", "--no-net",
                 str(metainfo), check=False)
    print(output.stdout, end="")
    remarks = set(re.findall(r"(?m)^[EWIP]: [^ ]+ ([\w-]+)", output.stdout)) - ACCEPTED
    if output.returncode != 0 or remarks:
        failures.append(f"appstreamcli validate --pedantic remarks {sorted(remarks)}")
    output = run("appstream-util", "validate-relax", "--nonet", str(metainfo), check=False)
    print(output.stdout, end="")
    if output.returncode != 0:
        failures.append(f"appstream-util validate-relax failed: {output.stderr}")
    return failures


def listing(metainfo, source_dir, homepage, bug_tracker):
    failures = []
    component = ET.parse(metainfo).getroot()
    untranslated = {e.tag: e.text for e in component if XML_LANG not in e.attrib}
    if len(untranslated["name"]) > MAX_NAME:
        failures.append(f"the name {untranslated['name']!r} is longer than {MAX_NAME}")
    if len(untranslated["summary"]) > MAX_SUMMARY:
        failures.append(f"the summary {untranslated['summary']!r} is longer than {MAX_SUMMARY}")

    urls = {url.get("type"): url.text for url in component.iter("url")}
    if urls != {"homepage": homepage, "bugtracker": bug_tracker}:
        failures.append(f"the URLs are {urls}")
    images = [image.text for image in component.iter("image")]
    expected = [f"{homepage}/docs/screenshots/{name}" for name in SCREENSHOTS]
    if images != expected:
        failures.append(f"the screenshots are {images}, expected {expected}")
    for name in SCREENSHOTS:
        if not (source_dir / "docs/screenshots" / name).is_file():
            failures.append(f"docs/screenshots/{name} is listed but not in the repository")
    return failures


def traditional_entry(desktop):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    keys = entry["Desktop Entry"]
    failures = [f"{key} has no [zh_TW] counterpart" for key in keys
                if key.endswith("[zh_CN]") and key.replace("[zh_CN]", "[zh_TW]") not in keys]
    if keys.get("Name[zh_TW]") != LISTINGS["zh_TW.UTF-8"][0]:
        failures.append(f"Name[zh_TW] is {keys.get('Name[zh_TW]')!r}")
    return failures


# AppStream's own reader of a metainfo file, in the session's language: it picks each text by
# the locale it derives from the environment, as software centres built on it do.
READ_IN_SESSION = """
import sys, gi
gi.require_version("AppStream", "1.0")
from gi.repository import AppStream, Gio
metadata = AppStream.Metadata.new()
metadata.parse_file(Gio.File.new_for_path(sys.argv[1]), AppStream.FormatKind.XML)
component = metadata.get_component()
print(metadata.get_locale(), component.get_name(), component.get_summary(), sep="\\n")
"""


def sessions(metainfo):
    """What AppStream shows of the installed metainfo in each language's session."""
    failures = []
    for language, expected in LISTINGS.items():
        env = dict(os.environ, LANG=language, LANGUAGE="")
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        output = run("/usr/bin/python3", "-c", READ_IN_SESSION, str(metainfo), env=env,
                     check=False)
        print(f"{language}:\n{output.stdout}{output.stderr}", end="")
        shown = tuple(output.stdout.splitlines()[1:])
        if output.returncode != 0 or shown != expected:
            failures.append(f"in a {language} session AppStream gives {shown}, not {expected}")
    return failures


def main():
    package_dir, source_dir, app_id, homepage, bug_tracker = sys.argv[1:6]
    with unpacked(program_package(package_dir)) as root:
        desktop = root / f"usr/share/applications/{app_id}.desktop"
        metainfo = root / f"usr/share/metainfo/{app_id}.metainfo.xml"
        failures = validators(desktop, metainfo)
        failures += listing(metainfo, Path(source_dir), homepage, bug_tracker)
        failures += traditional_entry(desktop)
        failures += sessions(metainfo)
    report(failures)


if __name__ == "__main__":
    main()
