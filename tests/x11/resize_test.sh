#!/usr/bin/env bash
# The daemon resizes its window for the preview: the module reads the size
# again, so the figures after a resize are centred in the new size and the
# black figure's radius is half the new height, while the animation goes on
# where it was (the colours continue, they do not start again).
#
# The given window is white: the module's start paints it black, and after
# the resize (which clears it to white again) the black figure shows.
#   resize_test.sh MODULE HELPER OUTPUT_DIR
set -u
module="$1" helper="$2" out="$3"
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24
test_window 200x150 white

# centred W H X Y CX CY: the box W x H + X + Y is centred on (CX, CY), give
# or take a pixel.
centred() { within $((2 * $3 + $1)) $((2 * $5 - 2)) $((2 * $5 + 2)) &&
            within $((2 * $4 + $2)) $((2 * $6 - 2)) $((2 * $6 + 2)); }

TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=200 "$module" -window-id "$window" &
pid=$!
started+=($pid)

# The picture before the resize is read with the module stopped, so that
# however long the screenshot takes no tick comes between it and the
# resize, and ticks are left for after it. Tick 2 is the first to show.
before=0
for _ in $(seq 200); do
  kill -STOP "$pid"
  shot "$out/before.png" "$window"
  before=$(latest_tick "$out/before.png")
  [ "$before" -ge 2 ] && break
  kill -CONT "$pid"
  sleep 0.05
done
xdotool windowsize --sync "$window" 800 600
kill -CONT "$pid"
read -r bw bh bx by <<<"$(box "$out/before.png")"
check "before: the module painted the white window black" \
  '! colours "$out/before.png" | grep -q "^255,255,255 "'
check "before: tick $before drawn, with ticks to come, centred on (100, 75) ($bw x $bh + $bx + $by)" \
  'within "$before" 2 11 && centred $bw $bh $bx $by 100 75'

settle "$out/after.png" "$window" shows "${known_colours[11]}" ||
  echo "   the picture did not settle on tick 12"
read -r bw bh bx by <<<"$(box "$out/after.png" white)"
echo "   after: everything drawn lies in ${bw}x${bh}+${bx}+${by}"
check "after: centred on (400, 300)" 'centred $bw $bh $bx $by 400 300'
# The black figure of radius 300 spans x 100..700 and y 0..599; with the
# old height it would be 150 across.
check "after: the black figure has radius 300, half the new height" \
  'within $bw 598 601 && within $bh 598 600'
after=$(colours "$out/after.png" | awk '$1 != "0,0,0" && $1 != "255,255,255" { print $1 }' | sort)
later=$(printf '%s\n' "${known_colours[@]:before}" | sort)
check "after: only colours of ticks $((before + 1))..12 (the animation went on)" \
  '[ -n "$after" ] && [ -z "$(comm -23 <(echo "$after") <(echo "$later"))" ]'
stop "$pid"
check "ends with 0 on SIGTERM (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
