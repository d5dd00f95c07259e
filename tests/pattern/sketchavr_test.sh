#!/bin/sh
# The sketch --export writes, for a picture and for frames, compiled and linked for an
# Arduino Uno's ATmega328P by Debian's gcc-avr and avr-libc, against the test's own stubs of
# the few core calls it makes. Skipped (77) where no AVR compiler is installed.
set -eu
program=$1
stubs=$2
command -v avr-g++ >/dev/null 2>&1 || { echo "no avr-g++ (Debian's gcc-avr, avr-libc)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '# obrazec\n0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C\n' >"$work/obrazec.txt"
printf '# animace\n200 0x3C 0x42 0xA5 0x81 0xA5 0x99 0x42 0x3C\n500 0x81 0 0 0 0 0 0 0x81\n60000 1 2 3 4 5 6 7 8\n' >"$work/animace.txt"
for input in obrazec animace; do
    for way in normal mirror-cw90; do
        QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" \
            "$program" --export arduino --orientation "$way" "$work/$input.txt" >"$work/$input.ino"
        avr-g++ -mmcu=atmega328p -Os -std=gnu++17 -Wall -Wextra -Werror -I"$stubs" -include Arduino.h \
            -x c++ "$work/$input.ino" -x none "$stubs/core.cpp" -o "$work/$input.elf"
        # The frames' tables go to flash, not to the 2 KB of RAM.
        if [ "$input" = animace ]; then
            avr-nm -C "$work/$input.elf" | grep -q ' [Tt] SNIMKY$' || { echo "SNIMKY is not in flash"; avr-nm -C "$work/$input.elf"; exit 1; }
        fi
        echo "$input ($way): compiled for the ATmega328P"
    done
done
