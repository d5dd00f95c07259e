#!/bin/sh
# The README's pictures are as their sources are now (tools/picture-stamps check on the
# tree); and on a copy of the tree, a source changed alone fails for the pictures it draws,
# a picture changed alone fails for itself, and pictures made again with their stamps pass.
#   picturestamps_test.sh STAMPS ROOT
stamps=$1
root=$2
"$stamps" check "$root" || { echo "FAIL: the README's pictures are out of date (above)"; exit 1; }
copy=$(mktemp -d) || exit 1
trap 'rm -rf "$copy"' EXIT
(cd "$root" && tar cf - docs tools src) | (cd "$copy" && tar xf -)
echo '// a new caption' >>"$copy/src/window/anim/pacerow.cpp"
out=$("$stamps" check "$copy")
[ $? -ne 0 ] || { echo "FAIL: a changed source passed"; exit 1; }
case "$out" in *"docs/animation.png: what it shows changed"*) ;; *) echo "FAIL: not named: $out"; exit 1 ;; esac
case "$out" in *"docs/menu.png"*) echo "FAIL: a picture its change does not draw is named: $out"; exit 1 ;; esac
echo x >>"$copy/docs/animation.png"
"$stamps" write "$copy" && "$stamps" check "$copy" || { echo "FAIL: pictures made again with their stamps failed"; exit 1; }
echo x >>"$copy/docs/menu.png"
out=$("$stamps" check "$copy")
[ $? -ne 0 ] || { echo "FAIL: a picture changed by hand passed"; exit 1; }
case "$out" in *"docs/menu.png: changed since"*) ;; *) echo "FAIL: not named: $out"; exit 1 ;; esac
echo "1 passed, 0 failed"
