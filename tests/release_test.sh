#!/usr/bin/env bash
# The release zip holds both savers in their folders, the README and a
# SHA-256 list that matches them, and is the same every time; the module's
# Debian package lies beside it (tests/deb/ checks what it holds).
set -eu
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
TOLVENRA_BUILD_DIR="$work/build" "$root/tools/make-release" "$work/out" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
zip="$work/out/Tolvenra-1.0.0.1.zip"
# One commit, one zip: a second release, a second later at least (the zip
# keeps times in seconds), gives the same bytes.
sleep 1
TOLVENRA_BUILD_DIR="$work/build" "$root/tools/make-release" "$work/again" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
cmp "$zip" "$work/again/Tolvenra-1.0.0.1.zip" || { echo "a second release of this commit gave another zip"; exit 1; }
listing=$(cd "$work" && cmake -E tar tf "$zip" | sort)
expected=$(printf '%s\n' Tolvenra-1.0.0.1/32-bit/Tolvenra.scr Tolvenra-1.0.0.1/64-bit/Tolvenra.scr \
  Tolvenra-1.0.0.1/README.md Tolvenra-1.0.0.1/SHA256SUMS | sort)
[ "$listing" = "$expected" ] || { echo "zip holds:"; echo "$listing"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip" && cd Tolvenra-1.0.0.1 && sha256sum -c SHA256SUMS)
objdump -f "$work/unpacked/Tolvenra-1.0.0.1/32-bit/Tolvenra.scr" | grep -q 'pei-i386' || { echo "32-bit folder holds no i386 binary"; exit 1; }
objdump -f "$work/unpacked/Tolvenra-1.0.0.1/64-bit/Tolvenra.scr" | grep -q 'pei-x86-64' || { echo "64-bit folder holds no x86-64 binary"; exit 1; }
deb="$work/out/tolvenra-xscreensaver_1.0.0.1_$(dpkg --print-architecture).deb"
[ "$(dpkg-deb -f "$deb" Package Version)" = "$(printf 'Package: tolvenra-xscreensaver\nVersion: 1.0.0.1')" ] ||
  { echo "no package of version 1.0.0.1 beside the zip:"; ls "$work/out"; exit 1; }
echo "release zip: $(stat -c %s "$zip") bytes"
echo "module package: $(stat -c %s "$deb") bytes"
