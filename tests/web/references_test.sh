#!/usr/bin/env bash
# The committed GDI pictures of tests/web/gdi/ against GDI's drawing now:
# made again under Wine, every picture must match pixel for pixel.
#   references_test.sh RENDER_GDI_EXE WINE_PREFIX OUT_DIR COMMITTED_DIR
set -u
exe="$1" prefix="$2" out="$3" committed="$4"
rm -rf "$out"
"$(dirname "$0")/make-gdi-references" "$exe" "$prefix" "$out" >/dev/null || { echo "FAIL: could not draw the pictures"; exit 1; }
failed=0
for file in "$committed"/*.png; do
  name="$(basename "$file")"
  differ=$(compare -metric AE "$file" "$out/$name" null: 2>&1)
  if [ "$differ" = 0 ]; then echo "PASS: $name is GDI's picture"
  else echo "FAIL: $name: $differ pixels differ from GDI's drawing ($out/$name)"; failed=1; fi
done
exit $failed
