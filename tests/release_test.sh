#!/usr/bin/env bash
# The release zip holds both savers in their folders, both installers, the
# README with the pages of docs/ it links to (and the links hold there), the
# licence and a SHA-256 list that matches them; the installers
# and the Debian packages of the XScreenSaver module and the Wayland client
# lie beside it, for this machine and for arm64, with a SHA-256 list of the
# zip, the installers and the packages (tests/deb/ checks what the packages hold, tests/msi/ what the
# installers do). The release is left in OUTPUT_DIR for the installer tests.
#   release_test.sh SOURCE_DIR OUTPUT_DIR
set -eu
root="$1" out="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
TOLVENRA_BUILD_DIR="$work/build" "$root/tools/make-release" "$out" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
v=1.0.0.1
zip="$out/Tolvenra-$v.zip"
listing=$(cd "$work" && cmake -E tar tf "$zip" | sort)
pages=($(cd "$root" && printf '%s\n' docs/*.md))
expected=$(printf "Tolvenra-$v/%s\n" 32-bit/Tolvenra.scr 64-bit/Tolvenra.scr Tolvenra-$v-x64.msi Tolvenra-$v-x86.msi \
  README.md LICENSE "${pages[@]}" SHA256SUMS | sort)
[ "$listing" = "$expected" ] || { echo "zip holds:"; echo "$listing"; exit 1; }
mkdir "$work/unpacked"
unpacked="$work/unpacked/Tolvenra-$v"
(cd "$work/unpacked" && cmake -E tar xf "$zip" && cd "Tolvenra-$v" && sha256sum -c SHA256SUMS)
[ "$(grep -c . "$unpacked/SHA256SUMS")" = $((6 + ${#pages[@]})) ] ||
  { echo "SHA256SUMS lists other than the $((6 + ${#pages[@]})) files:"; cat "$unpacked/SHA256SUMS"; exit 1; }
cmp "$unpacked/LICENSE" "$root/LICENSE"
cmp "$unpacked/README.md" "$root/README.md"
for page in "${pages[@]}"; do cmp "$unpacked/$page" "$root/$page"; done
# Unpacked, the README's links still lead somewhere; the pictures stay out.
"$root/tests/docs_links.py" --text-only "$unpacked" || { echo "the zip's pages link to what it lacks"; exit 1; }
objdump -f "$unpacked/32-bit/Tolvenra.scr" | grep -q 'pei-i386' || { echo "32-bit folder holds no i386 binary"; exit 1; }
objdump -f "$unpacked/64-bit/Tolvenra.scr" | grep -q 'pei-x86-64' || { echo "64-bit folder holds no x86-64 binary"; exit 1; }
# Each installer: the one beside the zip, for its platform, carrying the
# saver of its folder byte for byte.
for pair in x64:64-bit:x64 x86:32-bit:Intel; do
  IFS=: read -r arch folder platform <<<"$pair"
  msi="Tolvenra-$v-$arch.msi"
  cmp "$out/$msi" "$unpacked/$msi" || { echo "$msi beside the zip is not the one in it"; exit 1; }
  msiinfo suminfo "$out/$msi" | grep -qx "Template: $platform;1041" ||
    { echo "$msi is not for $platform:"; msiinfo suminfo "$out/$msi"; exit 1; }
  # Per machine, no custom action of ours, no reboot.
  [ "$(msiinfo export "$out/$msi" CustomAction | tail -n +4)" = "" ] ||
    { echo "$msi runs custom actions:"; msiinfo export "$out/$msi" CustomAction; exit 1; }
  msiinfo export "$out/$msi" Property | tr -d '\r' | grep -qx $'ALLUSERS\t1' || { echo "$msi is not per machine"; exit 1; }
  ! msiinfo export "$out/$msi" InstallExecuteSequence | grep -qE '^(ScheduleReboot|ForceReboot)' ||
    { echo "$msi asks for a reboot"; exit 1; }
  mkdir "$work/$arch"
  msiextract -C "$work/$arch" "$out/$msi" >/dev/null
  found="$(cd "$work/$arch" && find . -type f)"
  [ "$(wc -l <<<"$found")" = 1 ] || { echo "$msi holds more than the saver:"; echo "$found"; exit 1; }
  cmp "$work/$arch/$found" "$unpacked/$folder/Tolvenra.scr" ||
    { echo "$msi carries another saver than $folder/Tolvenra.scr"; exit 1; }
  echo "$msi: $(stat -c %s "$out/$msi") bytes, carries $folder/Tolvenra.scr as $found"
done
arch="$(dpkg --print-architecture)"
debs=() rpms=()
for a in "$arch" arm64; do debs+=("tolvenra-xscreensaver_${v}_$a.deb" "tolvenra-wayland_${v}_$a.deb"); done
for a in x86_64 aarch64; do rpms+=("tolvenra-xscreensaver-$v-1.$a.rpm" "tolvenra-wayland-$v-1.$a.rpm"); done
tarball="tolvenra-$v.tar.gz"
# Beside the zip: the release's files and one list of all of them.
beside=$(cd "$out" && find . -mindepth 1 ! -path "./Tolvenra-$v" ! -path "./Tolvenra-$v/*" -printf '%P\n' | sort)
expected=$(printf '%s\n' "Tolvenra-$v.zip" "Tolvenra-$v-x64.msi" "Tolvenra-$v-x86.msi" "$tarball" "${debs[@]}" \
  "${rpms[@]}" aur aur/PKGBUILD aur/.SRCINFO SHA256SUMS | sort)
[ "$beside" = "$expected" ] || { echo "beside the zip:"; echo "$beside"; exit 1; }
listed=$(awk '{ print $2 }' "$out/SHA256SUMS" | sort)
[ "$listed" = "$(grep -vx -e SHA256SUMS -e aur <<<"$expected")" ] ||
  { echo "the release's SHA256SUMS lists other than the zip, the installers, the source and the packages:"; cat "$out/SHA256SUMS"; exit 1; }
# The tarball is the work tree's source, which the PKGBUILD and the AUR's
# .SRCINFO name by its sum.
sum="$(sha256sum "$out/$tarball" | cut -d' ' -f1)"
grep -qx "[[:space:]]*sha256sums = $sum" "$out/aur/.SRCINFO" ||
  { echo "aur/.SRCINFO does not give the tarball's sum $sum:"; cat "$out/aur/.SRCINFO"; exit 1; }
grep -q "$sum" "$out/aur/PKGBUILD" || { echo "aur/PKGBUILD does not give the tarball's sum $sum"; exit 1; }
"$root/tools/make-tarball" "$work/tarball" --work-tree >/dev/null
cmp "$out/$tarball" "$work/tarball/$tarball" || { echo "$tarball is not the work tree's source"; exit 1; }
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || { echo "the release's SHA256SUMS does not match its files"; exit 1; }
# The release again from the same builds, a second later, under another
# umask: the same bytes (the builds' own sameness is reproducible_build's).
start=$(date +%s)
while [ "$(date +%s)" = "$start" ]; do sleep 0.05; done
(umask 077 && TOLVENRA_BUILD_DIR="$work/build" "$root/tools/make-release" "$work/again") >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
for made in "Tolvenra-$v.zip" "Tolvenra-$v-x64.msi" "Tolvenra-$v-x86.msi" "$tarball" "${debs[@]}" "${rpms[@]}" \
            aur/PKGBUILD aur/.SRCINFO SHA256SUMS; do
  cmp "$out/$made" "$work/again/$made" || { echo "$made came out different the second time"; exit 1; }
done
for deb in "${debs[@]}"; do
  a="${deb##*_}" a="${a%.deb}"
  [ "$(dpkg-deb -f "$out/$deb" Package Version Architecture)" = \
    "$(printf 'Package: %s\nVersion: %s\nArchitecture: %s' "${deb%%_*}" "$v" "$a")" ] ||
    { echo "$deb is not package ${deb%%_*} of version $v for $a:"; dpkg-deb -f "$out/$deb"; exit 1; }
done
echo "release zip: $(stat -c %s "$zip") bytes"
for made in "$tarball" "${debs[@]}" "${rpms[@]}"; do echo "$made: $(stat -c %s "$out/$made") bytes"; done
