#!/bin/sh
# fontgen on real fonts of Debian's xfonts-base: the one the build reads is taken, and
# each kind of font it must refuse stops it with the reason.
#   fontgen_test.sh FONTGEN FONTDIR
fontgen=$1
fonts=$2
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
failed=0

# font, then the words its refusal must say (empty: it must be taken)
while IFS='|' read -r font words; do
    [ -n "$font" ] || continue
    if "$fontgen" "$fonts/$font" "$out/glyphs.cpp" table 2>"$out/err"; then
        if [ -n "$words" ]; then
            echo "FAIL: $font was taken; wanted a refusal saying: $words"
            failed=1
        elif ! grep -q '^const FontTable table{5, entries};' "$out/glyphs.cpp"; then
            echo "FAIL: $font: no table of five-column cells in the output"
            failed=1
        fi
    elif [ -z "$words" ]; then
        echo "FAIL: $font refused: $(cat "$out/err")"
        failed=1
    elif ! grep -qF "$words" "$out/err"; then
        echo "FAIL: $font refused, but not saying \"$words\": $(cat "$out/err")"
        failed=1
    fi
done <<'CASES'
5x8.pcf.gz|
5x8-ISO8859-1.pcf.gz|has no glyph for Č (U+010C), č (U+010D), Ď (U+010E)
5x8-ISO8859-2.pcf.gz|the font has no Unicode map
6x13.pcf.gz|glyphs of 6x13 do not fit the 8x8 matrix
missing.pcf.gz|not a font FreeType reads
CASES
exit $failed
