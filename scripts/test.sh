#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the format check, the fuzz targets on
# their seed files and for a bounded time each, the suite in the debug build and again under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, then the Windows build and its
# tests under Wine (scripts/test-windows.sh; the first run on a machine also builds Qt for
# Windows, once).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
scripts/check-format.sh

echo "== fuzz"
scripts/fuzz.sh

for preset in debug asan; do
    echo "== $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

scripts/test-windows.sh
