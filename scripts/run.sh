#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the calculator.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh --check > /dev/null || scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target mosuan

program=build/release/app/mosuan
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the calculator on; run it on a virtual one with: xvfb-run -a $program"
    exit 1
fi
exec "$program"
