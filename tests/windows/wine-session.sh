#!/bin/sh
# Runs a command (the Windows tests) with one Wine server kept up throughout: each program then
# starts in well under a second instead of several. The server is stopped at the end, with the
# programs it still holds, so that nothing of Wine outlives the virtual display.
set -e
. "$(dirname "$0")/wine-env.sh"
wineserver -p
trap 'wineserver -k 2> /dev/null || true' EXIT
"$@"
