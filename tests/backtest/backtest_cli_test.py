#!/usr/bin/python3
"""mosuan-backtest run as a user runs it: tables in English and Chinese, JSON, charts, errors.

Usage: backtest_cli_test.py PROGRAM SAMPLE_HISTORY
"""

import datetime
import json
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xlsx_fixture  # noqa: E402

PROGRAM = SAMPLE = None
KINDS = ["gold", "silver", "auxiliary", "gold_or_silver", "any"]
DIGITS = {"gold": 1, "silver": 1, "auxiliary": 2, "gold_or_silver": 2, "any": 4}


def run(*args, lang="C.UTF-8", stdin=None, timeout=60):
    env = dict(os.environ, LANG=lang, LC_ALL=lang, LANGUAGE="")
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("XDG_RUNTIME_DIR", None)  # as under a plain ssh login or in a container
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
        self.assertEqual(list(r), ["draws", "predictions", "kinds", "better_than_chance",
                                   "worse_than_chance", "file", "column", "order", "order_from",
                                   "encoding", "skipped_lines", "repeats", "missing_issues",
                                   "verdict"])
        # A thousand draws would find an edge of 5 points less than 80 % of the time.
        self.assertEqual(r["verdict"]["outcome"], "too_short_to_tell")
        self.assertEqual(r["column"], {"columns": [3], "name": "draw", "chosen_by": "header"})
        self.assertEqual((r["order"], r["order_from"]), ("oldest_first", "issue"))
        self.assertEqual(r["verdict"]["false_verdict_bound"], 0.0025)
        self.assertEqual(list(r["kinds"]), KINDS)
        self.assertEqual(r["predictions"], r["draws"] - 2)
        for name, k in r["kinds"].items():
            self.assertEqual(list(k), ["hits", "predictions", "rate", "chance", "expected", "z",
                                       "p", "longest_miss_run", "rate_interval", "log10_p",
                                       "holm_p", "log10_holm_p", "miss_run_reference",
                                       "earlier_half", "later_half", "power"])
            power = k["power"]
            self.assertEqual((power["edge"], power["power"]), (0.05, 0.8))
            self.assertTrue(0 < power["power_at_edge"] < 0.8)
            self.assertTrue(0.05 < power["detectable_edge"] < 0.1)
            self.assertTrue(k["p"] <= k["holm_p"] <= 1)
            self.assertAlmostEqual(10 ** k["log10_p"], k["p"], places=12)
            self.assertTrue(k["rate_interval"]["low"] < k["rate"] < k["rate_interval"]["high"])
            self.assertEqual(k["earlier_half"]["predictions"] + k["later_half"]["predictions"],
                             k["predictions"])
            self.assertEqual(k["earlier_half"]["hits"] + k["later_half"]["hits"], k["hits"])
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
        halves = lines.index("", 12) + 1  # the second table, after its explanation
        return (lines, {line.split("  ")[0].strip(): line.split() for line in lines[4:9]},
                {line.split("  ")[0].strip(): line.split() for line in lines[halves + 1:halves + 6]})

    # Holm p and the longest miss runs of the sample worked out by hand: its smallest p,
    # 0.3585, times five is already above 1, so every Holm cell is 1; gold's longest run of
    # misses is 20 (a count that never restarted after a hit would give 719).
    HOLM = ["1.0000"] * 5
    LONGEST = [20, 16, 8, 10, 6]

    def check_numbers(self, rows, halves, labels):
        for i, (name, label) in enumerate(zip(KINDS, labels)):
            k = self.report["kinds"][name]
            cells = rows[label][-8:]
            self.assertEqual(int(cells[0]), k["hits"])
            self.assertEqual(cells[1], "%.1f%%" % (100 * k["rate"]))
            self.assertEqual(cells[2], "%.1f–%.1f%%" % (100 * k["rate_interval"]["low"],
                                                        100 * k["rate_interval"]["high"]))
            self.assertEqual(cells[3], "%.1f%%" % (100 * k["chance"]))
            self.assertEqual(cells[4], "%.2f" % k["expected"])
            self.assertEqual(cells[5], "%.2f" % k["z"])
            self.assertEqual(cells[6], "%.4f" % k["p"])
            self.assertEqual(cells[7], self.HOLM[i])
            cells = halves[label][-8:]
            self.assertEqual(cells[0], "%.1f%%" % (100 * k["earlier_half"]["rate"]))
            # The edge found 80 % of the time, in points, rounded up.
            self.assertEqual(float(cells[6]),
                             math.ceil(1000 * k["power"]["detectable_edge"] - 1e-9) / 10)
            self.assertEqual(cells[2], "%.1f%%" % (100 * k["later_half"]["rate"]))
            self.assertEqual(int(cells[4]), self.LONGEST[i])
            self.assertEqual(int(cells[4]), k["longest_miss_run"])
            reference = k["miss_run_reference"]
            self.assertEqual(cells[5], "%d–%d" % (reference["low"], reference["high"]))

    def test_english_table(self):
        lines, rows, halves = self.table_rows("C.UTF-8")
        self.assertEqual(lines[0], "%d draws, %d predictions: each made from two draws and "
                         "scored against the next." % (self.report["draws"],
                                                      self.report["predictions"]))
        self.assertEqual(lines[1], 'Read: the draw from column 3 "draw", as the header names '
                         "it; oldest draw first, as the issue numbers run.")
        self.assertEqual(lines[3].split(), ["kind", "hits", "rate", "95", "%", "interval",
                                            "chance", "expected", "z", "p", "Holm", "p"])
        self.check_numbers(rows, halves, ["gold", "silver", "auxiliary", "gold or silver", "any"])
        self.assertTrue(lines[-1].startswith(
            "Verdict: no kind did better than chance, but this history is too short to tell. "),
            lines[-1])
        self.assertIn("An edge of 5 points is found less than 80 % of the time (gold ", lines[-1])
        self.assertNotIn("what chance looks like", lines[-1])

    def test_chinese_table_in_a_chinese_locale(self):
        lines, rows, halves = self.table_rows("zh_CN.UTF-8")
        self.assertTrue(lines[0].startswith("%d 期开奖，" % self.report["draws"]), lines[0])
        self.assertTrue(lines[1].startswith("读取：开奖号码取自第 3"), lines[1])
        self.assertEqual(lines[3].split()[:3], ["类别", "命中", "命中率"])
        self.check_numbers(rows, halves, ["金胆", "银胆", "辅助胆码", "金胆或银胆", "任一胆码"])
        self.assertTrue(lines[-1].startswith("结论：没有一类预测比随机开奖更准，但这份历史太短"),
                        lines[-1])
        self.assertNotIn("公平的开奖每 400 份历史中至少有 399 份得出这一结论", lines[-1])
        self.assertIn("单凭一份历史无法证明一条规则有效", lines[-1])
        # Wide characters take two columns: the rows line up on screen.
        widths = {sum(2 if ord(ch) > 0x2E80 else 1 for ch in line) for line in lines[3:9]}
        self.assertEqual(len(widths), 1, lines[3:9])

    def test_newest_first_reads_the_reversed_history(self):
        with open(SAMPLE, encoding="utf-8") as f:
            lines = f.read().splitlines()
        reversed_history = "\n".join(lines[:2] + lines[:1:-1]) + "\n"
        with tempfile.NamedTemporaryFile("w", suffix=".csv") as f:
            f.write(reversed_history)
            f.flush()
            # Told, and found from the issue numbers alone: the same numbers.
            for args, source in ((["--newest-first"], "option"), ([], "issue")):
                done = run("--json", *args, f.name)
                self.assertEqual(done.returncode, 0, done.stderr)
                report = json.loads(done.stdout)
                self.assertEqual(report["kinds"], self.report["kinds"])
                self.assertEqual((report["order"], report["order_from"]),
                                 ("newest_first", source))
                table = run(*args, f.name).stdout.decode("utf-8").splitlines()
                self.assertIn("newest draw first", table[1])

    def test_export_with_a_trial_number_column(self):
        with open(SAMPLE, encoding="utf-8") as f:
            rows = [line.split(",") for line in f.read().splitlines()[2:]]
        text = "期号,开奖日期,开奖号码,试机号\n" + "".join(
            "%s,%s,%s,%03d\n" % (issue, date, draw, (7 * i) % 1000)
            for i, (issue, date, draw) in enumerate(rows))
        with tempfile.NamedTemporaryFile("w", suffix=".csv", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            report = json.loads(run("--json", f.name).stdout)
            self.assertEqual(report["kinds"], self.report["kinds"])
            self.assertEqual(report["column"],
                             {"columns": [3], "name": "开奖号码", "chosen_by": "header"})
            # Asked for the trial number by name, it scores that instead.
            trial = json.loads(run("--json", "--column", "试机号", f.name).stdout)
            self.assertEqual(trial["column"]["chosen_by"], "option")
            self.assertNotEqual(trial["kinds"], self.report["kinds"])

    def test_by_year_and_shuffle(self):
        done = run("--json", "--by-year", "--shuffle", "20", "--seed", "5", SAMPLE)
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        self.assertEqual([y["year"] for y in report["by_year"]], [2021, 2022, 2023])
        self.assertEqual(sum(y["predictions"] for y in report["by_year"]),
                         self.report["predictions"])
        for name in KINDS:
            self.assertEqual(sum(y["kinds"][name]["hits"] for y in report["by_year"]),
                             self.report["kinds"][name]["hits"])
        self.assertEqual((report["shuffle"]["shuffles"], report["shuffle"]["seed"]), (20, 5))
        again = json.loads(run("--json", "--shuffle", "20", "--seed", "5", SAMPLE).stdout)
        self.assertEqual(again["shuffle"], report["shuffle"])
        table = run("--by-year", "--shuffle", "20", SAMPLE).stdout.decode("utf-8")
        self.assertIn("Hit rates by year", table)
        self.assertIn("Permutation test: 20 shuffles", table)
        # Each year's rate with its interval.
        year = next(line for line in table.splitlines() if line.startswith("2022 "))
        gold = next(y for y in report["by_year"] if y["year"] == 2022)["kinds"]["gold"]
        self.assertIn("%.1f%% (%.1f–%.1f%%)" % (100 * gold["rate"], 100 * gold["rate_low"],
                                                 100 * gold["rate_high"]), year)

    def shares(self, *args):
        done = run("--json", "--shuffle", "200", *args, SAMPLE)
        self.assertEqual(done.returncode, 0, done.stderr)
        shuffle = json.loads(done.stdout)["shuffle"]
        return [shuffle["kinds"][name]["at_least_as_extreme"] for name in KINDS], shuffle["seed"]

    def test_seed_chooses_the_shuffles(self):
        one, seed = self.shares("--seed", "1")
        self.assertEqual(seed, 1)
        self.assertEqual(self.shares()[0], one)  # 1 is the default
        two, seed = self.shares("--seed", "2")
        self.assertEqual(seed, 2)
        self.assertNotEqual(one, two)
        self.assertEqual(one, self.SEED_ONE)

    # Seed 1's 200 shuffles of the sample, as every build gives them.
    SEED_ONE = [105, 158, 155, 72, 180]

    def test_standard_input(self):
        with open(SAMPLE, "rb") as f:
            done = run("--json", "-", stdin=f.read())
        self.assertEqual(json.loads(done.stdout), dict(self.report, file="(standard input)"))


class Verdicts(unittest.TestCase):
    def report(self, lines, *args, lang="C.UTF-8"):
        with tempfile.NamedTemporaryFile("w", suffix=".csv", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
            f.flush()
            done = run(*args, f.name, lang=lang)
            self.assertEqual(done.returncode, 0, done.stderr)
            return done.stdout.decode("utf-8")

    def test_a_long_fair_history_looks_like_chance(self):
        generator = random.Random(3)
        table = self.report(["%03d" % generator.randrange(1000) for _ in range(6000)])
        verdict = table.splitlines()[-1]
        self.assertTrue(verdict.startswith("Verdict: no kind did better than chance. "), verdict)
        self.assertIn("it is what chance looks like", verdict)
        self.assertIn("The smallest real edge over chance this history finds 80 % of the time: "
                      "gold: +", verdict)

    # The same draws one after the other: no prediction from two equal draws hits the third.
    REPEATED = ["%03d" % (111 * (i // 2 % 10)) for i in range(900)]

    def test_far_fewer_hits_than_chance_is_a_fault_of_the_file(self):
        table = self.report(self.REPEATED)
        verdict = table.splitlines()[-1]
        self.assertTrue(verdict.startswith("Verdict: this history does not look like a true "
                                           "record of the draws: "), verdict)
        for cause in ("not in the order of the draws", "repeated or missing",
                      "not the winning number"):
            self.assertIn(cause, verdict)
        self.assertNotIn("what chance looks like", verdict)
        chinese = self.report(self.REPEATED, lang="zh_CN.UTF-8").splitlines()[-1]
        self.assertTrue(chinese.startswith("结论：这份历史不像真实的开奖记录"), chinese)

    def test_whole_history_holm_without_a_verdict_says_why(self):
        # Repeated draws in the earlier half only: far from chance over the whole history, but
        # not in the later half, so no verdict; one sentence says why.
        generator = random.Random(5)
        lines = self.REPEATED[:450] + ["%03d" % generator.randrange(1000) for _ in range(450)]
        report = json.loads(self.report(lines, "--json"))
        self.assertLess(report["kinds"]["gold"]["holm_p"], 0.05)
        self.assertEqual(report["worse_than_chance"], [])
        verdict = self.report(lines).splitlines()[-1]
        self.assertTrue(verdict.startswith("Verdict: no kind did better than chance"), verdict)
        self.assertIn("Over the whole history gold (Holm p = ", verdict)
        self.assertIn("but not in the earlier half and again in the later half alone", verdict)

    def test_one_prediction(self):
        table = self.report(["123", "456", "789"], "--shuffle", "10")
        lines = table.splitlines()
        self.assertEqual(lines[0], "3 draws, 1 prediction: made from two draws and scored "
                         "against the next.")
        self.assertIn("One prediction does not split into halves", table)
        self.assertNotIn("1 to 0", table)
        self.assertIn("this history is too short to tell", lines[-1])
        # Where no shuffle came as far from chance as the history, the share is below 1 in 11.
        shares = self.report(["%03d" % (111 * (i % 10)) for i in range(60)], "--shuffle", "10")
        self.assertIn("< 1/11", shares)


SAVE_AS = ('save the file as "CSV UTF-8" (in Excel: File, Save As, "CSV UTF-8 (Comma '
           'delimited)")')


class ExportShapes(unittest.TestCase):
    """The sample history in each shape and encoding a user's export comes in: the same numbers,
    or the exact refusal. Every output, in English and in Chinese, is valid UTF-8."""

    @classmethod
    def setUpClass(cls):
        cls.report = json.loads(run("--json", SAMPLE).stdout)
        with open(SAMPLE, encoding="utf-8") as f:
            cls.rows = [line.split(",") for line in f.read().splitlines()[2:]]

    def text(self, header, row, newest_first=False, separator=","):
        rows = self.rows[::-1] if newest_first else self.rows
        return "".join(separator.join(fields) + "\r\n"
                       for fields in [header] + [row(i, *r) for i, r in enumerate(rows)])

    def shapes(self):
        digits = lambda draw: list(draw)
        gbk_digits = self.text(["期号", "开奖日期", "百位", "十位", "个位", "试机号"],
                               lambda i, issue, date, draw: [issue, date, *digits(draw),
                                                             "%03d" % (7 * i % 1000)], True)
        gbk_draw = self.text(["期号", "开奖日期", "开奖号码", "试机号"],
                             lambda i, issue, date, draw: [issue, date, draw,
                                                           "%03d" % (7 * i % 1000)])
        tabs = self.text(["期号", "开奖号码"], lambda i, issue, date, draw: [issue, draw], True,
                         "\t")
        row_numbers = self.text(["序号", "期号", "开奖号码"],
                                lambda i, issue, date, draw: [str(i + 1), issue, draw], True)
        repeated = self.text(["期号", "开奖号码"], lambda i, issue, date, draw: [issue, draw])
        lines = repeated.split("\r\n")
        repeated = "\r\n".join(lines[:5] + lines[4:])
        headerless = "".join("%s %s %s\n" % (issue, " ".join(draw), " ".join("%03d" % i))
                             for i, (issue, date, draw) in enumerate(self.rows))
        same = {"encoding": "UTF-8", "order": "oldest_first", "order_from": "issue"}
        book = self.workbooks()
        damaged = "{}: a damaged Excel workbook (.xlsx), or a zip archive that is none; open it " \
                  "in Excel and save it again"
        # name, bytes, options, what the JSON says (the sample's numbers) or the refusal
        return [
            ("first-sheet.xlsx", book["first"], [], dict(same, sheet="开奖")),
            ("sheet-by-name.xlsx", book["second"], ["--sheet", "开奖"], dict(same, sheet="开奖")),
            ("sheet-by-number.xlsx", book["second"], ["--sheet", "2"], dict(same, sheet="开奖")),
            ("sheet-by-name-any-case.xlsx", book["english"], ["--sheet", "DRAWS"],
             dict(same, sheet="Draws")),
            ("inline-and-formula-text.xlsx", book["inline"], [],
             dict(same, order="newest_first", sheet="Sheet1")),
            ("numeric-digit-columns-and-trial.xlsx", book["digits"], [],
             dict(same, sheet="Sheet1",
                  column={"columns": [2, 3, 4], "name": "百位 十位 个位", "chosen_by": "header"})),
            ("date-serials-newest-first.xlsx", book["dates"], [],
             dict(same, order="newest_first", order_from="date", sheet="Sheet1")),
            # The years tell the dates were read right, not only their order.
            ("date-serials-from-1904-and-truths.xlsx", book["dates1904"], ["--by-year"],
             dict(same, order="newest_first", order_from="date", sheet="Sheet1",
                  by_year=json.loads(run("--json", "--by-year", SAMPLE).stdout)["by_year"])),
            ("number-format-000.xlsx", book["zeros"], [], dict(same, sheet="Sheet1")),
            ("title-gap-and-footer.xlsx", book["footer"], [],
             dict(same, sheet="Sheet1", skipped_lines={"count": 2, "first": [
                 {"line": 1, "text": '"福彩3D开奖历史,"'},
                 {"line": len(self.rows) + 5, "text": '"合计,%d期"' % len(self.rows)}]})),
            ("dropped-zeros.xlsx", book["dropped"], [],
             "{}:开奖!B%d: the draw is the number %s: Excel dropped its leading zeros (007 is "
             "stored as 7); to keep them, give the column the custom number format 000 (Format "
             "Cells, Number, Custom), or format the column as text before entering the draws"
             % book["dropped_at"]),
            ("bad-row.xlsx", book["bad"], [],
             '{}:开奖:5: no three-digit draw in column 2 (开奖号码): "%s,12a"' % self.rows[3][0]),
            ("no-such-sheet.xlsx", book["second"], ["--sheet", "3"],
             '{}: no sheet "3"; the sheets are 1 (说明), 2 (开奖)'),
            ("sheet-of-text.csv", self.text(["期号", "开奖号码"],
                                            lambda i, issue, date, draw: [issue, draw]).encode(),
             ["--sheet", "1"], "{}: --sheet names a sheet of a workbook, but this file is text"),
            ("cut-short.xlsx", book["first"][:len(book["first"]) // 2], [], damaged),
            ("checksum-wrong.xlsx", book["flipped"], [], damaged.replace("{}", "{}:开奖")),
            ("bomb.xlsx", xlsx_fixture.bomb(), [],
             "{}: a part of this workbook unpacks to more than 256 MiB, far more than any draw "
             "history needs; it is refused unread"),
            ("bomb-that-lies.xlsx", xlsx_fixture.bomb(declared=1000), [], damaged),
            ("gbk-digit-columns-and-trial", gbk_digits.encode("gb18030"), [],
             dict(same, encoding="GB18030", order="newest_first",
                  column={"columns": [3, 4, 5], "name": "百位 十位 个位", "chosen_by": "header"})),
            ("gbk-draw-column-by-number", gbk_draw.encode("gb18030"), ["--column", "3"],
             dict(same, encoding="GB18030",
                  column={"columns": [3], "name": "开奖号码", "chosen_by": "option"})),
            ("gbk-draw-column-by-name", gbk_draw.encode("gb18030"), ["--column", "开奖号码"],
             dict(same, encoding="GB18030",
                  column={"columns": [3], "name": "开奖号码", "chosen_by": "option"})),
            ("gbk-digit-columns-by-names", gbk_digits.encode("gb18030"),
             ["--column", "百位,十位,个位"],
             dict(same, encoding="GB18030", order="newest_first",
                  column={"columns": [3, 4, 5], "name": "百位 十位 个位", "chosen_by": "option"})),
            ("utf16le-tabs", b"\xff\xfe" + tabs.encode("utf-16-le"), [],
             dict(same, encoding="UTF-16LE", order="newest_first")),
            ("utf16be-tabs", b"\xfe\xff" + tabs.encode("utf-16-be"), [],
             dict(same, encoding="UTF-16BE", order="newest_first")),
            ("utf8-bom-tabs", b"\xef\xbb\xbf" + tabs.encode(), [],
             dict(same, order="newest_first")),
            ("row-number-then-issue", row_numbers.encode(), [],
             dict(same, order="newest_first")),
            ("repeated-line", repeated.encode(), [],
             dict(same, repeats={"count": 1, "first": [
                 {"issue": self.rows[3][0], "line": 6, "first_line": 5}]})),
            ("title-and-footer-gbk",
             ("福彩3D开奖历史\r\n" + gbk_draw + "\r\n合计,%d期\r\n数据来源：示例\r\n"
              % len(self.rows)).encode("gb18030"), [],
             dict(same, encoding="GB18030", skipped_lines={"count": 3, "first": [
                 {"line": 1, "text": '"福彩3D开奖历史"'},
                 {"line": len(self.rows) + 4, "text": '"合计,%d期"' % len(self.rows)},
                 {"line": len(self.rows) + 5, "text": '"数据来源：示例"'}]})),
            ("headerless-draw-and-trial-digits", headerless.encode(), [],
             "{}:1: more than three one-digit fields could hold the draw: columns 2, 3, 4, 5, "
             "6, 7; name its three with --column N,N,N"),
            ("headerless-digits-by-option", headerless.encode(), ["--column", "2,3,4"],
             dict(same, column={"columns": [2, 3, 4], "name": "", "chosen_by": "option"})),
            ("zip-not-a-workbook.xlsx",
             b"PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00[Content_Types].xml", [], damaged),
            ("xls", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504), [],
             "{}: an Excel 97-2003 workbook (.xls), which is not read; open it in Excel and save "
             'it as an Excel workbook (.xlsx), which is (File, Save As, "Excel Workbook")'),
            ("not-text", "期号,开奖号码\n".encode() + b"\xff\xff\n", [],
             "{}:1: not text in any encoding tried (UTF-8, UTF-16 with a byte-order mark, "
             "GB18030/GBK); " + SAVE_AS),
        ]

    def workbooks(self):
        """The sample as the workbooks users keep it in."""
        x = xlsx_fixture
        header = ["期号", "开奖日期", "开奖号码"]

        def serial(date, since=datetime.date(1899, 12, 30)):
            y, m, d = map(int, date.split("-"))
            return (datetime.date(y, m, d) - since).days

        shared = [header] + [[("n", issue), ("date", serial(date)), draw]
                             for issue, date, draw in self.rows]
        notes = [["本表说明"], ["开奖号码在第二张表"]]
        two = [["期号", "开奖号码"]] + [[("n", issue), draw] for issue, date, draw in self.rows]
        bad = [row[:] for row in two]
        bad[4][1] = "12a"
        dropped = [["期号", "开奖号码"]] + [[("n", issue), ("n", str(int(draw)))]
                                          for issue, date, draw in self.rows]
        short = next(i for i, (_, _, draw) in enumerate(self.rows) if int(draw) < 100)
        first = x.workbook([("开奖", two), ("说明", notes)])
        # One bit of the first sheet's packed bytes turned: its checksum no longer holds.
        flipped = bytearray(first)
        at = flipped.index(b"xl/worksheets/sheet1.xml") + len(b"xl/worksheets/sheet1.xml") + 40
        flipped[at] ^= 0x01
        return {
            "first": first,
            "second": x.workbook([("说明", notes), ("开奖", two)]),
            "english": x.workbook([("Notes", notes), ("Draws", two)]),
            "inline": x.workbook([("Sheet1", [header] + [
                [("inline", issue), ("inline", date),
                 ("formula", draw) if i % 2 else ("inline", draw)]
                for i, (issue, date, draw) in enumerate(self.rows)][::-1])]),
            "digits": x.workbook([("Sheet1", [["期号", "百位", "十位", "个位", "试机号"]] + [
                [("n", issue), *[("n", d) for d in draw], "%03d" % (7 * i % 1000)]
                for i, (issue, date, draw) in enumerate(self.rows)])]),
            "dates": x.workbook([("Sheet1", [["开奖日期", "开奖号码"]] + [
                [("date", serial(date)), draw] for issue, date, draw in self.rows][::-1])]),
            # Truth values (Excel shows TRUE, FALSE) are no digits of the draw.
            "dates1904": x.workbook([("Sheet1", [["开奖日期", "百位", "十位", "个位", "已核对"]] + [
                [("date", serial(date, datetime.date(1904, 1, 1))), *draw, ("bool", str(i % 2))]
                for i, (issue, date, draw) in enumerate(self.rows)][::-1])], date1904=True),
            "zeros": x.workbook([("Sheet1", [["期号", "开奖号码"]] + [
                [("n", issue), ("zeros", str(int(draw)))] for issue, date, draw in self.rows])]),
            "footer": x.workbook([("Sheet1", [["福彩3D开奖历史"], None] + shared[:1] +
                                   shared[1:] + [None, ["合计", "%d期" % len(self.rows)]])]),
            "dropped": x.workbook([("开奖", dropped)]),
            "dropped_at": (short + 2, str(int(self.rows[short][2]))),
            "bad": x.workbook([("开奖", bad)]),
            "flipped": bytes(flipped),
        }

    def test_each_shape(self):
        with tempfile.TemporaryDirectory() as d:
            for name, content, args, expected in self.shapes():
                with self.subTest(name):
                    path = os.path.join(d, name if "." in name else name + ".csv")
                    with open(path, "wb") as f:
                        f.write(content)
                    for lang in ("C.UTF-8", "zh_CN.UTF-8"):
                        for options in (["--json"], []):
                            done = run(*options, *args, path, lang=lang)
                            # Every byte written is UTF-8: this raises where one is not.
                            done.stdout.decode("utf-8")
                            done.stderr.decode("utf-8")
                    done = run("--json", *args, path)
                    if isinstance(expected, str):
                        self.assertEqual((done.returncode, done.stdout), (2, b""))
                        self.assertEqual(done.stderr.decode("utf-8").rstrip("\n"),
                                         expected.format(path))
                        continue
                    self.assertEqual(done.returncode, 0, done.stderr)
                    report = json.loads(done.stdout)
                    self.assertEqual(report["kinds"], self.report["kinds"])
                    self.assertEqual(report["draws"], self.report["draws"])
                    for key, value in expected.items():
                        self.assertEqual(report[key], value, key)


class Charts(unittest.TestCase):
    def test_svg_and_png_of_the_asked_size(self):
        with tempfile.TemporaryDirectory() as d:
            for name, size in (("chart.svg", None), ("chart.svg", "640x360"),
                               ("chart.png", None), ("chart.PNG", "1200x700")):
                path = os.path.join(d, name)
                args = ["--plot", path] + (["--size", size] if size else []) + [SAMPLE]
                done = run(*args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")  # even without XDG_RUNTIME_DIR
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
                    # Five rate lines in each panel, of at most a few thousand points each.
                    lines = root.findall(".//{http://www.w3.org/2000/svg}polyline")
                    self.assertGreaterEqual(len(lines), 10)
                    self.assertIn(b"pointwise 95 % band", data)
                    for line in lines:
                        self.assertLessEqual(len(line.get("points").split()), 2100)
                else:
                    self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(struct.unpack(">II", data[16:24]), (width, height))


    @staticmethod
    def texts(path):
        root = ET.parse(path).getroot()
        return ["".join(t.itertext()).strip()
                for t in root.iter("{http://www.w3.org/2000/svg}text")]

    def test_lines_held_at_the_frame_are_marked(self):
        with tempfile.TemporaryDirectory() as d:
            # The sample's first predictions lie far beyond the lower panel's frame.
            chart = os.path.join(d, "chart.svg")
            self.assertEqual(run("--plot", chart, SAMPLE).returncode, 0)
            self.assertIn("beyond the frame from here", self.texts(chart))
            # One prediction: nothing beyond the frame, and the ticks of whole predictions only.
            three = os.path.join(d, "three.csv")
            with open(three, "w") as f:
                f.write("123\n456\n789\n")
            self.assertEqual(run("--plot", chart, three).returncode, 0)
            texts = self.texts(chart)
            self.assertNotIn("beyond the frame from here", texts)
            ticks = texts[texts.index("100%") + 1:texts.index("running hit rate")]
            self.assertEqual(ticks, ["0", "1"])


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
                 '{}:4: no three-digit draw in column 2 (draw): "3,78"'),
                ("no-header.csv", b"123\n456\n78\n", '{}:3: no three-digit draw in "78"'),
                ("trial.csv", b"2024001,2024-01-01,123,456\n",
                 "{}:1: more than one column could hold the draw: columns 3 (123), 4 (456); "
                 "choose one with --column NAME or --column N"),
                ("order.csv", b"2024001,123\n2024003,456\n2024002,789\n",
                 "{}:3: out of order: 2024002 follows 2024003, but the lines before run oldest "
                 "first; sort the file, or give its order with --oldest-first or --newest-first"),
                ("full-width.csv", "１２３\n456\n789\n".encode(),
                 '{}:1: no three-digit draw in "１２３"'),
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
            missing = os.path.join(d, "missing.csv")
            # The common reasons in our own words, the same on every system.
            for path, lang, message in (
                    (d, "C.UTF-8", "cannot open: it is a folder, not a file"),
                    (d, "zh_CN.UTF-8", "无法打开：这是文件夹，不是文件"),
                    (missing, "C.UTF-8", "cannot open: no such file or folder"),
                    (missing, "zh_CN.UTF-8", "无法打开：没有这个文件或文件夹")):
                self.assert_refused(run(path, lang=lang), path + ": " + message)
            chart = os.path.join(d, "no", "c.png")
            self.assert_refused(run("--plot", chart, SAMPLE),
                                chart + ": cannot write: no such file or folder")
            self.assert_refused(run("--plot", chart, SAMPLE, lang="zh_CN.UTF-8"),
                                chart + ": 无法写入：没有这个文件或文件夹")
            folder = os.path.join(d, "c.png")
            os.mkdir(folder)
            self.assert_refused(run("--plot", folder, SAMPLE),
                                folder + ": cannot write: it is a folder, not a file")

    def test_messages_in_chinese_under_a_chinese_locale(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "h.csv")
            with open(path, "wb") as f:
                f.write("期号,甲,乙\n2024001,123,456\n".encode())
            self.assert_refused(
                run(path, lang="zh_CN.UTF-8"),
                path + ":2: 不止一列可能是开奖号码：第 2 (甲: 123), 3 (乙: 456) 列；请用 --column "
                "列名 或 --column 列序号 选定一列")
            with open(path, "wb") as f:
                f.write(b"123\n")
            self.assert_refused(run(path, lang="zh_CN.UTF-8"),
                                path + ": 只有 1 期开奖；检验至少需要三期")

    def test_endless_and_binary_input_stops_quickly(self):
        self.assert_refused(run("/dev/zero", timeout=20),
                            '/dev/zero:1: line longer than 4096 bytes: "' + "\\x00" * 60 + '…"')
        done = run("/dev/urandom", timeout=20)
        self.assertEqual((done.returncode, done.stdout), (2, b""))
        self.assertRegex(done.stderr.decode("utf-8"),
                         r'^/dev/urandom:\d+: (no three-digit draw in|line longer than 4096 '
                         r'bytes:|more than one column|a quoted field|not text in any) .*\n$')

    def test_command_line_mistakes(self):
        for args, text in ((["--bogus", SAMPLE], "Unknown option 'bogus'."),
                           ([], "no history file given"),
                           ([SAMPLE, SAMPLE], "one history file at a time"),
                           (["--plot", "c.pdf", SAMPLE], "must end in .svg or .png"),
                           (["--plot", "c.png", "--size", "9x9", SAMPLE], "WIDTHxHEIGHT"),
                           (["--oldest-first", "--newest-first", SAMPLE], "exclude each other"),
                           (["--shuffle", "0", SAMPLE], "--shuffle takes"),
                           (["--seed", "-1", SAMPLE], "--seed takes"),
                           (["--column", "", SAMPLE], "--column needs")):
            done = run(*args)
            self.assertEqual((done.returncode, done.stdout), (2, b""), args)
            self.assertIn(text, done.stderr.decode("utf-8"))

    def test_help_and_version(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        for text in ("--json", "--plot", "--newest-first", "--oldest-first", "--column",
                     "--shuffle", "--seed", "--by-year", "--size", "--version",
                     "Exit status: 0", "2 when", "man mosuan-backtest", ".svg or .png"):
            self.assertIn(text, done.stdout.decode("utf-8"))
        # Only what works is offered: Qt's --help-all is for Qt's options, which this has none of.
        self.assertNotIn("--help-all", done.stdout.decode("utf-8"))
        chinese = run("--help", lang="zh_CN.UTF-8").stdout.decode("utf-8")
        for text in ("用法：", "选项：", "参数：", "man mosuan-backtest"):
            self.assertIn(text, chinese)
        for text in ("Usage:", "Options:", "Arguments:", "Displays"):
            self.assertNotIn(text, chinese)
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertRegex(done.stdout.decode("utf-8"), r"^mosuan-backtest \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    PROGRAM, SAMPLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
