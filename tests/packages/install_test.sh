#!/usr/bin/env bash
# The install rules every package is built from: DESTDIR=… cmake --install
# of this build, by component and whole, plain and --strip, gives exactly
# the expected files with their modes, the texts the same as the sources
# and programs that run from there; and the module's folder follows
# CMAKE_INSTALL_LIBEXECDIR at every configure unless it is set itself.
#   install_test.sh SOURCE_DIR BUILD_DIR [TOOLCHAIN_FILE]
# In a cross build the programs run under $TOLVENRA_EMULATOR.
set -u
root="$1" build="$2" toolchain="${3:-}"
source "$root/tests/x11/lib.sh"
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")"
p="${prefix#/}"

declare -A expected=(
  [xscreensaver]="
-rwxr-xr-x $p/libexec/xscreensaver/tolvenra
-rw-r--r-- $p/share/man/man6/tolvenra.6
-rw-r--r-- $p/share/xscreensaver/config/tolvenra.xml"
  [wayland]="
-rwxr-xr-x $p/bin/tolvenra-wayland
-rw-r--r-- $p/share/man/man6/tolvenra-wayland.6
-rw-r--r-- $p/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop"
)
declare -A sources=(
  [$p/share/man/man6/tolvenra.6]=x11/tolvenra.6
  [$p/share/xscreensaver/config/tolvenra.xml]=x11/tolvenra.xml
  [$p/share/man/man6/tolvenra-wayland.6]=wayland/tolvenra-wayland.6
  [$p/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop]=wayland/package/tolvenra-wayland.desktop
)
declare -A built=(
  [$p/libexec/xscreensaver/tolvenra]=x11/tolvenra
  [$p/bin/tolvenra-wayland]=wayland/tolvenra-wayland
)
# listing DIR: its files with their modes; every folder must be 0755.
listing() { (cd "$1" && find . -type f -printf '%M %P\n' | LC_ALL=C sort); }
folders_ok() { [ -z "$(cd "$1" && find . -mindepth 1 -type d ! -perm 0755)" ]; }
symbols() { readelf -S "$1" | grep -qE '\.symtab'; }

for component in xscreensaver wayland; do
  for strip in "" --strip; do
    dest="$scratch/$component$strip"
    # An umask that would make the files group-writable if they took it.
    (umask 002 && DESTDIR="$dest" cmake --install "$build" --component "$component" $strip) \
      >"$scratch/install.log" 2>&1 || { echo "cmake --install --component $component $strip failed:"; cat "$scratch/install.log"; exit 1; }
    want="$(grep . <<<"${expected[$component]}" | LC_ALL=C sort)"
    check "--component $component $strip: exactly its files, with their modes" \
      '[ "$(listing "$dest")" = "$want" ] && folders_ok "$dest"' ||
      diff <(echo "$want") <(listing "$dest")
    for file in $(awk '{ print $2 }' <<<"$want"); do
      if [ -n "${sources[$file]:-}" ]; then
        [ -n "$strip" ] || check "$file is ${sources[$file]}" 'cmp -s "$dest/$file" "$root/${sources[$file]}"'
      elif [ -n "$strip" ]; then
        check "$file is stripped (the build's has symbols)" \
          '! symbols "$dest/$file" && symbols "$build/${built[$file]}"'
        # shellcheck disable=SC2086  # the emulator and its arguments, as words
        check "$file runs from there: -help exits 0" '${TOLVENRA_EMULATOR:-} "$dest/$file" -help >/dev/null'
      else
        check "$file is the build's" 'cmp -s "$dest/$file" "$build/${built[$file]}"'
      fi
    done
  done
done
DESTDIR="$scratch/all" cmake --install "$build" >/dev/null 2>&1
both="$(printf '%s\n%s\n' "${expected[xscreensaver]}" "${expected[wayland]}" | grep . | LC_ALL=C sort)"
check "without --component: both components' files, no more" '[ "$(listing "$scratch/all")" = "$both" ]' ||
  diff <(echo "$both") <(listing "$scratch/all")

# Where the module goes, as each configure of a packaging build works it
# out; read off the install script, which records every destination.
module_destination() {
  cmake -S "$root" -B "$scratch/configured" -DBUILD_TESTING=OFF -DTOLVENRA_WEB=OFF \
        ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "$@" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; return 1; }
  grep -o 'DESTINATION "[^"]*" TYPE EXECUTABLE FILES "[^"]*/x11/tolvenra"' "$scratch/configured/cmake_install.cmake" |
    sed 's/^DESTINATION "\([^"]*\)".*/\1/'
}
# One folder, configured again and again: a default that froze at the
# first configure would show here.
cases=(
  "-DCMAKE_INSTALL_PREFIX=/usr|\${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver"
  "-DCMAKE_INSTALL_LIBEXECDIR=lib|\${CMAKE_INSTALL_PREFIX}/lib/xscreensaver"
  "-DTOLVENRA_XSCREENSAVER_MODULE_DIR=/usr/lib/xscreensaver|/usr/lib/xscreensaver"
  "-DTOLVENRA_XSCREENSAVER_MODULE_DIR=|\${CMAKE_INSTALL_PREFIX}/lib/xscreensaver"
  "-DCMAKE_INSTALL_LIBEXECDIR=libexec|\${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver"
)
for entry in "${cases[@]}"; do
  given="${entry%%|*}" want="${entry#*|}"
  got="$(module_destination "$given")"
  check "configured again with $given: the module goes to $want" '[ "$got" = "$want" ]' || echo "   got: $got"
done
finish
