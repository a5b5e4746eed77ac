#!/bin/sh
# Runs a program of the Windows build under Wine: CTest's emulator for the cross-built tests.
set -e
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
