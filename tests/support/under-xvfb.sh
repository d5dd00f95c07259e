#!/usr/bin/env bash
# Runs a test on a display of its own: starts Xvfb on a free display number, runs the
# test there on the xcb platform, and stops Xvfb afterwards. Exit 77 (skipped) when Xvfb
# or xdotool is missing.
set -u
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 10 display <"$fifo"
rm -f "$fifo"
[ -n "${display:-}" ] || { echo "Xvfb did not start"; kill "$xvfb" 2>/dev/null; exit 1; }
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
