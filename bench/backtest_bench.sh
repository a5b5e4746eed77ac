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
. bench/options.sh
bench_parse_options "$@"
[ $quick -eq 1 ] && runs=1 draws=20000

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
import os, statistics, subprocess, sys, time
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
    walls, cpus, rss = [], [], []
    for _ in range(runs):
        start = time.monotonic()
        child = subprocess.Popen([program, *args], stdout=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        walls.append(time.monotonic() - start)
        if status != 0:
            sys.exit(f"{name}: exit status {status}")
        cpus.append(usage.ru_utime + usage.ru_stime)
        rss.append(usage.ru_maxrss / 1024)
    print(f"| {name} | {statistics.median(walls) * 1000:.0f} ms | "
          f"{statistics.median(cpus) * 1000:.0f} ms | {statistics.median(rss):.1f} MiB |")
PY
