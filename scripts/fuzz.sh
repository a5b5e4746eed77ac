#!/usr/bin/env bash
# Builds the fuzz preset, replays every seed file under the sanitizers, then fuzzes each target
# for a bounded time on a temporary copy of its seeds, the targets side by side. Fails on any
# crash, leak, sanitizer report or timeout. FUZZ_SECONDS sets the time per target (default 30),
# FUZZ_SEED the seed (default 1).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${FUZZ_SECONDS:-30}
# A fixed seed makes a run repeatable: the same inputs in the same order on every machine.
seed=${FUZZ_SEED:-1}
targets=(fuzz_banker fuzz_history fuzz_zip fuzz_workbook fuzz_jpeg fuzz_bitmap)

cmake --preset fuzz
cmake --build --preset fuzz

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The symbolizer of the compiler the preset found, so that it reads that compiler's debug info.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/fuzz/CMakeCache.txt)
symbolizer=$(command -v "$("$compiler" -print-prog-name=llvm-symbolizer)" || true)
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH=$symbolizer
# Qt warns about every picture too large for its reader; the fuzzer makes thousands.
export QT_LOGGING_RULES='*.debug=false;qt.gui.imageio.warning=false'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Crash inputs are kept where a developer can replay them: `build/fuzz/fuzz/TARGET FILE`.
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$artifacts"

# One target: its seed files replayed, then fuzzed for the time given; what it says goes to
# $work/TARGET.out, and its status is that of the target.
fuzz_one() {
    local target=$1 program=build/fuzz/fuzz/$1 seeds=fuzz/corpus/$1
    echo "== $target: replaying $(find "$seeds" -type f | wc -l) seed files"
    "$program" -rss_limit_mb=2048 -timeout=10 "$seeds"/* > "$work/$target.replay.log" 2>&1 ||
        { cat "$work/$target.replay.log"; echo "FAIL: $target on its seed files"; return 1; }

    echo "== $target: fuzzing for ${seconds}s"
    mkdir -p "$work/$target"
    cp "$seeds"/* "$work/$target/"
    if ! "$program" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target" \
        > "$work/$target.log" 2>&1; then
        tail -n 60 "$work/$target.log"
        echo "FAIL: $target crashed; the input is in $artifacts"
        return 1
    fi
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "$target: $runs executions in ${seconds}s, no crash"
}

# Each fuzzer runs on one core, so the targets run side by side, as many at a time as there are
# cores; their reports are printed in the targets' order.
slots=$(nproc)
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do sleep 1; done
    { if fuzz_one "$target" > "$work/$target.out" 2>&1; then echo 0; else echo 1; fi \
        > "$work/$target.status"; } &
done
wait
failed=0
for target in "${targets[@]}"; do
    cat "$work/$target.out"
    [ "$(cat "$work/$target.status")" = 0 ] || failed=1
done
exit $failed
