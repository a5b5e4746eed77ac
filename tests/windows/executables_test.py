#!/usr/bin/python3
"""What the two Windows executables carry and need, read from their files.

Usage: executables_test.py MOSUAN_EXE BACKTEST_EXE VERSION ICON_FILE
Both are 64-bit, import nothing but Windows' own libraries, and carry a version resource and a
manifest (Windows 10 and 11, per-monitor DPI awareness, UTF-8 code page). mosuan.exe is a window
program whose MAINICON holds every size of the window's icon file; mosuan-backtest.exe is a
console program.
"""
import struct
import sys
import unittest
import xml.etree.ElementTree as ET

import pefile

WINDOW = BACKTEST = VERSION = ICON = None
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
# Libraries that are part of every Windows 10 and 11 installation.
WINDOWS_LIBRARIES = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d3d9.dll", "d3d11.dll", "dwmapi.dll",
    "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "netapi32.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "mpr.dll", "crypt32.dll", "bcrypt.dll", "shcore.dll", "d2d1.dll",
    "winspool.drv", "dxgi.dll",
    # API sets, which Windows 8 and later resolve to their own libraries
    "api-ms-win-core-synch-l1-2-0.dll", "api-ms-win-core-winrt-l1-1-0.dll",
    "api-ms-win-core-winrt-string-l1-1-0.dll",
}
MANIFEST_NS = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
    "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings",
}


def resources(pe, kind):
    """{name or id: [data of each language]} of one resource type."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            key = str(named.name) if named.name is not None else named.id
            found[key] = [pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                          for language in named.directory.entries]
    return found


def icon_sizes(directory, entry_size):
    """The sizes an icon directory lists: 16 bytes an entry in an ICO file, 14 in a resource."""
    _, _, count = struct.unpack_from("<HHH", directory)
    sizes = set()
    for i in range(count):
        width, height = struct.unpack_from("<BB", directory, 6 + entry_size * i)
        sizes.add((width or 256, height or 256))
    return sizes


class Executables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = {name: pefile.PE(path) for name, path in (("window", WINDOW),
                                                           ("backtest", BACKTEST))}

    def test_64_bit_with_the_right_subsystem(self):
        for name, subsystem in (("window", pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]),
                                ("backtest", pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"])):
            with self.subTest(name):
                pe = self.pe[name]
                self.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
                self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, subsystem)
                # No link time: the same sources give the same bytes.
                self.assertEqual(pe.FILE_HEADER.TimeDateStamp, 0)

    def test_imports_only_windows_libraries(self):
        for name, pe in self.pe.items():
            with self.subTest(name):
                imported = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
                self.assertIn("kernel32.dll", imported)
                self.assertEqual(imported - WINDOWS_LIBRARIES, set(),
                                 "libraries a Windows machine does not have")

    def test_version_resource(self):
        for name, file_name in (("window", "mosuan.exe"), ("backtest", "mosuan-backtest.exe")):
            with self.subTest(name):
                pe = self.pe[name]
                strings = {}
                for info in pe.FileInfo[0]:
                    if info.Key == b"StringFileInfo":
                        for table in info.StringTable:
                            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
                self.assertEqual(strings["ProductName"], "墨算金银胆")
                self.assertIn("墨算金银胆", strings["FileDescription"])
                self.assertEqual(strings["FileVersion"], VERSION)
                self.assertEqual(strings["ProductVersion"], VERSION)
                self.assertEqual(strings["OriginalFilename"], file_name)
                fixed = pe.VS_FIXEDFILEINFO[0]
                major, minor, patch = (int(part) for part in VERSION.split("."))
                self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                                 (major << 16 | minor, patch << 16))

    def test_manifest(self):
        for name, pe in self.pe.items():
            with self.subTest(name):
                manifests = resources(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
                self.assertEqual(list(manifests), [1], "one manifest, the process's own")
                root = ET.fromstring(manifests[1][0])
                supported = [os.get("Id") for os in root.iterfind(
                    "compat:compatibility/compat:application/compat:supportedOS", MANIFEST_NS)]
                self.assertIn(WINDOWS_10_AND_11, supported)
                settings = root.find("asm3:application/asm3:windowsSettings", MANIFEST_NS)
                self.assertEqual(settings.findtext("ws2016:dpiAwareness", namespaces=MANIFEST_NS),
                                 "PerMonitorV2")
                self.assertEqual(settings.findtext("ws2019:activeCodePage", namespaces=MANIFEST_NS),
                                 "UTF-8")
                level = root.find(".//asm3:requestedExecutionLevel", MANIFEST_NS)
                self.assertEqual(level.get("level"), "asInvoker")

    def test_window_icon_has_every_size(self):
        groups = resources(self.pe["window"], pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
        self.assertIn("MAINICON", groups)
        with open(ICON, "rb") as f:
            expected = icon_sizes(f.read(), 16)
        self.assertGreaterEqual(len(expected), 5)
        self.assertEqual(icon_sizes(groups["MAINICON"][0], 14), expected)
        self.assertEqual(resources(self.pe["backtest"], pefile.RESOURCE_TYPE["RT_GROUP_ICON"]), {})


if __name__ == "__main__":
    WINDOW, BACKTEST, VERSION, ICON = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
