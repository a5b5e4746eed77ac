#!/usr/bin/python3
"""The Windows packages' contents: what the link maps say was linked, the licences that covers,
the staged folder both packages are made from, its deterministic zip and the installer's file
lists. make-packages.sh drives it; tests/windows/packages_test.py checks with the same table."""

import glob
import os
import re
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "licenses.tsv")
EXECUTABLES = ("app/mosuan.exe", "backtest/mosuan-backtest.exe")


class PackagingError(Exception):
    pass


def load_table(build, prefix, path=TABLE):
    """Rows of (compiled pattern or None for bundled parts, component, mentions, licence files)."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) not in (3, 4):
                raise PackagingError(f"{path}:{number}: expected 3 or 4 tab-separated fields")
            pattern, component, mentions = fields[:3]
            files = fields[3].split() if len(fields) == 4 else []
            if pattern == "bundled":
                compiled = None
            else:
                pattern = pattern.replace("{build}", re.escape(os.path.normpath(build)))
                pattern = pattern.replace("{prefix}", re.escape(os.path.normpath(prefix)))
                compiled = re.compile(pattern)
            rows.append((compiled, component, mentions, files))
    return rows


def linked_inputs(map_path, build):
    """The archives and object files a GNU ld link map says were linked, as normalised absolute
    paths (relative ones are relative to the build tree, where the link ran)."""
    archives, objects = set(), set()
    in_members = False
    with open(map_path, encoding="utf-8", errors="surrogateescape") as link_map:
        for line in link_map:
            if line.startswith("Archive member included"):
                in_members = True
                continue
            if in_members and re.match(r"^(Discarded input sections|Memory Configuration)", line):
                in_members = False
            member = re.match(r"^(\S+\.a)\(", line) if in_members else None
            if member:
                archives.add(member.group(1))
            loaded = re.match(r"^LOAD (\S+\.(?:o|obj))$", line.rstrip("\n"))
            if loaded:
                objects.add(loaded.group(1))
    absolute = lambda p: os.path.normpath(p if os.path.isabs(p) else os.path.join(build, p))
    return sorted({absolute(p) for p in archives | objects})


def components_of(paths, rows):
    """{component: [linked paths]}; fails naming every path no row covers."""
    found, unknown = {}, []
    for path in paths:
        row = next((r for r in rows if r[0] is not None and r[0].fullmatch(path)), None)
        if row is None:
            unknown.append(path)
        else:
            found.setdefault(row[1], []).append(path)
    if unknown:
        raise PackagingError(
            "linked without an entry in packaging/windows/licenses.tsv (add its licence first):\n  "
            + "\n  ".join(unknown))
    for row in rows:
        if row[0] is None:
            found.setdefault(row[1], [])
    return found


def resolve(alternatives, prefix, source):
    """The first of `alternatives` (paths separated by |) that exists."""
    for choice in alternatives.split("|"):
        if choice.startswith("sources:"):
            matches = sorted(glob.glob(os.path.join(prefix, "sources", choice[len("sources:"):])))
            if len(matches) > 1:
                raise PackagingError(f"{choice} names {len(matches)} files: {matches}")
            if matches:
                return matches[0]
        elif choice.startswith("tree:"):
            candidate = os.path.join(source, choice[len("tree:"):])
            if os.path.isfile(candidate):
                return candidate
        elif os.path.isfile(choice):
            return choice
    raise PackagingError(f"no licence file found for {alternatives}")


def licence_files(components, rows, prefix, source):
    """{component: [(name under licenses/component/, source file)]} for the given components."""
    result = {}
    for _, component, _, files in rows:
        if component not in components:
            continue
        for alternatives in files:
            path = resolve(alternatives, prefix, source)
            result.setdefault(component, []).append(path)
    named = {}
    for component, paths in result.items():
        base = [os.path.basename(p) for p in paths]
        # A LICENSE of a library inside a bigger source, or one of several of a component's
        # files of one name, is told apart by its folder's name (md4c-LICENSE.md).
        sources = os.path.join(prefix, "sources")
        deep = lambda p: (os.path.commonpath([p, sources]) == sources
                          and os.path.relpath(p, sources).count(os.sep) > 2)
        named[component] = [
            (os.path.basename(p) if base.count(os.path.basename(p)) == 1 and not deep(p) else
             os.path.basename(os.path.dirname(p)) + "-" + os.path.basename(p), p)
            for p in paths]
    missing = sorted(set(components) - set(named))
    if missing:
        raise PackagingError(f"no licence files listed for {', '.join(missing)}")
    return named


def mentions_of(rows):
    return {component: mentions for _, component, mentions, _ in rows}


def check_licence_folder(folder, mentions):
    """Problems with one component's licence folder: empty files, or no file naming it."""
    problems = []
    texts = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if not data.strip():
            problems.append(f"{folder}/{name} is empty")
        texts.append(data.decode("utf-8", "replace").lower())
    if not any(mentions.lower() in text for text in texts):
        problems.append(f"no file in {folder} mentions {mentions!r}")
    return problems


def all_components(build, prefix):
    """The components of both executables' links, checked against the table."""
    rows = load_table(build, prefix)
    paths = set()
    for exe in EXECUTABLES:
        paths.update(linked_inputs(os.path.join(build, exe + ".map"), build))
    return rows, components_of(sorted(paths), rows)


def project_version(build, source):
    """The version CMake configured the build with, else the one the top CMakeLists.txt sets."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("CMAKE_PROJECT_VERSION:STATIC="):
                    return line.split("=", 1)[1].strip()
    except FileNotFoundError:
        pass
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as lists:
        found = re.search(r"project\(mosuan\s+VERSION\s+([0-9.]+)", lists.read())
    if not found:
        raise PackagingError("no project version in CMakeCache.txt or CMakeLists.txt")
    return found.group(1)


def write_zip(stage, top, out, epoch):
    """A zip of the staged folder under the folder name top: sorted names, the same time on
    every entry, fixed permissions, nothing of the machine that made it."""
    # Zip times are local DOS times with 2 s resolution, years 1980..2107.
    import time
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    entries = []
    for dirpath, dirnames, filenames in os.walk(stage):
        dirnames.sort()
        for name in filenames:
            full = os.path.join(dirpath, name)
            entries.append((os.path.relpath(full, stage).replace(os.sep, "/"), full))
    entries.sort()
    with zipfile.ZipFile(out, "w") as archive:
        for name, full in entries:
            info = zipfile.ZipInfo(f"{top}/{name}", date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            with open(full, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


def nsis_lists(stage, install_list, uninstall_list):
    """The installer's File commands and the uninstaller's matching Delete/RMDir commands, so
    that the uninstaller removes exactly the files the installer wrote."""
    dirs, files = [], []
    for dirpath, dirnames, filenames in os.walk(stage):
        dirnames.sort()
        rel = os.path.relpath(dirpath, stage)
        if rel != ".":
            dirs.append(rel)
        files.extend(os.path.normpath(os.path.join(rel, n)) for n in sorted(filenames))
    win = lambda p: p.replace("/", "\\")
    with open(install_list, "w", encoding="utf-8") as out:
        current = None
        for path in files:
            folder = os.path.dirname(path)
            if folder != current:
                out.write(f'SetOutPath "$INSTDIR{chr(92) + win(folder) if folder else ""}"\n')
                current = folder
            out.write(f'File "/oname={os.path.basename(path)}" "{os.path.join(stage, path)}"\n')
        out.write('SetOutPath "$INSTDIR"\n')
    with open(uninstall_list, "w", encoding="utf-8") as out:
        for path in files:
            out.write(f'Delete "$INSTDIR\\{win(path)}"\n')
        for folder in sorted(dirs, key=lambda d: d.count("/"), reverse=True):
            out.write(f'RMDir "$INSTDIR\\{win(folder)}"\n')
    return files


# Where Debian's copyright files point for the full text of a common licence.
COMMON_LICENCE = re.compile(rb"/usr/share/common-licenses/([A-Za-z][A-Za-z0-9+-]*(?:\.[0-9]+)?)")
COMMON_LICENCES = "/usr/share/common-licenses"


def common_licences_named(licenses_dir):
    """The names of the common licences the texts under licenses_dir refer to."""
    names = set()
    for dirpath, _, filenames in os.walk(licenses_dir):
        if os.path.basename(dirpath) == "common-licenses":
            continue
        for name in filenames:
            with open(os.path.join(dirpath, name), "rb") as f:
                names.update(m.decode() for m in COMMON_LICENCE.findall(f.read()))
    return names


def stage_common_licences(licenses_dir):
    """Every common licence a shipped text refers to, as licenses/common-licenses/NAME.txt, so
    that no reference points at a file only a Debian system has."""
    folder = os.path.join(licenses_dir, "common-licenses")
    for name in sorted(common_licences_named(licenses_dir)):
        path = os.path.join(COMMON_LICENCES, name)
        if not os.path.isfile(path):
            raise PackagingError(f"a licence text refers to {path}, which this machine lacks")
        os.makedirs(folder, exist_ok=True)
        with open(path, "rb") as src, open(os.path.join(folder, name + ".txt"), "wb") as dst:
            dst.write(src.read())


def stage_licences(build, prefix, source, licenses_dir):
    rows, components = all_components(build, prefix)
    named = licence_files(components, rows, prefix, source)
    for component, files in sorted(named.items()):
        folder = os.path.join(licenses_dir, component)
        os.makedirs(folder, exist_ok=True)
        for name, path in files:
            with open(path, "rb") as src, open(os.path.join(folder, name), "wb") as dst:
                dst.write(src.read())
        problems = check_licence_folder(folder, mentions_of(rows)[component])
        if problems:
            raise PackagingError("\n".join(problems))
    stage_common_licences(licenses_dir)
    linked = os.path.join(licenses_dir, "LINKED.txt")
    with open(linked, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("What each licence folder covers: the libraries and objects linked into\n"
                  "mosuan.exe and mosuan-backtest.exe, read from the linker's maps, and the parts\n"
                  "carried inside mosuan.exe.\n")
        for component, paths in sorted(components.items()):
            out.write(f"\n{component}:\n")
            shown = sorted({os.path.basename(p) for p in paths}) or ["(carried inside mosuan.exe)"]
            out.writelines(f"  {p}\n" for p in shown)
        out.write("\nA licence text that names /usr/share/common-licenses/<name> (where a Debian\n"
                  "system keeps it) refers to common-licenses\\<name>.txt here.\n")


def main(argv):
    try:
        command = argv[1]
        if command == "version":
            print(project_version(argv[2], argv[3]))
        elif command == "licenses":
            stage_licences(*argv[2:6])
        elif command == "zip":
            write_zip(argv[2], argv[3], argv[4], int(argv[5]))
        elif command == "nsis-lists":
            nsis_lists(*argv[2:5])
        else:
            raise PackagingError(f"unknown command {command}")
    except PackagingError as error:
        print(f"make-packages: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
