# Debian 12 packages the program and its tests need; sourced by ./run and ./test.
# Installs only what is missing, with sudo when not root.

# console-setup-linux holds the 8x8 console font the running text's glyphs are read from,
# xfonts-base the narrow 5x8 one, read through FreeType (libfreetype-dev); giflib
# (libgif-dev) writes the animations saved as GIF, which Qt cannot; libpng (libpng-dev) reads
# a large PNG row by row. openbox is the window manager the windows' placement is tested under.
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev libxcb1-dev fonts-liberation fonts-dejavu-core console-setup-linux xfonts-base libfreetype-dev libgif-dev libpng-dev qt6-translations-l10n)
test_packages=(clang-format xvfb xauth xdotool x11-utils socat dbus at-spi2-core gir1.2-atspi-2.0 python3-gi gcc-avr avr-libc openbox)
fuzz_packages=(clang libclang-rt-14-dev)
package_packages=(dpkg-dev file)
check_packages=(desktop-file-utils appstream lintian)
# The Windows side only (tools/windows, ./package-windows, ./test --windows): the MinGW
# cross-compiler, dpkg-source to unpack Qt's source, zip, NSIS for the installer, python3
# for the licence notices, and Wine to run the tests.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev zip nsis python3 wine64 wine)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir"
}
