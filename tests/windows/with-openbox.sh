#!/bin/sh
# Runs a command on the current X display with openbox managing the windows, as every Windows
# desktop has a window manager. Without one, Wine waits on each window it shows or hides for an
# answer that never comes: the window's tests on Windows' own plug-in take 150 s instead of 5 s.
set -eu
home=$(mktemp -d)
HOME=$home XDG_CONFIG_HOME=$home/config openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true; rm -rf "$home"' EXIT
# Openbox announces itself on the root window once it manages the screen.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "with-openbox.sh: openbox did not start" >&2
        exit 1
    fi
    sleep 0.05
done
"$@"
