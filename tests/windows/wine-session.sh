#!/bin/sh
# Runs a command (the Windows tests) with the Wine server kept up between the programs it starts:
# each program then starts in well under a second instead of several. The server stays up ten
# seconds after the last program ends and then goes by itself; if one is already up for this
# prefix, it serves instead.
set -e
. "$(dirname "$0")/wine-env.sh"
wineserver -p10 2> /dev/null || true
# The prefix made, or brought up to date, here: Wine's desktop process, which the programs after
# share, starts on this display. Started without one, it shows no window of any program.
wine wineboot --init
exec "$@"
