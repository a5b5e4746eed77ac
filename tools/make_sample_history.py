#!/usr/bin/python3
"""Writes a draw history of RANDOM draws for mosuan-backtest (not real results).

    /usr/bin/python3 tools/make_sample_history.py            # backtest/samples/sample-history.csv
    /usr/bin/python3 tools/make_sample_history.py --draws 1000000 --output big.csv

Every draw is three independent, uniformly random decimal digits from Python's
Mersenne Twister seeded with --seed, so the same arguments always give the same
file. The issue numbers and dates are made up in the style of real exports
(one draw a day); the draws are not any lottery's results. The committed sample
is the default: 1,000 draws, seed 20240101.
"""

import argparse
import datetime
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(ROOT, "backtest", "samples", "sample-history.csv")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--draws", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=20240101)
    parser.add_argument("--output", default=SAMPLE)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    day = datetime.date(2021, 1, 1)
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("# RANDOM draws made by tools/make_sample_history.py "
                  f"(seed {args.seed}), not real results.\n")
        out.write("issue,date,draw\n")
        for _ in range(args.draws):
            issue = f"{day.year}{day.timetuple().tm_yday:03d}"
            draw = "".join(str(rng.randrange(10)) for _ in range(3))
            out.write(f"{issue},{day.isoformat()},{draw}\n")
            day += datetime.timedelta(days=1)


if __name__ == "__main__":
    main()
