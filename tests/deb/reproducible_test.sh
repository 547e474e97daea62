#!/usr/bin/env bash
# Two clean builds of the module's package from this tree, in folders of
# different names, under different umasks, time zones and locales, must
# give the same bytes; no build path may be in it.
#   reproducible_test.sh SOURCE_DIR
set -u
root="$1"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need dpkg-shlibdeps dpkg-dev
debs=()
settings=("022 UTC C" "077 Asia/Tokyo C.UTF-8")
for run in 0 1; do
  dir="$scratch/one"
  [ "$run" = 1 ] && dir="$scratch/second/build"
  read -r mask zone locale <<<"${settings[$run]}"
  (umask "$mask" && TZ="$zone" LC_ALL="$locale" TOLVENRA_BUILD_DIR="$dir" \
     "$root/tools/make-deb" "$dir/out") >"$scratch/make-deb.log" 2>&1 ||
    { echo "tools/make-deb failed:"; cat "$scratch/make-deb.log"; exit 1; }
  debs+=("$(tail -n1 "$scratch/make-deb.log")")
done
sha256sum "${debs[@]}" | sed "s#$scratch/##"
check "the two packages are the same bytes" 'cmp "${debs[0]}" "${debs[1]}"'
mkdir "$scratch/unpacked"
dpkg-deb -R "${debs[0]}" "$scratch/unpacked"
check "no build path is written into the package" \
  '! grep -r -a -q -e "$scratch" -e "$root" "$scratch/unpacked"'
finish
