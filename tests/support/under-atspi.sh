#!/usr/bin/env bash
# Runs a test in a D-Bus session of its own (where the accessibility bus is started on demand)
# and on a display of its own, with the program's accessibility on, so that the test can read
# its own widgets as a screen reader does. Exit 77 (skipped) when a tool is missing.
set -u
command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core missing"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || { echo "gir1.2-atspi-2.0 missing"; exit 77; }
# A runtime folder of its own: the accessibility bus puts its socket there (in ~/.cache
# otherwise, where two tests at once would take each other's).
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# The accessibility bus is started before the test: the program looks for it as it starts.
XDG_RUNTIME_DIR=$runtime QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    dbus-run-session -- sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
                               exec "$0" "$@"' "$(dirname "$0")/under-xvfb.sh" "$@"
