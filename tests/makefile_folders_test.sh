#!/usr/bin/env bash
# Make, unlike Ninja, does not make a custom command's output folder, nor
# the folder it is told to work in. Each target given, one whose rules write
# into a folder of their own, is built alone with CMake's default generator
# in a fresh tree, in parallel, so no other rule can have made the folder
# first.
#   makefile_folders_test.sh SOURCE_DIR TOOLCHAIN_FILE|"" TARGET...
set -eu
source_dir="$1"; toolchain="$2"; shift 2
[ $# -gt 0 ] || { echo "makefile_folders_test: no target given" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
for target in "$@"; do
  dir="$work/$target"
  args=(-S "$source_dir" -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release)
  [ -z "$toolchain" ] || args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  if ! cmake "${args[@]}" >"$work/configure-$target.log" 2>&1; then
    echo "FAILED: configuring for $target:"; tail -n 30 "$work/configure-$target.log"; failed=1; continue
  fi
  # Two rules of one target that start together show a folder one of them
  # relies on the other to make.
  if cmake --build "$dir" -j 8 --target "$target" >"$work/build-$target.log" 2>&1; then
    echo "ok: $target builds with Make from clean"
  else
    echo "FAILED: $target with Make from clean:"; tail -n 30 "$work/build-$target.log"; failed=1
  fi
  rm -rf "$dir"
done
exit "$failed"
