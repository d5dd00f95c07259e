#!/bin/sh
# check-layers on a small tree of its own: a feature that includes the window's whole bag
# of controls is named, the window and the assembly may, and an include up a layer is
# named too.
#   checklayers_test.sh CHECK_LAYERS
check=$1
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/window/log" "$tree/app" "$tree/gate"
echo '#pragma once' >"$tree/window/terminalcontrols.h"
echo '#include "window/terminalcontrols.h"' >"$tree/window/terminal.h"
echo '#include "window/terminalcontrols.h"' >"$tree/window/terminalform.cpp"
echo '#include "window/terminalcontrols.h"' >"$tree/app/assembly.cpp"
printf '#pragma once\n#include "window/notice.h"\n#include "window/terminalcontrols.h"\n' >"$tree/window/log/feature.h"
echo '#pragma once' >"$tree/window/notice.h"
echo '#include "terminalcontrols.h"' >"$tree/window/notice.cpp"
echo '#include "window/notice.h"' >"$tree/gate/upward.cpp"

out=$("$check" "$tree")
status=$?
expected='gate/upward.cpp:1: gate includes window/notice.h from window, which is not below it
window/log/feature.h:3: includes window/terminalcontrols.h: a feature takes only the controls it runs
window/notice.cpp:1: includes terminalcontrols.h: a feature takes only the controls it runs'
if [ "$status" != 1 ] || [ "$out" != "$expected" ]; then
    echo "FAIL: status $status, said:"
    echo "$out"
    echo "wanted status 1 and:"
    echo "$expected"
    exit 1
fi
echo "PASS"
