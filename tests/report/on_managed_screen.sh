#!/bin/sh
# Runs a command on an X server of its own (Xvfb) with openbox (or xfwm4) managing its windows.
# Usage: on_managed_screen.sh WIDTHxHEIGHT [--two-monitors] [--xfwm4] COMMAND [ARGUMENTS...]
# The server takes a display number at random from 200 to 899 and says when it is ready
# (-displayfd); a number in use makes another try. --two-monitors splits the screen with
# split_monitors.py before openbox starts.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
size=$1
shift
monitors=false
if [ "${1:-}" = "--two-monitors" ]; then
    monitors=true
    shift
fi
# xfwm4 instead of openbox; it reads its settings from xfconfd over a session bus.
manager="openbox --sm-disable"
if [ "${1:-}" = "--xfwm4" ]; then
    manager="dbus-run-session -- xfwm4 --compositor=off --sm-client-disable"
    shift
fi
work=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "on_managed_screen.sh: $1" >&2
    cat "$work"/*.log >&2 2>/dev/null || true
    exit 1
}
# Starts the server and openbox on it; false, with the reason in the logs, when either fails.
start() {
    : >"$work/display"
    # Far above the low numbers a desktop, a Wine session or xvfb-run take: their clients may
    # come back to a number they knew.
    number=$(( ($$ * 31 + attempt * 97 + $(od -An -N2 -tu2 /dev/urandom)) % 700 + 200 ))
    # -noreset: the monitors split_monitors.py makes last only while the server does not reset,
    # as it would when that script, its only client then, disconnects.
    Xvfb ":$number" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 400 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    if $monitors; then
        /usr/bin/python3 "$here/split_monitors.py" >"$work/monitors.log" 2>&1 || return 1
    fi
    # shellcheck disable=SC2086 # the manager's command and its options
    HOME=$work XDG_CONFIG_HOME=$work/config $manager >"$work/manager.log" 2>&1 &
    wm=$!
    # The window manager announces itself on the root window once it manages the screen.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        if [ "$tries" -gt 400 ] || ! kill -0 "$wm" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
}

# A server that a client can't reach now and then on a busy machine gets a second and a third
# try, each on a new display; the test itself runs once.
attempt=1
until start; do
    echo "on_managed_screen.sh: attempt $attempt failed:" >&2
    cat "$work"/*.log >&2 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    wm=
    xvfb=
    attempt=$((attempt + 1))
    [ "$attempt" -le 3 ] || fail "Xvfb and the window manager did not start"
done
"$@"
