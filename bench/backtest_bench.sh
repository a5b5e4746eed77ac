#!/usr/bin/env bash
# Time and peak memory of mosuan-backtest on a history of 1,000,000 random draws beside one of
# 1,000, in each of its modes (the histories come from tools/make_sample_history.py, seeded).
#
#   bench/backtest_bench.sh                 builds in release and measures (5 runs of each)
#   bench/backtest_bench.sh --runs 9        more runs of each
#   bench/backtest_bench.sh --quick --no-build --build-dir DIR
#                                           one short run on the program already built in DIR
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=5
draws=1000000
long=10000000  # for the ratios below
. bench/options.sh
bench_parse_options "$@"
[ $quick -eq 1 ] && runs=1 draws=20000 long=100000

bench_build mosuan-backtest
program=$build_dir/backtest/mosuan-backtest
bench_require "$program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/make_sample_history.py --draws 1000 --output "$work/small.csv"
/usr/bin/python3 tools/make_sample_history.py --draws "$draws" --output "$work/large.csv"
# The same draws newest first: the comment and header, then the lines reversed.
{ head -n 2 "$work/large.csv"; tail -n +3 "$work/large.csv" | tac; } > "$work/large-newest.csv"

echo "== machine"
echo "CPUs: $(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "History files: $(du -h "$work/small.csv" | cut -f1) (1,000 draws), $(du -h "$work/large.csv" | cut -f1) ($draws draws)"
echo
echo "== mosuan-backtest (median of $runs runs)"
/usr/bin/python3 - "$program" "$runs" "$work" <<'PY'
import os, sys
sys.path.insert(0, "bench")
from process_stats import measure
program, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
cases = [
    ("table, 1,000 draws", [f"{work}/small.csv"]),
    ("table, large history", [f"{work}/large.csv"]),
    ("--json, large history", ["--json", f"{work}/large.csv"]),
    ("--newest-first, large history", ["--newest-first", f"{work}/large-newest.csv"]),
    ("--plot chart.svg, large history", ["--plot", f"{work}/chart.svg", f"{work}/large.csv"]),
    ("--plot chart.png, large history", ["--plot", f"{work}/chart.png", f"{work}/large.csv"]),
    ("--by-year, large history", ["--by-year", f"{work}/large.csv"]),
    ("--shuffle 1000, 1,000 draws", ["--shuffle", "1000", f"{work}/small.csv"]),
]
env = dict(os.environ, LANG="C.UTF-8", XDG_RUNTIME_DIR=work)
print("| run | wall | CPU | peak RSS |\n|---|---:|---:|---:|")
for name, args in cases:
    wall, cpu, rss = measure([program, *args], runs, env)
    print(f"| {name} | {wall * 1000:.0f} ms | {cpu * 1000:.0f} ms | {rss:.1f} MiB |")
PY

# The three ratios the backtest is held to, measured in one run on the same machine: a long
# history against `wc -l` on the same file, its peak memory against a three-draw history's (in
# either order: the same lines newest first too), and 1000 shuffles of 100,000 draws against the
# long history's pass.
/usr/bin/python3 - "$long" "$work/long.csv" <<'PY'
import random, sys
draws, path = int(sys.argv[1]), sys.argv[2]
generator = random.Random(20240101)
with open(path, "w") as f:
    f.write("issue,draw\n")
    for start in range(0, draws, 100000):
        f.write("".join("%d,%03d\n" % (1000000000 + i, generator.randrange(1000))
                        for i in range(start, min(draws, start + 100000))))
PY
{ head -n 1 "$work/long.csv"; tail -n +2 "$work/long.csv" | tac; } > "$work/long-newest.csv"
printf '123\n456\n789\n' > "$work/three.csv"
/usr/bin/python3 tools/make_sample_history.py --draws 100000 --output "$work/shuffled.csv"
echo
echo "== ratios (median of $runs runs)"
/usr/bin/python3 - "$program" "$runs" "$work" "$long" <<'PY'
import os, sys
sys.path.insert(0, "bench")
from process_stats import measure as measure_runs
program, runs, work, long = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
env = dict(os.environ, LANG="C.UTF-8")


def measure(command):
    return measure_runs(command, runs, env)


wc = measure(["wc", "-l", f"{work}/long.csv"])
pass_ = measure([program, f"{work}/long.csv"])
newest = measure([program, f"{work}/long-newest.csv"])
three = measure([program, f"{work}/three.csv"])
shuffle = measure([program, "--shuffle", "1000", f"{work}/shuffled.csv"])
print(f"| measure | value | target |\n|---|---:|---:|")
print(f"| {long:,} draws: wall / `wc -l` wall | {pass_[0] / wc[0]:.1f}x "
      f"({pass_[0] * 1000:.0f} / {wc[0] * 1000:.0f} ms) | 15x |")
print(f"| {long:,} draws: CPU / `wc -l` CPU | {pass_[1] / max(wc[1], 1e-3):.1f}x "
      f"({pass_[1] * 1000:.0f} / {wc[1] * 1000:.0f} ms) | 15x |")
print(f"| {long:,} draws: peak RSS - three draws' | {pass_[2] - three[2]:.1f} MiB "
      f"({pass_[2]:.1f} - {three[2]:.1f}) | 10 MB |")
print(f"| {long:,} draws newest first: peak RSS - three draws' | {newest[2] - three[2]:.1f} MiB "
      f"({newest[2]:.1f} - {three[2]:.1f}) | 10 MB |")
print(f"| {long:,} draws newest first: CPU / `wc -l` CPU | {newest[1] / max(wc[1], 1e-3):.1f}x "
      f"({newest[1] * 1000:.0f} / {wc[1] * 1000:.0f} ms) | 15x |")
print(f"| --shuffle 1000 on 100,000 draws: CPU / {long:,} draws' CPU | "
      f"{shuffle[1] / pass_[1]:.2f}x ({shuffle[1] * 1000:.0f} / {pass_[1] * 1000:.0f} ms) | 3x |")
PY
