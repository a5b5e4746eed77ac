#!/usr/bin/env bash
# Start-up, first paint and memory of the calculator beside a bare Qt window of the same size
# with one Chinese label (bench/baseline), both started in turn on a virtual X display; then
# the benchmarks of the banker rules and of the background picture's JPEG decode.
#
#   bench/startup.sh                 installs what is missing, builds in release and measures
#   bench/startup.sh --runs 31       more runs of each program (default 15)
#   bench/startup.sh --profile       also runs each once under callgrind and prints how many
#                                    instructions it ran (the files stay in the build folder)
#   bench/startup.sh --quick --no-build --build-dir DIR
#                                    a short run on programs already built in DIR, as the test
#                                    suite does to show that the measurement still works
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=15
profile=0
. bench/options.sh
bench_option() { [ "$1" = --profile ] && profile=1; }
bench_parse_options "$@"
[ $quick -eq 1 ] && runs=3

bench_build mosuan bench_baseline banker_bench jpeg_bench
program=$build_dir/app/mosuan
baseline=$build_dir/bench/bench_baseline
bench_require "$program" "$baseline" "$build_dir/bench/banker_bench" "$build_dir/bench/jpeg_bench"

# Both programs get the same private runtime folder and the X platform, whatever the caller has.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
# A black root window, so that a window not painted yet is one colour.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -br")

echo "== machine"
echo "CPUs: $(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "System: $(. /etc/os-release && echo "$PRETTY_NAME"), Qt $(qtpaths6 --qt-version 2>/dev/null ||
    echo '?'), Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?')"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== start-up under Xvfb ($runs runs of each, alternating)"
"${xvfb[@]}" /usr/bin/python3 bench/startup_measure.py --runs "$runs" \
    "mosuan=$program" "baseline=$baseline"

if [ $profile -eq 1 ]; then
    echo
    echo "== instructions of one whole run under callgrind: start, 3 s on screen, close"
    for name in mosuan baseline; do
        exe=$program
        [ $name = baseline ] && exe=$baseline
        out=$build_dir/callgrind.$name
        rm -f "$out".*
        # %p: both programs fork a D-Bus helper, whose copy of the counts goes to a file of its own.
        "${xvfb[@]}" /usr/bin/python3 bench/startup_measure.py --runs 1 --warmup 0 \
            --settle-min-ms 3000 "$name=valgrind -q --tool=callgrind --child-silent-after-fork=yes \
            --callgrind-out-file=$out.%p $exe" >/dev/null
        # The program's own file is the one with the most instructions.
        best=0
        for f in "$out".*; do
            n=$(callgrind_annotate "$f" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
            [ "${n:-0}" -gt $best ] && best=$n && file=$f
        done
        printf '%-10s %13s instructions  (%s)\n' $name "$best" "$file"
    done
fi

bench_args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
[ $quick -eq 1 ] && bench_args=(--benchmark_min_time=0.01)
for bench in banker_bench jpeg_bench; do
    echo
    echo "== $bench"
    output=$("$build_dir/bench/$bench" "${bench_args[@]}" 2>&1)
    echo "$output" | grep -v -e '^\*\*\*WARNING' -e '^Run on' -e '^CPU Caches' -e '^  L[123]' \
        -e '^Load Average' -e '^[0-9-]*T[0-9:+-]*$' -e '^Running '
    if grep -q 'ERROR OCCURRED' <<<"$output"; then
        echo "$bench reported an error" >&2
        exit 1
    fi
done
