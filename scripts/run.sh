#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the calculator.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh --check > /dev/null || scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target mosuan

program=build/release/app/mosuan
# The program itself says when there is no display (exit status 1); this adds where it was built.
status=0
"$program" "$@" || status=$?
if [ $status -eq 1 ]; then
    echo "虚拟显示 / virtual display: xvfb-run -a $program" >&2
fi
exit $status
