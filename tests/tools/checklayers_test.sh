#!/bin/sh
# check-layers on a small tree of its own, with its own table of layers: a feature that
# includes the window's whole bag of controls is named, the window and the assembly may; an
# include up a layer is named, and so are a folder the table lacks, a link to a layer above,
# and a README's table of folders that misses a layer or names one that is none.
#   checklayers_test.sh CHECK_LAYERS
check=$1
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/window/log" "$tree/app" "$tree/gate" "$tree/stray"
cat >"$tree/CMakeLists.txt" <<'TABLE'
set(ledterm_layers
    "gate:"
    "window: gate app"
    "window/log: window"
    "app: window/log window"
)
TABLE
printf '| `src/gate/` | x |\n| `src/window/` | x |\n| `src/window/log/` | x |\n| `src/old/` | x |\n' >"$tree/README.md"
echo '#pragma once' >"$tree/window/terminalcontrols.h"
echo '#include "window/terminalcontrols.h"' >"$tree/window/terminal.h"
echo '#include "window/terminalcontrols.h"' >"$tree/window/terminalform.cpp"
echo '#include "window/terminalcontrols.h"' >"$tree/app/assembly.cpp"
printf '#pragma once\n#include "window/notice.h"\n#include "window/terminalcontrols.h"\n' >"$tree/window/log/feature.h"
echo '#pragma once' >"$tree/window/notice.h"
echo '#include "terminalcontrols.h"' >"$tree/window/notice.cpp"
echo '#include "window/notice.h"' >"$tree/gate/upward.cpp"
echo '#include "gate/upward.h"' >"$tree/stray/lost.cpp"
echo '#include "window/log/feature.h"' >"$tree/app/main.cpp"

out=$("$check" "$tree" "$tree/README.md")
status=$?
expected='CMakeLists.txt: window links app, which comes after it
gate/upward.cpp:1: gate includes window/notice.h from window, which is not below it
stray/lost.cpp: in no layer
window/log/feature.h:3: includes window/terminalcontrols.h: a feature takes only the controls it runs
window/notice.cpp:1: includes terminalcontrols.h: a feature takes only the controls it runs
README.md: the table of folders has no row for src/app/
README.md: the table of folders names src/old/, which is no layer'
if [ "$status" != 1 ] || [ "$out" != "$expected" ]; then
    echo "FAIL: status $status, said:"
    echo "$out"
    echo "wanted status 1 and:"
    echo "$expected"
    exit 1
fi
echo "PASS"
