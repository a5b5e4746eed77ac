#!/bin/sh
# Runs a program of the Windows build under Wine: CTest's emulator for the cross-built tests.
set -e
. "$(dirname "$0")/wine-env.sh"
# Wine keeps the Linux side's QT_ variables from Windows programs (they are meant for the Linux
# Qt) and hands WINEQT_NAME on as QT_NAME instead: the ones the tests set go across that way, or
# every test would run on the Windows platform plug-in at the desktop's scale.
for name in QT_QPA_PLATFORM QT_SCALE_FACTOR; do
    if eval "[ -n \"\${$name+set}\" ]"; then
        eval "export WINE$name=\"\$$name\""
    fi
done
# A program Wine starts from a terminal or a pipe has no console window, so Qt would send its
# messages, and Qt Test its results, to the debugger's channel, which WINEDEBUG=-all drops: they
# go to the standard streams instead, where CTest's log has them.
export WINEQT_FORCE_STDERR_LOGGING=1
exec wine "$@"
