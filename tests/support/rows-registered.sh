#!/bin/sh
# Fails when a Qt Test's table and the rows ctest runs one by one differ: a row added to the
# table but not to the list in tests/CMakeLists.txt would never run.
#   rows-registered.sh TEST_EXECUTABLE FUNCTION ROW...
exe=$1
function=$2
shift 2
listed=$(QT_QPA_PLATFORM=offscreen "$exe" -datatags 2>/dev/null | sed -n "s/^[^ ]* $function //p" | sort)
registered=$(for row in "$@"; do echo "$row"; done | sort)
if [ "$listed" != "$registered" ]; then
    echo "FAIL: the table of $function and the rows ctest runs differ"
    echo "in the table only:"; echo "$listed" | grep -vxF "$registered"
    echo "registered only:"; echo "$registered" | grep -vxF "$listed"
    exit 1
fi
echo "PASS: $(echo "$listed" | wc -l) rows, each a test of its own"
