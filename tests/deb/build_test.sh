#!/usr/bin/env bash
# The fixture of the package tests: tools/make-deb builds the two Debian
# packages from the source tarball into OUTPUT_DIR, once a build; the other
# tests unpack them there. It prints each package's size and how long the
# build took.
#   build_test.sh SOURCE_DIR TARBALL OUTPUT_DIR
set -u
root="$1" tarball="$2" out="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need_build_tools
[ -f "$tarball" ] || { echo "no tarball $tarball (the test source_tarball makes it)"; exit 1; }
# Nothing of an earlier build may stand in for this one's.
rm -rf "$out"
begin=$(date +%s%N)
"$root/tools/make-deb" -a "$deb_arch" "$out" "$tarball" >"$scratch/paths.txt" 2>"$scratch/make-deb.err"
status=$?
seconds="$(( ($(date +%s%N) - begin) / 1000000 ))"
seconds="$((seconds / 1000)).$(printf %03d $((seconds % 1000)))"
check "tools/make-deb -a $deb_arch built from ${tarball##*/} (status $status, $seconds s)" '[ "$status" = 0 ]' ||
  cat "$scratch/make-deb.err"
expected="$(for kind in xscreensaver wayland; do deb_path "$out" "$kind"; done)"
check "it printed the two packages' paths, one a line" '[ "$(cat "$scratch/paths.txt")" = "$expected" ]' ||
  cat "$scratch/paths.txt"
check "the two packages are all there is in $out" \
  '[ "$(find "$out" -mindepth 1 | LC_ALL=C sort)" = "$(LC_ALL=C sort <<<"$expected")" ]' ||
  find "$out" -mindepth 1
while read -r deb; do
  [ -f "$deb" ] && echo "   ${deb##*/}: $(stat -c %s "$deb") bytes"
done <<<"$expected"
finish
