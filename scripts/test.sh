#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the format check, the fuzz targets on
# their seed files and for a bounded time each, then the suite in the debug build, the Windows
# build under Wine (beside the debug build's programs), and again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (its summary closes the run). The Windows build's
# Qt is built once per machine and cached (scripts/windows-toolchain.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
scripts/check-format.sh

echo "== fuzz"
scripts/fuzz.sh

build_and_test() {
    echo "== $1 build"
    cmake --preset "$1"
    cmake --build --preset "$1"
    "${@:2}" ctest --preset "$1"
}

build_and_test debug

echo "== Windows tool chain"
MOSUAN_WINDOWS_PREFIX=$(scripts/windows-toolchain.sh | tail -n 1)
export MOSUAN_WINDOWS_PREFIX
# The Wine prefix the tests run in, made before the build runs the unit tests to list them.
tests/windows/wine-run.sh wineboot --init
# One virtual display for the whole run: Wine's programs share one desktop.
build_and_test windows xvfb-run -a -s "-screen 0 1280x1024x24"

build_and_test asan
