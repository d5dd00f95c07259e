#!/usr/bin/env bash
# Makes the README's pictures: docs/screenshot.png (the window as it starts) and
# docs/demo.png (the window after a short session, beside the emulator's window) and
# docs/menu.png (the pattern grid's menu), docs/orientation.png (the module orientation
# wizard) and docs/animation.png (the animation window beside the emulator, playing a
# running text), docs/export.gif and docs/export-sheet.png (what the animation window saves
# as pictures), docs/textdialog.png (the running text's dialog) and docs/drawing.png (a shape
# drawn over the previous frame) and docs/codemenu.png (the grid's "Kopírovat jako" with the
# forms of code for the boards) and docs/effect.png (a running text wiped in and out), on a
# display of its own, and docs/pictures.stamps (tools/picture-stamps). Run from the project
# root after a build: tools/make-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Settings of their own: a pace or a module's way remembered by the user's own runs stays
# out of the pictures, and nothing the pictures set reaches the user's.
export XDG_CONFIG_HOME="$dir/config"
build/terminal-screenshot docs/screenshot.png
# A short name reads well in the picture; the emulator takes the path only while it is free
# (nothing there, or a dangling link, such as an earlier run's).
link=/tmp/ledmatrix
cat >"$dir/session.sh" <<EOT
set -e
build/tools/emulator/led-matrix-emulator --link $link -geometry 560x340+480+0 &
emulator=\$!
for _ in \$(seq 50); do [ -e $link ] && break; sleep 0.1; done
build/demo-picture "$link:2400,N,8,1" docs/demo.png
kill \$emulator
EOT
tests/support/under-xvfb.sh bash "$dir/session.sh"
tests/support/under-xvfb.sh build/menu-picture docs/menu.png
tests/support/under-xvfb.sh build/orientation-picture docs/orientation.png
tests/support/under-xvfb.sh build/codemenu-picture docs/codemenu.png
build/effect-picture docs/effect.png
cat >"$dir/animation.sh" <<EOT
set -e
build/tools/emulator/led-matrix-emulator --link $link -geometry 520x340+490+0 &
emulator=\$!
for _ in \$(seq 50); do [ -e $link ] && break; sleep 0.1; done
build/animation-picture "$link:2400,N,8,1" docs/animation.png
kill \$emulator
EOT
tests/support/under-xvfb.sh bash "$dir/animation.sh"
tests/support/under-xvfb.sh build/export-picture docs
# What each picture was made from, for ./test to tell when one is out of date.
tools/picture-stamps write
echo "made docs/screenshot.png, docs/demo.png, docs/menu.png, docs/orientation.png, docs/animation.png," \
     "docs/export.gif, docs/export-sheet.png, docs/textdialog.png, docs/drawing.png, docs/codemenu.png and docs/effect.png"
