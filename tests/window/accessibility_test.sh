#!/usr/bin/env bash
# Runs accessibility_test.py (or the AT-SPI test named second) in a D-Bus session of its own (where the accessibility bus is
# started on demand) and on a display of its own. Exit 77 (skipped) when a tool is missing.
set -u
here=$(dirname "$0")
command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core missing"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || { echo "gir1.2-atspi-2.0 missing"; exit 77; }
# A runtime folder of its own: the accessibility bus puts its socket there (in ~/.cache
# otherwise, where two tests at once would take each other's).
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$here/../support/under-xvfb.sh" /usr/bin/python3 "$here/${2:-accessibility_test.py}" "$1"
