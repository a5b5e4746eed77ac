#!/bin/sh
# Runs a program of the Windows build under Wine on a desktop of its own: a screen of
# WIDTHxHEIGHT at DPI dots per inch (96 is 100 %, 144 is 150 %, 192 is 200 %), as a laptop's
# screen and its scale setting would give it.
# Usage: on_wine_desktop.sh WIDTHxHEIGHT DPI WINE_RUN PROGRAM [ARGUMENTS...]
# The desktop is Wine's virtual one, of that size whatever the X display's, where Wine frames the
# windows as Windows does. Its size and the DPI are settings of the whole prefix, so this runs in
# a prefix of its own (made on the first run, about 15 s, and kept beside the shared one), with
# its own Wine server, ended at the end: the next run may bring another size on another display.
set -eu
size=$1
dpi=$2
wine_run=$3
shift 3
MOSUAN_WINEPREFIX="${MOSUAN_WINEPREFIX_DESKTOPS:-${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/wine-desktops}"
export MOSUAN_WINEPREFIX
. "$(dirname "$0")/wine-env.sh"
wineserver -k 2>/dev/null || true
wineserver -w
trap 'wineserver -k 2>/dev/null || true; wineserver -w' EXIT
wine wineboot --init
set_value() {
    wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null
}
set_value 'HKCU\Software\Wine\Explorer' Desktop REG_SZ mosuan
set_value 'HKCU\Software\Wine\Explorer\Desktops' mosuan REG_SZ "$size"
set_value 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$dpi"
# The desktop takes its size and DPI when it starts: after the settings, with a new server.
wineserver -k 2>/dev/null || true
wineserver -w
status=0
"$wine_run" "$@" || status=$?
exit "$status"
