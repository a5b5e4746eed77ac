#!/usr/bin/env bash
# The Windows build and its tests under Wine, after the Linux debug build whose programs the
# Windows ones are compared with: installs what is missing, builds Qt and libjpeg for Windows
# once per machine (scripts/windows-toolchain.sh, cached), cross-builds the windows preset and
# runs its tests on one virtual X display.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
if [ ! -x build/debug/backtest/mosuan-backtest ]; then
    cmake --preset debug
    cmake --build --preset debug
fi

echo "== Windows tool chain"
MOSUAN_WINDOWS_PREFIX=$(scripts/windows-toolchain.sh | tail -n 1)
export MOSUAN_WINDOWS_PREFIX

echo "== windows build"
cmake --preset windows
cmake --build --preset windows
# One virtual display and one Wine server for the whole run: Wine's programs share one desktop.
xvfb-run -a -s "-screen 0 1280x1024x24" tests/windows/wine-session.sh ctest --preset windows
