#!/usr/bin/python3
"""The Windows packages made from a Windows build tree: what the zip holds, that every linked
library's licence is in it, that two builds give the same bytes, and that the installer
installs, starts and uninstalls cleanly under Wine in a private prefix, silently and through
its dialogs (worked by DIALOG_DRIVER, tests/windows/dialog_driver.cpp).

usage: packages_test.py BUILD_DIR TOOLCHAIN_PREFIX SOURCE_DIR DIALOG_DRIVER [unittest options]
Needs an X display for the window (DISPLAY, else it starts its own Xvfb)."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile
from concurrent.futures import ThreadPoolExecutor

BUILD, PREFIX, SOURCE, DRIVER = (os.path.abspath(a) for a in sys.argv[1:5])
sys.path.insert(0, os.path.join(SOURCE, "packaging", "windows"))
import packages  # noqa: E402

MAKE = os.path.join(SOURCE, "packaging", "windows", "make-packages.sh")
TITLE = "墨算金银胆"
SETUP_TITLE = TITLE + " 安装"
UNINSTALL_TITLE = TITLE + " 卸载"
# The buttons of the running-copy box, by their IDs (their captions are Wine's, in its language).
RETRY, CANCEL = "#4", "#2"
# The installer's and uninstaller's exit statuses when they stop before changing anything.
EXIT_RUNNING = 3
EXIT_OLD_WINDOWS = 4
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mosuan"
# What the zip holds beside the licence texts, under its one top folder.
FIXED_FILES = {"mosuan.exe", "mosuan-backtest.exe", "README.txt", "RELINKING.txt", "LICENSE.txt",
               "sample-history.csv", "relinking/qtbase-config.summary",
               "relinking/build-info.txt", "licenses/LINKED.txt"}


def conf_value(name):
    with open(os.path.join(SOURCE, "packaging", "project.conf"), encoding="utf-8") as conf:
        values = re.findall(rf"^{name}=(.*)$", conf.read(), re.M)
    return values[-1] if values else ""


def make_packages(build, out):
    return subprocess.run(["nice", MAKE, build, PREFIX, out], capture_output=True, text=True)


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="mosuan-packages-")
        cls.outputs = []
        # The two builds side by side: each compresses on one core.
        with ThreadPoolExecutor(max_workers=2) as pool:
            runs = [pool.submit(make_packages, BUILD, os.path.join(cls.work, run))
                    for run in ("first", "second")]
            for made in (run.result() for run in runs):
                if made.returncode != 0:
                    raise AssertionError(f"make-packages.sh failed:\n{made.stderr}")
                cls.outputs.append(made.stdout.split())
        cls.zip, cls.setup, cls.source = cls.outputs[0]
        with zipfile.ZipFile(cls.zip) as archive:
            cls.names = archive.namelist()
            cls.top = cls.names[0].split("/")[0]
            cls.files = {n[len(cls.top) + 1:]: archive.read(n) for n in cls.names}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_names_and_version(self):
        version = packages.project_version(BUILD, SOURCE)
        self.assertEqual([os.path.basename(p) for p in self.outputs[0]],
                         [f"mosuan-{version}-windows-x64.zip", f"mosuan-{version}-setup-x64.exe",
                          f"mosuan-{version}-source.tar.xz"])
        self.assertEqual(self.top, f"mosuan-{version}")

    def test_zip_holds_exactly_the_listed_files(self):
        rows, components = packages.all_components(BUILD, PREFIX)
        named = packages.licence_files(components, rows, PREFIX, SOURCE)
        expected = FIXED_FILES | {f"licenses/{component}/{name}"
                                  for component, files in named.items() for name, _ in files}
        expected |= {n for n in self.files if n.startswith("licenses/common-licenses/")}
        self.assertTrue(all(n.startswith(self.top + "/") for n in self.names))
        self.assertEqual(len(self.names), len(set(self.names)))
        self.assertEqual(set(self.files), expected)
        for exe in packages.EXECUTABLES:
            with open(os.path.join(BUILD, exe), "rb") as f:
                self.assertEqual(self.files[os.path.basename(exe)], f.read(), exe)
        # Every entry carries the last commit's time (or SOURCE_DATE_EPOCH), not the time it
        # was packed.
        commit = int(os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
            ["git", "-C", SOURCE, "log", "-1", "--format=%ct"],
            capture_output=True, text=True, check=True).stdout)
        with zipfile.ZipFile(self.zip) as archive:
            times = {info.date_time for info in archive.infolist()}
        self.assertEqual(times, {time.gmtime(commit - commit % 2)[:6]})

    def test_every_linked_archive_has_its_licence(self):
        rows, components = packages.all_components(BUILD, PREFIX)
        mentions = packages.mentions_of(rows)
        archives = [p for paths in components.values() for p in paths if p.endswith(".a")]
        # Both kinds of input must have been read: the tool chain's and the prefix's archives.
        self.assertTrue(any("libstdc++" in a for a in archives), "the link maps were not read")
        self.assertIn("Qt", components)
        unpacked = os.path.join(self.work, "unpacked")
        with zipfile.ZipFile(self.zip) as archive:
            archive.extractall(unpacked)
        for component in components:
            folder = os.path.join(unpacked, self.top, "licenses", component)
            self.assertTrue(os.path.isdir(folder), f"no licences of {component}")
            self.assertEqual(packages.check_licence_folder(folder, mentions[component]), [])
        linked = self.files["licenses/LINKED.txt"].decode()
        for path in archives:
            self.assertIn(os.path.basename(path), linked)

    def test_every_licence_a_shipped_text_names_is_shipped(self):
        # Debian's copyright files name /usr/share/common-licenses/NAME for a full text, which
        # no Windows machine has: each such text is shipped, and only those.
        named = set()
        for name, data in self.files.items():
            if not name.startswith("licenses/common-licenses/"):
                named.update(m.decode() for m in packages.COMMON_LICENCE.findall(data))
        self.assertTrue(named, "no shipped text names a common licence: the scan reads nothing")
        shipped = {n[len("licenses/common-licenses/"):-len(".txt")] for n in self.files
                   if n.startswith("licenses/common-licenses/")}
        self.assertEqual(shipped, named)
        for name in named:
            with open(os.path.join(packages.COMMON_LICENCES, name), "rb") as f:
                self.assertEqual(self.files[f"licenses/common-licenses/{name}.txt"], f.read())

    def test_source_archive_holds_what_relinking_names(self):
        relinking = self.files["RELINKING.txt"].decode("utf-8-sig").replace("\r\n", "\n")
        self.assertIn(os.path.basename(self.source), relinking)
        listed = re.search(r"were built from\n\s*\(([^)]*)\)", relinking)
        self.assertIsNotNone(listed, relinking)
        debian = [p.split(" ") for p in listed.group(1).split(", ")]
        self.assertIn("qt6-base", [name for name, _ in debian])
        self.assertIn("libjpeg-turbo", [name for name, _ in debian])
        revision = re.search(r"revision\n\s*([0-9a-f]{40})", relinking)
        with tarfile.open(self.source, "r:xz") as archive:
            names = set(archive.getnames())
            commit = archive.pax_headers.get("comment")
            top = os.path.basename(self.source)[:-len(".tar.xz")]
            for name, version in debian:
                dsc = f"{top}/debian/{name}_{version.split(':')[-1]}.dsc"
                self.assertIn(dsc, names)
                text = archive.extractfile(dsc).read().decode()
                for listed_file in re.findall(r"^ [0-9a-f]{32} \d+ (\S+)$", text, re.M):
                    self.assertIn(f"{top}/debian/{listed_file}", names)
        tracked = subprocess.run(["git", "-C", SOURCE, "ls-files"], capture_output=True,
                                 text=True, check=True).stdout.split()
        self.assertLessEqual({f"{top}/mosuan/{n}" for n in tracked
                              if os.path.isfile(os.path.join(SOURCE, n))}, names)
        if revision:
            self.assertEqual(commit, revision.group(1))

    def test_setup_carries_the_programs_icon(self):
        self.assertCarriesTheProgramsIcon(self.setup)

    def assertCarriesTheProgramsIcon(self, exe):
        """NSIS's own icon is replaced by the program's, image for image: the icon Windows
        shows is ours, and no image of NSIS's is left (a slot it leaves unused is blank)."""
        with open(os.path.join(SOURCE, "window", "resources", "calculator.ico"), "rb") as f:
            ico = f.read()
        _, _, count = struct.unpack_from("<HHH", ico)
        images = set()
        for i in range(count):
            size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
            images.add(ico[offset:offset + size])
        shown, others = icon_images(exe)
        self.assertEqual(shown, images, exe)
        self.assertEqual({image.strip(b"\0") for image in others} - {b""}, set(), exe)

    def test_an_archive_without_licence_entry_stops_the_packaging(self):
        build = os.path.join(self.work, "unknown-library")
        for exe in packages.EXECUTABLES:
            os.makedirs(os.path.join(build, os.path.dirname(exe)), exist_ok=True)
            shutil.copy(os.path.join(BUILD, exe), os.path.join(build, exe))
            shutil.copy(os.path.join(BUILD, exe + ".map"), os.path.join(build, exe + ".map"))
        with open(os.path.join(build, "app/mosuan.exe.map"), encoding="utf-8",
                  errors="surrogateescape") as f:
            text = f.read()
        stray = "/usr/x86_64-w64-mingw32/../lib/libsomething-new.a"
        # A member of an unknown archive, in the list of members the linker pulled in.
        text = text.replace("\n\n", f"\n{stray}(new.o)\n{' ' * 30}x.o (symbol)\n\n", 1)
        with open(os.path.join(build, "app/mosuan.exe.map"), "w", encoding="utf-8",
                  errors="surrogateescape") as f:
            f.write(text)
        made = make_packages(build, os.path.join(build, "out"))
        self.assertNotEqual(made.returncode, 0)
        self.assertIn("libsomething-new.a", made.stderr)
        self.assertFalse(os.path.exists(os.path.join(build, "out")) and
                         os.listdir(os.path.join(build, "out")))

    def test_two_builds_give_the_same_bytes(self):
        for first, second in zip(*self.outputs):
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertTrue(a.read() == b.read(), f"{os.path.basename(first)} differs")

    def test_installer_under_wine(self):
        with Wine(self.work) as wine:
            wine.run(self.setup, "/S")
            installed = os.path.join(wine.unix_folder["LOCALAPPDATA"], "Programs", "mosuan")
            self.assertEqual(tree(installed), set(self.files) | {"uninstall.exe"})
            with open(os.path.join(installed, "mosuan.exe"), "rb") as f:
                self.assertEqual(f.read(), self.files["mosuan.exe"])
            self.assertCarriesTheProgramsIcon(os.path.join(installed, "uninstall.exe"))
            shortcut = os.path.join(wine.unix_folder["APPDATA"], "Microsoft", "Windows",
                                    "Start Menu", "Programs", TITLE + ".lnk")
            self.assertTrue(os.path.isfile(shortcut))
            # The desktop shortcut is offered unchecked, so a silent install makes none.
            desktop = os.path.join(wine.unix_folder["USERPROFILE"], "Desktop")
            self.assertEqual([n for n in os.listdir(desktop) if TITLE in n], [])

            values = wine.registry_values(UNINSTALL_KEY)
            windows_dir = wine.windows_folder["LOCALAPPDATA"] + r"\Programs\mosuan"
            self.assertEqual(values.get("DisplayName"), TITLE)
            self.assertEqual(values.get("DisplayVersion"), packages.project_version(BUILD, SOURCE))
            self.assertEqual(values.get("DisplayIcon"), windows_dir + r"\mosuan.exe,0")
            self.assertEqual(values.get("UninstallString"), f'"{windows_dir}\\uninstall.exe"')
            self.assertEqual(values.get("QuietUninstallString"),
                             f'"{windows_dir}\\uninstall.exe" /S')
            self.assertEqual(values.get("NoModify"), 1)
            self.assertEqual(values.get("NoRepair"), 1)
            size_kb = values.get("EstimatedSize", 0)
            self.assertAlmostEqual(size_kb, sum(map(len, self.files.values())) / 1024, delta=64)
            self.assertEqual(values.get("Publisher"), conf_value("MOSUAN_PUBLISHER"))
            for absent in ("URLInfoAbout", "HelpLink", "Contact"):
                self.assertNotIn(absent, values)

            def while_running():
                # Installing over it or uninstalling it while it runs: a silent run stops with
                # its own status and changes nothing, the uninstaller as the Apps entry starts it.
                before = contents(installed)
                self.assertEqual(wine.run(self.setup, "/S", wait=False).returncode, EXIT_RUNNING)
                uninstaller = os.path.join(installed, "uninstall.exe")
                self.assertEqual(wine.run(uninstaller, "/S", wait=False).returncode,
                                 EXIT_RUNNING)
                self.assertEqual(contents(installed), before)
                self.assertEqual(wine.registry_values(UNINSTALL_KEY), values)
                self.assertTrue(os.path.isfile(shortcut))

            self.assertTrue(wine.shows_window(os.path.join(installed, "mosuan.exe"), TITLE,
                                              while_shown=while_running),
                            f"no window titled {TITLE}")

            # The uninstaller returns when the uninstall is done and succeeded; only its own
            # file and the folder go a moment later, once it has ended.
            temp_before = tree(wine.unix_folder["TEMP"])
            uninstalled = wine.run(os.path.join(installed, "uninstall.exe"), "/S", wait=False)
            self.assertEqual(uninstalled.returncode, 0)
            self.assertIsNone(wine.registry_values(UNINSTALL_KEY))
            self.assertLessEqual(tree(installed), {"uninstall.exe"})
            self.assertFalse(os.path.exists(shortcut))
            wine.wait()
            self.assertFalse(os.path.exists(installed))
            # What it leaves: the one copy of the uninstaller it ran, in its own temporary folder.
            self.assertEqual(tree(wine.unix_folder["TEMP"]) - temp_before,
                             {"mosuan-uninstall/uninstall.exe"})

            self.through_the_dialogs(wine, installed, shortcut)
            self.assertEqual(tree(wine.unix_folder["TEMP"]) - temp_before,
                             {"mosuan-uninstall/uninstall.exe"})

            # Windows before 10 1809 (Wine told to be Windows 7): refused, nothing installed.
            wine.set_windows_version("win7")
            self.assertEqual(wine.run(self.setup, "/S").returncode, EXIT_OLD_WINDOWS)
            self.assertFalse(os.path.exists(installed))
            self.assertIsNone(wine.registry_values(UNINSTALL_KEY))

    def through_the_dialogs(self, wine, installed, shortcut):
        """Installing and uninstalling as a user does, each while the calculator runs: the box
        asks to close it, and once it is closed Retry goes on to a complete install (through
        the licence page) and a complete uninstall; Cancel changes nothing."""
        # A calculator of its own folder (the build's) runs while the installer starts.
        program = wine.start(os.path.join(BUILD, "app", "mosuan.exe"))
        wine.drive("wait", TITLE, "")
        setup = wine.start(self.setup)
        box = wine.drive("wait", SETUP_TITLE, "正在运行")
        self.assertIn("请先关闭计算器窗口和回测命令", box)
        self.assertFalse(os.path.exists(installed))
        wine.drive("close", TITLE)
        self.assertEqual(program.wait(timeout=60), 0)

        wine.drive("press", SETUP_TITLE, RETRY)
        licence = wine.drive("press", SETUP_TITLE, "下一步(N) >",
                             "wait", SETUP_TITLE, "我接受(I)")
        # In Chinese, Qt under the LGPL-3 and where its source is, then our own licence.
        lines = licence.splitlines()
        chinese = lambda line: re.search(r"[\u4e00-\u9fff]", line)
        self.assertTrue([l for l in lines if "Qt" in l and "LGPL-3" in l and chinese(l)], licence)
        self.assertTrue([l for l in lines if os.path.basename(self.source) in l and chinese(l)],
                        licence)
        self.assertIn("Permission is hereby granted", licence)
        wine.drive("press", SETUP_TITLE, "我接受(I)", "press", SETUP_TITLE, "下一步(N) >",
                   "press", SETUP_TITLE, "安装(I)", "wait", SETUP_TITLE, "完成(F)",
                   # Unticked, so that the calculator does not start when the installer ends.
                   "press", SETUP_TITLE, "运行 " + TITLE + "(R)",
                   "press", SETUP_TITLE, "完成(F)")
        self.assertEqual(setup.wait(timeout=60), 0)
        wine.wait()
        self.assertEqual(tree(installed), set(self.files) | {"uninstall.exe"})
        self.assertTrue(os.path.isfile(shortcut))

        program = wine.start(os.path.join(installed, "mosuan.exe"))
        wine.drive("wait", TITLE, "")
        before = contents(installed)
        values = wine.registry_values(UNINSTALL_KEY)
        uninstaller = wine.start(os.path.join(installed, "uninstall.exe"))
        wine.drive("wait", UNINSTALL_TITLE, "正在运行", "press", UNINSTALL_TITLE, CANCEL)
        self.assertEqual(uninstaller.wait(timeout=60), EXIT_RUNNING)
        self.assertEqual(contents(installed), before)
        self.assertEqual(wine.registry_values(UNINSTALL_KEY), values)

        uninstaller = wine.start(os.path.join(installed, "uninstall.exe"))
        wine.drive("wait", UNINSTALL_TITLE, "正在运行", "close", TITLE)
        self.assertEqual(program.wait(timeout=60), 0)
        wine.drive("press", UNINSTALL_TITLE, RETRY, "press", UNINSTALL_TITLE, "卸载(U)",
                   "wait", UNINSTALL_TITLE, "关闭(L)", "press", UNINSTALL_TITLE, "关闭(L)")
        self.assertEqual(uninstaller.wait(timeout=60), 0)
        wine.wait()
        self.assertFalse(os.path.exists(installed))
        self.assertFalse(os.path.exists(shortcut))
        self.assertIsNone(wine.registry_values(UNINSTALL_KEY))


def icon_images(exe):
    """The images of an executable's icon group, and its other icon images."""
    import pefile
    pe = pefile.PE(exe)
    data = lambda language: pe.get_data(language.data.struct.OffsetToData,
                                        language.data.struct.Size)
    resources = {entry.id: {named.id: data(named.directory.entries[0])
                            for named in entry.directory.entries}
                 for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries}
    icons = resources.get(pefile.RESOURCE_TYPE["RT_ICON"], {})
    groups = resources.get(pefile.RESOURCE_TYPE["RT_GROUP_ICON"], {})
    ids = set()
    for group in groups.values():
        _, _, count = struct.unpack_from("<HHH", group)
        ids.update(struct.unpack_from("<H", group, 6 + 14 * i + 12)[0] for i in range(count))
    return ({icons[i] for i in ids}, [image for i, image in icons.items() if i not in ids])


def tree(root):
    """The files under root, relative to it (none where there is no root)."""
    return {os.path.relpath(os.path.join(d, n), root).replace(os.sep, "/")
            for d, _, names in os.walk(root) for n in names}


def contents(root):
    result = {}
    for name in tree(root):
        with open(os.path.join(root, name), "rb") as f:
            result[name] = f.read()
    return result


class Wine:
    """A private Wine prefix (and an Xvfb unless DISPLAY is set), for one test."""

    def __init__(self, work):
        self.env = dict(os.environ, WINEPREFIX=os.path.join(work, "wine"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
        self.xvfb = None

    def __enter__(self):
        if not self.env.get("DISPLAY"):
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"], stdout=subprocess.PIPE)
            self.env["DISPLAY"] = ":" + self.xvfb.stdout.readline().decode().strip()
        self.run("wineboot", "--init")
        # What the program asks for; a new prefix may say it is an older Windows.
        self.set_windows_version("win10")
        self.read_folders()
        return self

    def set_windows_version(self, version):
        self.run("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def run(self, *command, wait=True):
        """Runs a Windows program and, with `wait`, waits until every process of the prefix
        has ended."""
        result = subprocess.run(["nice", "wine", *command], env=self.env, capture_output=True,
                                timeout=300)
        if wait:
            self.wait()
        return result

    def wait(self):
        """Until every process of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)

    def start(self, *command):
        """Starts a Windows program without waiting; its wait() gives its exit status."""
        return subprocess.Popen(["wine", *command], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def drive(self, *steps):
        """Runs the dialog driver's steps; what its wait steps read. (Into a file: a Wine
        server this starts would hold a pipe open for as long as the prefix runs.)"""
        with tempfile.TemporaryFile() as out:
            done = subprocess.run(["wine", DRIVER, *steps], env=self.env, stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=300)
            out.seek(0)
            output = out.read().decode("utf-8", "replace")
        if done.returncode != 0:
            raise AssertionError(f"dialog_driver {' '.join(steps)}:\n{output}")
        return output

    def read_folders(self):
        """The user's folders, Windows and Unix paths, read with one start of Wine each."""
        names = ("LOCALAPPDATA", "APPDATA", "USERPROFILE", "TEMP")
        echo = subprocess.run(["wine", "cmd", "/c", "echo " + "^|".join(f"%{n}%" for n in names)],
                              env=self.env, capture_output=True, timeout=120)
        windows = echo.stdout.decode("utf-8", "replace").strip().split("|")
        unix = subprocess.run(["winepath", "-u", *windows], env=self.env, capture_output=True,
                              text=True, timeout=120).stdout.splitlines()
        self.windows_folder = dict(zip(names, windows))
        self.unix_folder = dict(zip(names, unix))

    def registry_values(self, key):
        """{name: data} of a key's values, or None where there is no such key. Exported to a
        file (UTF-16, so the names are exact) rather than read from `reg query`'s output."""
        exported = os.path.join(self.env["WINEPREFIX"], "key.reg")
        if os.path.exists(exported):
            os.remove(exported)
        export = subprocess.run(["wine", "reg", "export", key, self.windows_path(exported), "/y"],
                                env=self.env, capture_output=True, timeout=120)
        if export.returncode != 0 or not os.path.exists(exported):
            return None
        with open(exported, encoding="utf-16") as f:
            lines = f.read().splitlines()
        values = {}
        for line in lines:
            found = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if not found:
                continue
            name, data = found.groups()
            if data.startswith('"'):
                data = re.sub(r'\\(.)', r'\1', data[1:-1])
            elif data.startswith("dword:"):
                data = int(data[len("dword:"):], 16)
            values[name] = data
        return values

    @staticmethod
    def windows_path(unix_path):
        return "Z:" + unix_path.replace("/", "\\")  # a new prefix maps Z: to /

    def shows_window(self, exe, title, seconds=90, while_shown=None):
        """Starts exe and waits for a top-level X window of that title, calls while_shown (if
        given) while it is there, and ends the program."""
        from Xlib import X, display as xdisplay
        program = subprocess.Popen(["wine", exe], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        screen = xdisplay.Display(self.env["DISPLAY"])
        net_wm_name = screen.intern_atom("_NET_WM_NAME")
        utf8 = screen.intern_atom("UTF8_STRING")

        def names(window):
            found = []
            try:
                prop = window.get_full_property(net_wm_name, utf8)
                if prop:
                    found.append(prop.value.decode("utf-8", "replace"))
                name = window.get_wm_name()
                if name:
                    found.append(name if isinstance(name, str) else name.decode("utf-8", "replace"))
            except Exception:  # a window that went away meanwhile
                pass
            return found

        def windows(window):
            yield window
            for child in window.query_tree().children:
                yield from windows(child)

        try:
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                if program.poll() is not None:
                    return False
                for window in windows(screen.screen().root):
                    if title in names(window):
                        attributes = window.get_attributes()
                        if attributes.map_state == X.IsViewable:
                            if while_shown is not None:
                                while_shown()
                            return True
                time.sleep(0.5)
            return False
        finally:
            screen.close()
            subprocess.run(["wineserver", "-k"], env=self.env)
            program.wait(timeout=60)
            subprocess.run(["wineserver", "-w"], env=self.env)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:])
