#!/bin/sh
# Runs a program of the Windows build under Wine: CTest's emulator for the cross-built tests.
# One Wine prefix serves every run, kept with the Windows tool chain's cache; Wine's own debug
# messages and its offers to install Mono and Gecko are turned off.
set -e
export WINEPREFIX="${MOSUAN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
