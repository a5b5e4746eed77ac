#!/usr/bin/python3
"""Writes a draw history of RANDOM draws for mosuan-backtest (not real results).

    /usr/bin/python3 tools/make_sample_history.py            # backtest/samples/sample-history.csv
    /usr/bin/python3 tools/make_sample_history.py --draws 1000000 --output big.csv
    /usr/bin/python3 tools/make_sample_history.py --export   # backtest/samples/sample-export.csv

Every draw is three independent, uniformly random decimal digits from Python's
Mersenne Twister seeded with --seed, so the same arguments always give the same
file. The issue numbers and dates are made up in the style of real exports
(one draw a day); the draws are not any lottery's results. The committed sample
is the default: 1,000 draws, seed 20240101.

--export writes the same draws as a Chinese export does: newest draw first, a header
of 期号,开奖日期,开奖号码,试机号, quoted dates, and a trial number (equally random,
from its own generator) beside each draw.
"""

import argparse
import datetime
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(ROOT, "backtest", "samples", "sample-history.csv")
EXPORT = os.path.join(ROOT, "backtest", "samples", "sample-export.csv")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--draws", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=20240101)
    parser.add_argument("--output")
    parser.add_argument("--export", action="store_true")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    trials = random.Random(args.seed + 1)
    day = datetime.date(2021, 1, 1)
    lines = []
    for _ in range(args.draws):
        issue = f"{day.year}{day.timetuple().tm_yday:03d}"
        draw = "".join(str(rng.randrange(10)) for _ in range(3))
        if args.export:
            trial = "".join(str(trials.randrange(10)) for _ in range(3))
            lines.append(f'{issue},"{day.isoformat()}",{draw},{trial}\n')
        else:
            lines.append(f"{issue},{day.isoformat()},{draw}\n")
        day += datetime.timedelta(days=1)
    output = args.output or (EXPORT if args.export else SAMPLE)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("# RANDOM draws made by tools/make_sample_history.py "
                  f"(seed {args.seed}), not real results.\n")
        if args.export:
            out.write("期号,开奖日期,开奖号码,试机号\n")
            out.writelines(reversed(lines))
        else:
            out.write("issue,date,draw\n")
            out.writelines(lines)


if __name__ == "__main__":
    main()
