#!/usr/bin/env bash
# The committed icon is what its generator draws: rebuild it and compare.
set -eu
root="$1"
pkg-config --exists libpng 2>/dev/null ||
  { echo "SKIP: no libpng to build the icon's generator (bash .ci/install-deps installs libpng-dev)"; exit 77; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$root/tools/make-icon" "$out/tolvenra.ico"
if cmp -s "$out/tolvenra.ico" "$root/resources/tolvenra.ico"; then
  echo "icon reproduced: $(stat -c %s "$out/tolvenra.ico") bytes"
else
  echo "resources/tolvenra.ico differs from what tools/make-icon draws; run tools/make-icon"
  exit 1
fi
