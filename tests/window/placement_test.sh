#!/usr/bin/env bash
# Runs placement_test.py on a display of its own, under openbox. Exit 77 (skipped) when a tool is missing.
set -u
here=$(dirname "$0")
exec "$here/../support/under-xvfb.sh" /usr/bin/python3 "$here/placement_test.py" "$1"
