#!/usr/bin/env bash
# Two clean builds of the saver from this tree, in folders of different
# names, must give the same bytes.
#   reproducible_test.sh SOURCE_DIR TOOLCHAIN_FILE
set -eu
source_dir="$1"; toolchain="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for dir in "$work/one" "$work/second/build"; do
  cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  cmake --build "$dir" --target Tolvenra >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
done
sha256sum "$work/one/Tolvenra.scr" "$work/second/build/Tolvenra.scr" | sed "s#$work/##"
cmp "$work/one/Tolvenra.scr" "$work/second/build/Tolvenra.scr"
if grep -a -q -e "$work" -e "$source_dir" "$work/one/Tolvenra.scr"; then
  echo "a build path is written into the binary"
  exit 1
fi
echo "identical"
