#!/usr/bin/env bash
# docs/animation.gif is what tools/make-animation makes, and its frames are
# the animation's: decoded by ImageMagick, frame 12 equals GDI's picture of
# 12 ticks (tests/web/gdi/, drawn under Wine).
#   animation_test.sh MAKE_ANIMATION SOURCE_DIR OUT_DIR
set -u
tool="$1" source="$2" out="$3"
rm -rf "$out" && mkdir -p "$out"
failed=0
check() {
  if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failed=1; fi
}
"$tool" "$out/animation.gif"
check "docs/animation.gif is what the tool makes" 'cmp -s "$out/animation.gif" "$source/docs/animation.gif"'
convert "$out/animation.gif" -coalesce "$out/frame-%02d.png"
check "40 frames" '[ "$(ls "$out"/frame-*.png | wc -l)" = 40 ]'
differ=$(compare -metric AE "$out/frame-11.png" "$source/tests/web/gdi/800x600-12.png" null: 2>&1)
check "frame 12 equals GDI's picture of 12 ticks ($differ pixels differ)" '[ "$differ" = 0 ]'
exit $failed
