#!/usr/bin/env bash
# Both installers built twice more from the release's savers, in folders of
# different names, under different umasks, time zones and locales, from
# savers of different file times, a second apart at least: the same bytes
# each time, and the same as the release's own; no build path in them.
#   reproducible_test.sh SOURCE_DIR RELEASE_DIR
set -u
root="$1" release="$2"
source "$root/tests/x11/lib.sh"
version="$(sed -n 's/^version=//p' "$root/tools/make-release")"
command -v wixl >/dev/null || { echo "SKIP: wixl is missing (bash .ci/install-deps installs it)"; exit 77; }
[ -f "$release/Tolvenra-$version.zip" ] || { echo "no release in $release (the release_zip test makes it)"; exit 1; }
(cd "$scratch" && cmake -E tar xf "$release/Tolvenra-$version.zip")
released="$scratch/Tolvenra-$version"
settings=("022 UTC C one 2001-02-03T04:05:06" "077 Asia/Tokyo C.UTF-8 second/build 2024-12-31T23:59:59")
for pair in x64:64-bit x86:32-bit; do
  arch="${pair%%:*}" folder="${pair#*:}"
  msis=()
  for run in 0 1; do
    read -r mask zone locale dir stamp <<<"${settings[$run]}"
    mkdir -p "$scratch/$dir"
    cp "$released/$folder/Tolvenra.scr" "$scratch/$dir/Tolvenra.scr"
    touch -d "$stamp" "$scratch/$dir/Tolvenra.scr"
    # What wixl takes from the clock must not come out the same by luck.
    start=$(date +%s)
    while [ "$(date +%s)" = "$start" ]; do sleep 0.05; done
    (umask "$mask" && TZ="$zone" LC_ALL="$locale" "$root/tools/make-msi" "$arch" "$scratch/$dir/Tolvenra.scr" \
       https://brintolle.example/tolvenra/ "$scratch/$dir/out") >"$scratch/make-msi.log" 2>&1 ||
      { echo "tools/make-msi failed:"; cat "$scratch/make-msi.log"; exit 1; }
    msis+=("$(tail -n1 "$scratch/make-msi.log")")
  done
  sha256sum "${msis[@]}" "$released/Tolvenra-$version-$arch.msi" | sed "s#$scratch/##"
  echo "   $(stat -c %s "${msis[0]}") bytes"
  check "$arch: the two packages are the same bytes" 'cmp "${msis[0]}" "${msis[1]}"'
  check "$arch: and the same as the release's" 'cmp "${msis[0]}" "$released/Tolvenra-$version-$arch.msi"'
  check "$arch: no build path is written into the package" \
    '! grep -a -q -e "$scratch" -e "$root" "${msis[0]}"'
done
finish
