#!/usr/bin/python3
"""mosuan-backtest run as a user runs it: tables in English and Chinese, JSON, charts, errors.

Usage: backtest_cli_test.py PROGRAM SAMPLE_HISTORY
"""

import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

PROGRAM = SAMPLE = None
KINDS = ["gold", "silver", "auxiliary", "gold_or_silver", "any"]
DIGITS = {"gold": 1, "silver": 1, "auxiliary": 2, "gold_or_silver": 2, "any": 4}


def run(*args, lang="C.UTF-8", stdin=None, timeout=60):
    env = dict(os.environ, LANG=lang, LC_ALL=lang, LANGUAGE="")
    env.pop("QT_QPA_PLATFORM", None)
    return subprocess.run([PROGRAM, *args], input=stdin, capture_output=True, env=env,
                          timeout=timeout)


class Reports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        done = run("--json", SAMPLE)
        assert done.returncode == 0, done.stderr
        cls.report = json.loads(done.stdout)

    def test_json_shape_and_arithmetic(self):
        r = self.report
        self.assertEqual(list(r), ["draws", "predictions", "kinds", "better_than_chance"])
        self.assertEqual(list(r["kinds"]), KINDS)
        self.assertEqual(r["predictions"], r["draws"] - 2)
        for name, k in r["kinds"].items():
            self.assertEqual(list(k), ["hits", "predictions", "rate", "chance", "expected", "z",
                                       "p", "longest_miss_run"])
            n = k["predictions"]
            self.assertEqual(n, r["predictions"])
            self.assertEqual(k["rate"], k["hits"] / n)
            self.assertAlmostEqual(k["chance"], 1 - (1 - DIGITS[name] / 10) ** 3, places=15)
            self.assertAlmostEqual(k["expected"], k["chance"] * n, places=9)
            sigma = (n * k["chance"] * (1 - k["chance"])) ** 0.5
            self.assertAlmostEqual(k["z"], (k["hits"] - k["expected"]) / sigma, places=9)
            self.assertTrue(0 <= k["p"] <= 1)
            self.assertTrue(0 <= k["longest_miss_run"] <= n)
        self.assertIsInstance(r["better_than_chance"], list)

    def table_rows(self, lang):
        done = run(SAMPLE, lang=lang)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        lines = done.stdout.decode("utf-8").splitlines()
        return lines, {line.split("  ")[0].strip(): line.split() for line in lines[3:8]}

    def check_numbers(self, rows, labels):
        for name, label in zip(KINDS, labels):
            k = self.report["kinds"][name]
            cells = rows[label][-8:]
            self.assertEqual(int(cells[0]), k["hits"])
            self.assertEqual(cells[1], "%.1f%%" % (100 * k["rate"]))
            self.assertEqual(cells[2], "%.1f%%" % (100 * k["chance"]))
            self.assertEqual(cells[3], "%.2f" % k["expected"])
            self.assertEqual(cells[4], "%.2f" % k["z"])
            self.assertEqual(cells[5], "%.4f" % k["p"])
            self.assertEqual(int(cells[7]), k["longest_miss_run"])

    def test_english_table(self):
        lines, rows = self.table_rows("C.UTF-8")
        self.assertEqual(lines[0], "%d draws, %d predictions: each made from two draws and "
                         "scored against the next." % (self.report["draws"],
                                                      self.report["predictions"]))
        self.assertEqual(lines[2].split(), ["kind", "hits", "rate", "chance", "expected", "z",
                                            "p", "Holm", "p", "longest", "miss", "run"])
        self.check_numbers(rows, ["gold", "silver", "auxiliary", "gold or silver", "any"])
        self.assertTrue(lines[-1].startswith("Verdict: "), lines[-1])

    def test_chinese_table_in_a_chinese_locale(self):
        lines, rows = self.table_rows("zh_CN.UTF-8")
        self.assertTrue(lines[0].startswith("%d 期开奖，" % self.report["draws"]), lines[0])
        self.assertEqual(lines[2].split()[:5], ["类别", "命中", "命中率", "随机机会", "期望命中"])
        self.check_numbers(rows, ["金胆", "银胆", "辅助胆码", "金胆或银胆", "任一胆码"])
        self.assertTrue(lines[-1].startswith("结论："), lines[-1])
        # Wide characters take two columns: the rows line up on screen.
        widths = {sum(2 if ord(ch) > 0x2E80 else 1 for ch in line) for line in lines[2:8]}
        self.assertEqual(len(widths), 1, lines[2:8])

    def test_newest_first_reads_the_reversed_history(self):
        with open(SAMPLE, encoding="utf-8") as f:
            lines = f.read().splitlines()
        reversed_history = "\n".join(lines[:2] + lines[:1:-1]) + "\n"
        with tempfile.NamedTemporaryFile("w", suffix=".csv") as f:
            f.write(reversed_history)
            f.flush()
            done = run("--json", "--newest-first", f.name)
        self.assertEqual(json.loads(done.stdout), self.report)

    def test_standard_input(self):
        with open(SAMPLE, "rb") as f:
            done = run("--json", "-", stdin=f.read())
        self.assertEqual(json.loads(done.stdout), self.report)


class Charts(unittest.TestCase):
    def test_svg_and_png_of_the_asked_size(self):
        with tempfile.TemporaryDirectory() as d:
            for name, size in (("chart.svg", None), ("chart.svg", "640x360"),
                               ("chart.png", None), ("chart.PNG", "1200x700")):
                path = os.path.join(d, name)
                args = ["--plot", path] + (["--size", size] if size else []) + [SAMPLE]
                done = run(*args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(b"Verdict", done.stdout)
                width, height = map(int, (size or "960x540").split("x"))
                with open(path, "rb") as f:
                    data = f.read()
                if name.endswith(".svg"):
                    root = ET.fromstring(data)
                    self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                    self.assertEqual((root.get("width"), root.get("height")),
                                     (str(width), str(height)))
                    self.assertEqual(root.get("viewBox"), "0 0 %d %d" % (width, height))
                    # Five rate lines of at most a few thousand points each.
                    lines = root.findall(".//{http://www.w3.org/2000/svg}polyline")
                    self.assertGreaterEqual(len(lines), 5)
                    for line in lines:
                        self.assertLessEqual(len(line.get("points").split()), 2100)
                else:
                    self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(struct.unpack(">II", data[16:24]), (width, height))


class Errors(unittest.TestCase):
    """Each stops with exit status 2, one line on standard error and nothing on standard output."""

    def assert_refused(self, done, message):
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode("utf-8", "replace").rstrip("\n"), message)

    def test_bad_inputs(self):
        with tempfile.TemporaryDirectory() as d:
            cases = [
                ("bad-line.csv", b"issue,draw\n1,123\n2,456\n3,78\n4,901\n",
                 '{}:4: no three-digit draw in "3,78"'),
                ("two-draws.csv", b"123\n456\n", "{}: 2 draws; a backtest needs at least three"),
                ("empty.csv", b"", "{}: 0 draws; a backtest needs at least three"),
            ]
            for name, content, message in cases:
                path = os.path.join(d, name)
                with open(path, "wb") as f:
                    f.write(content)
                self.assert_refused(run(path), message.format(path))
                self.assert_refused(run("--json", "--plot", os.path.join(d, "c.svg"), path),
                                    message.format(path))
                self.assertFalse(os.path.exists(os.path.join(d, "c.svg")))
            self.assert_refused(run(d), d + ": cannot read: Is a directory")
            missing = os.path.join(d, "missing.csv")
            self.assert_refused(run(missing), missing + ": cannot open: No such file or directory")
            self.assert_refused(run("--plot", os.path.join(d, "no", "c.svg"), SAMPLE),
                                os.path.join(d, "no", "c.svg") + ": cannot write: No such file or directory")

    def test_endless_and_binary_input_stops_quickly(self):
        self.assert_refused(run("/dev/zero", timeout=20),
                            '/dev/zero:1: line longer than 4096 bytes: "' + "\\x00" * 60 + '…"')
        done = run("/dev/urandom", timeout=20)
        self.assertEqual((done.returncode, done.stdout), (2, b""))
        self.assertRegex(done.stderr.decode("utf-8"),
                         r'^/dev/urandom:\d+: (no three-digit draw in|line longer than 4096 '
                         r'bytes:) ".*"\n$')

    def test_command_line_mistakes(self):
        for args, text in ((["--bogus", SAMPLE], "Unknown option 'bogus'."),
                           ([], "no history file given"),
                           ([SAMPLE, SAMPLE], "one history file at a time"),
                           (["--plot", "c.pdf", SAMPLE], "must end in .svg or .png"),
                           (["--plot", "c.png", "--size", "9x9", SAMPLE], "WIDTHxHEIGHT")):
            done = run(*args)
            self.assertEqual((done.returncode, done.stdout), (2, b""), args)
            self.assertIn(text, done.stderr.decode("utf-8"))

    def test_help_and_version(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        for option in ("--json", "--plot", "--newest-first", "--size", "--version"):
            self.assertIn(option, done.stdout.decode("utf-8"))
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertRegex(done.stdout.decode("utf-8"), r"^mosuan-backtest \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    PROGRAM, SAMPLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
