#!/usr/bin/python3
"""mosuan-backtest.exe under Wine against the Linux build's mosuan-backtest, run alike.

Usage: backtest_windows_test.py WINE_RUN WINDOWS_EXE LINUX_PROGRAM SAMPLE_HISTORY svg|no-svg
Both read the same files by the same relative names, in English and in Chinese: the tables, the
JSON reports and the error messages are the same bytes once the Windows line endings are read as
line feeds, and so are the exit statuses. A history whose name is Chinese opens, and charts are
written. The Chinese --help is Chinese throughout, and offers .svg only where the build has Qt SVG
(svg).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "backtest"))
import xlsx_fixture  # noqa: E402

WINE_RUN = WINDOWS = LINUX = SAMPLE = None
SVG_BUILT_IN = True
LANGUAGES = ("en_US.UTF-8", "zh_CN.UTF-8")


def run(command, args, cwd, lang):
    env = dict(os.environ, LANG=lang, LC_ALL=lang, LANGUAGE="")
    env.pop("QT_QPA_PLATFORM", None)
    # Output into files: a Wine program whose standard output and error are both pipes takes over
    # a second longer to run.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run([*command, *args], cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=err, env=env, timeout=120)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()


def on_windows(args, cwd, lang="en_US.UTF-8"):
    code, out, err = run([WINE_RUN, WINDOWS], args, cwd, lang)
    return code, out.replace(b"\r\n", b"\n"), err.replace(b"\r\n", b"\n")


def on_linux(args, cwd, lang="en_US.UTF-8"):
    return run([LINUX], args, cwd, lang)


class SameAsLinux(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        shutil.copy(SAMPLE, os.path.join(self.folder, "sample.csv"))
        # The sample under a Chinese name, which the ANSI code pages of Windows can't all spell.
        shutil.copy(SAMPLE, os.path.join(self.folder, "历史.csv"))
        cases = {
            "bad-line.csv": b"issue,draw\n1,123\n2,456\n3,78\n4,901\n",
            "trial.csv": b"2024001,2024-01-01,123,456\n",
            "two-draws.csv": b"123\n456\n",
            "full-width.csv": "１２３\n456\n789\n".encode(),
            "缺号.csv": "期号,开奖号码\n2024001,123\n2024002,45\n".encode(),
        }
        # A long history, so that the statistics work on counts in the tens of thousands.
        state, draws = 20261215, []
        for _ in range(30000):
            state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
            draws.append(f"{(state >> 33) % 1000:03d}\n")
        cases["long.csv"] = "".join(draws).encode()
        # The sample in each encoding the reader takes, decoded on Windows by its own code page
        # 54936 and on Linux by iconv; a file of no encoding is refused. The same rows as a
        # workbook of two sheets, read by the same zip, zlib and XML code on both, with its
        # leading zeros dropped in one, and cut short.
        with open(SAMPLE, encoding="utf-8") as f:
            rows = [line.split(",") for line in f.read().splitlines()[2:]]
        chinese = "福彩3D\r\n期号,开奖日期,百位,十位,个位,试机号\r\n" + "".join(
            "%s,%s,%s,%s,%s,%03d\r\n" % (issue, date, *draw, i % 1000)
            for i, (issue, date, draw) in enumerate(rows)) + "合计,%d期\r\n" % len(rows)
        cases["gbk.csv"] = chinese.encode("gb18030")
        cases["utf16le.txt"] = b"\xff\xfe" + chinese.replace(",", "\t").encode("utf-16-le")
        cases["utf16be.txt"] = b"\xfe\xff" + chinese.replace(",", "\t").encode("utf-16-be")
        cases["gbk-broken.csv"] = chinese.encode("gb18030") + b"\x81\x20\r\n"
        cases["workbook.xlsx"] = b"PK\x03\x04\x14\x00\x06\x00" + bytes(40)
        sheet = [["福彩3D"], ["期号", "开奖日期", "开奖号码", "试机号"]] + [
            [("n", issue), ("inline", date), draw, ("formula", "%03d" % (i % 1000))]
            for i, (issue, date, draw) in enumerate(rows)] + [None, ["合计", "%d期" % len(rows)]]
        dropped = [row[:2] + [("n", str(int(row[2])))] + row[3:] if row and len(row) == 4 and
                   isinstance(row[2], str) and row[2].isdigit() else row for row in sheet]
        book = xlsx_fixture.workbook([("说明", [["本表说明"]]), ("开奖", sheet), ("丢零", dropped)])
        cases["历史.xlsx"] = book
        cases["cut.xlsx"] = book[:len(book) // 2]
        cases["not-text.csv"] = "期号\n".encode() + b"\xff\xfe\xfd\n"
        for name, content in cases.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(content)

    def assert_same(self, args, lang, status):
        windows = on_windows(args, self.folder, lang)
        linux = on_linux(args, self.folder, lang)
        self.assertEqual(linux[0], status, linux[2])
        self.assertEqual(windows, linux)

    def test_reports(self):
        for lang in LANGUAGES:
            for args in (["sample.csv"], ["--json", "sample.csv"], ["历史.csv"],
                         ["--json", "历史.csv"], ["--by-year", "sample.csv"],
                         ["--json", "--shuffle", "300", "--seed", "7", "--by-year", "历史.csv"],
                         ["--json", "long.csv"], ["gbk.csv"], ["--json", "gbk.csv"],
                         ["--json", "utf16le.txt"], ["utf16be.txt"],
                         ["--sheet", "开奖", "历史.xlsx"], ["--json", "--sheet", "2", "历史.xlsx"],
                         ["--json", "--sheet", "2", "--column", "开奖号码", "历史.xlsx"]):
                with self.subTest(lang=lang, args=args):
                    self.assert_same(args, lang, 0)

    def test_refusals(self):
        for lang in LANGUAGES:
            for args in (["bad-line.csv"], ["trial.csv"], ["--json", "two-draws.csv"],
                         ["full-width.csv"], ["缺号.csv"], ["gbk-broken.csv"],
                         ["workbook.xlsx"], ["not-text.csv"], ["历史.xlsx"],
                         ["--sheet", "丢零", "历史.xlsx"], ["--sheet", "9", "历史.xlsx"],
                         ["cut.xlsx"],
                         ["--oldest-first", "--newest-first", "sample.csv"]):
                with self.subTest(lang=lang, args=args):
                    self.assert_same(args, lang, 2)

    def test_unreadable_names(self):
        # A missing file and a folder: the reason in our own words, in each language, the same
        # bytes on both.
        os.mkdir(os.path.join(self.folder, "目录"))
        for lang in LANGUAGES:
            for name in ("missing.csv", "目录", "--bogus"):
                with self.subTest(lang=lang, name=name):
                    self.assert_same([name], lang, 2)

    def test_chinese_help(self):
        # Qt's words of the parser in Chinese too, only what this build can do offered, and the
        # README beside the program named where Linux names its manual page.
        code, out, err = on_windows(["--help"], self.folder, "zh_CN.UTF-8")
        self.assertEqual((code, err), (0, b""))
        text = out.decode("utf-8")
        for phrase in ("用法：", "选项：", "参数：", "README.txt"):
            self.assertIn(phrase, text)
        for phrase in ("Usage:", "Options:", "Arguments:", "Displays", "--help-all", "man "):
            self.assertNotIn(phrase, text)
        linux = on_linux(["--help"], self.folder, "zh_CN.UTF-8")[1].decode("utf-8")
        self.assertEqual(".svg" in text, ".svg" in linux and SVG_BUILT_IN)

    def test_chart_of_a_chinese_named_history(self):
        code, out, err = on_windows(["--plot", "图表.png", "--size", "640x360", "历史.csv"],
                                    self.folder)
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(out, on_linux(["历史.csv"], self.folder)[1])
        with open(os.path.join(self.folder, "图表.png"), "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((int.from_bytes(header[16:20], "big"),
                          int.from_bytes(header[20:24], "big")), (640, 360))


if __name__ == "__main__":
    WINE_RUN, WINDOWS, LINUX, SAMPLE, svg = sys.argv[1:6]
    SVG_BUILT_IN = svg == "svg"
    del sys.argv[1:6]
    unittest.main()
