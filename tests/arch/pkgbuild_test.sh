#!/usr/bin/env bash
# tools/make-pkgbuild: the release's PKGBUILD is the tree's with the
# tarball's sum in place of the placeholder, and its .SRCINFO is what
# makepkg --printsrcinfo gives for it; makepkg's integrity check passes it
# with the tarball and fails it with another, as it fails the tree's own
# PKGBUILD; and it refuses what would give a PKGBUILD for another tarball.
#   pkgbuild_test.sh SOURCE_DIR TARBALL
set -u
root="$1" tarball="$2"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/arch/lib.sh"
version="$(release_version)"
template="$root/packaging/arch/PKGBUILD"
[ -f "$tarball" ] || { echo "no tarball $tarball (the fixture source_tarball makes it)"; exit 1; }
sum="$(sha256sum "$tarball" | cut -d' ' -f1)"

out="$scratch/release"
"$root/tools/make-pkgbuild" "$out" "$tarball" >"$scratch/made.txt" 2>"$scratch/made.err"
status=$?
check "it makes the PKGBUILD and .SRCINFO and prints their paths (status $status)" \
  '[ "$status" = 0 ] && [ "$(cat "$scratch/made.txt")" = "$(printf "%s\n" "$out/PKGBUILD" "$out/.SRCINFO")" ] &&
   [ -s "$out/PKGBUILD" ] && [ -s "$out/.SRCINFO" ]' || cat "$scratch/made.err"
changed="$(diff "$template" "$out/PKGBUILD" | grep '^[<>]')"
check "the PKGBUILD is the tree's but for sha256sums, the tarball's $sum" \
  '[ "$changed" = "$(printf "%s\n" "< sha256sums=('"'"'@TARBALL_SHA256@'"'"')" "> sha256sums=('"'"'$sum'"'"')")" ]' ||
  echo "$changed"

# makepkg's own .SRCINFO for that PKGBUILD, in a folder of the builder's.
srcinfo_dir="$(builder_folder srcinfo)"
cp "$out/PKGBUILD" "$srcinfo_dir/"
builder_owns "$srcinfo_dir"
builder "$srcinfo_dir" makepkg --printsrcinfo >"$scratch/srcinfo" 2>"$scratch/srcinfo.err"
check "the .SRCINFO is makepkg --printsrcinfo's for the PKGBUILD" \
  '[ -s "$scratch/srcinfo" ] && cmp -s "$scratch/srcinfo" "$out/.SRCINFO"' ||
  { cat "$scratch/srcinfo.err"; diff "$scratch/srcinfo" "$out/.SRCINFO"; }
field() { sed -n "s/^	$1 = //p" "$out/.SRCINFO"; }
check "it gives pkgver $version (the release's), sha256sums $sum" \
  '[ "$(field pkgver)" = "$version" ] && [ "$(field sha256sums)" = "$sum" ]'
check "its one source is the release's ${tarball##*/} under https://brintolle.example/tolvenra/" \
  '[ "$(field source | wc -l)" = 1 ] && [[ "$(field source)" == https://brintolle.example/tolvenra/*/"${tarball##*/}" ]]'
check "it names the two packages" \
  '[ "$(sed -n "s/^pkgname = //p" "$out/.SRCINFO")" = "$(printf "%s\n" tolvenra-xscreensaver tolvenra-wayland)" ]'

# makepkg's integrity check, the tarball found beside the PKGBUILD (never
# fetched): it passes only the release's PKGBUILD with its own tarball.
cp "$tarball" "$scratch/altered.tar.gz"
printf x >>"$scratch/altered.tar.gz"
cases=(
  "the release's PKGBUILD with its tarball|$out/PKGBUILD|$tarball|Passed"
  "the release's PKGBUILD with a tarball of other bytes|$out/PKGBUILD|$scratch/altered.tar.gz|FAILED"
  "the tree's PKGBUILD (its placeholder) with the tarball|$template|$tarball|FAILED"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name pkgbuild source expected <<<"$entry"
  n=$((n + 1))
  dir="$(builder_folder "verify$n")"
  cp "$pkgbuild" "$dir/PKGBUILD"
  cp "$source" "$dir/${tarball##*/}"
  builder_owns "$dir"
  builder "$dir" makepkg --verifysource -d >"$scratch/verify$n.log" 2>&1
  status=$?
  line="$(grep -F "${tarball##*/} ..." "$scratch/verify$n.log" | sed 's/^ *//')"
  if [ "$expected" = Passed ]; then ok='[ "$status" = 0 ]'; else ok='[ "$status" != 0 ]'; fi
  check "makepkg --verifysource, $name: $expected (status $status; $line)" \
    "$ok"' && [ "$line" = "${tarball##*/} ... $expected" ]' || cat "$scratch/verify$n.log"
done

# What would give a PKGBUILD of the wrong tarball or none: refused with a
# message, and no PKGBUILD made.
mkdir -p "$scratch/other"
cp "$tarball" "$scratch/other/tolvenra-9.9.tar.gz"
cp "$template" "$scratch/template.before"
misuse=(
  "no arguments||"
  "no such tarball|$scratch/none|$scratch/missing/${tarball##*/}"
  "a tarball of another version|$scratch/none|$scratch/other/tolvenra-9.9.tar.gz"
)
for entry in "${misuse[@]}"; do
  IFS='|' read -r name dir given <<<"$entry"
  args=()
  [ -n "$dir" ] && args=("$dir" "$given")
  "$root/tools/make-pkgbuild" "${args[@]}" >"$scratch/misuse.out" 2>"$scratch/misuse.err"
  status=$?
  check "$name: refused (status $status: $(head -n1 "$scratch/misuse.err")), nothing made" \
    '[ "$status" != 0 ] && [ -s "$scratch/misuse.err" ] && [ ! -s "$scratch/misuse.out" ] &&
     [ ! -e "$scratch/none" ]'
done
"$root/tools/make-pkgbuild" "$root/packaging/arch" "$tarball" >"$scratch/misuse.out" 2>"$scratch/misuse.err"
status=$?
check "the tree's own folder as OUTPUT_DIR: refused (status $status), its PKGBUILD as it was" \
  '[ "$status" != 0 ] && cmp -s "$template" "$scratch/template.before" && [ ! -e "$root/packaging/arch/.SRCINFO" ]'
finish
