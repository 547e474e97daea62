#!/usr/bin/env bash
# Two clean builds of the packages from this tree, in folders of different
# names, under different umasks, time zones and locales, must give the same
# bytes; no build path may be in them. Each run makes the packages one
# after the other from one build tree.
#   reproducible_test.sh SOURCE_DIR xscreensaver|wayland...
set -u
root="$1"
shift
kinds=("$@")
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need dpkg-shlibdeps dpkg-dev
declare -A debs
settings=("022 UTC C" "077 Asia/Tokyo C.UTF-8")
for run in 0 1; do
  dir="$scratch/one"
  [ "$run" = 1 ] && dir="$scratch/second/build"
  read -r mask zone locale <<<"${settings[$run]}"
  for kind in "${kinds[@]}"; do
    (umask "$mask" && TZ="$zone" LC_ALL="$locale" TOLVENRA_BUILD_DIR="$dir" \
       "$root/tools/make-deb" -p "$kind" -a "$deb_arch" "$dir/out") >"$scratch/make-deb.log" 2>&1 ||
      { echo "tools/make-deb -p $kind failed:"; cat "$scratch/make-deb.log"; exit 1; }
    debs[$kind$run]="$(tail -n1 "$scratch/make-deb.log")"
  done
done
for kind in "${kinds[@]}"; do
  sha256sum "${debs[${kind}0]}" "${debs[${kind}1]}" | sed "s#$scratch/##"
  check "the two $kind packages are the same bytes" 'cmp "${debs[${kind}0]}" "${debs[${kind}1]}"'
  mkdir "$scratch/unpacked-$kind"
  dpkg-deb -R "${debs[${kind}0]}" "$scratch/unpacked-$kind"
  check "no build path is written into the $kind package" \
    '! grep -r -a -q -e "$scratch" -e "$root" "$scratch/unpacked-$kind"'
done
finish
