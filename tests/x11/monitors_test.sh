#!/usr/bin/env bash
# The module in a given window on a server with RandR 1.5 monitors (Xvfb
# with two monitors set by xrandr, listed before the screen's own): the
# picture is seeded one on per place in the server's list, the place of
# the monitor that holds the window's centre. Each window's picture is
# GDI's at its size and seed, pixel for pixel.
#   monitors_test.sh MODULE HELPER GDI_PICTURES_DIR OUTPUT_DIR
set -u
module="$1" helper="$2" gdi="$3" out="$4"
source "$(dirname "$0")/lib.sh"
command -v xrandr >/dev/null || { echo "xrandr is not installed (Debian package x11-xserver-utils)"; exit 1; }
mkdir -p "$out"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=10

start_xvfb 1440x600x24
xrandr --setmonitor left 800/211x600/158+0+0 none && xrandr --setmonitor right 640/169x480/127+800+0 none ||
  { echo "xrandr could not set the monitors"; exit 2; }
listed=$(xrandr --listactivemonitors |
  sed -nE 's|^ *[0-9]+: [+*]*([a-z]+) ([0-9]+)/[0-9]+x([0-9]+)/[0-9]+\+([0-9]+)\+([0-9]+).*|\1 \2x\3+\4+\5|p' | xargs)
check "the server lists left, right, then the screen ($listed)" \
  '[ "$listed" = "left 800x600+0+0 right 640x480+800+0 screen 1440x600+0+0" ]'

cases=(  # name, window size and place, GDI's picture, the colour of its twelfth tick
  "left 800x600 0 0 800x600-12.png ${known_colours[11]}"
  "right 640x480 800 0 640x480-12+1.png 151,130,125"
  "across-centre-right 640x480 700 60 640x480-12+1.png 151,130,125"
)
for c in "${cases[@]}"; do
  read -r name size x y reference last <<<"$c"
  test_window "$size"
  xdotool windowmove --sync "$window" "$x" "$y"
  "$module" -window-id "$window" &
  pid=$!
  started+=($pid)
  settle "$out/$name.png" "$window" shows "$last" || echo "   the $name picture did not settle"
  differ=$(compare -metric AE "$out/$name.png" "$gdi/$reference" null: 2>&1)
  check "$name ($size+$x+$y): GDI's $reference pixel for pixel ($differ differ)" '[ "$differ" = 0 ]'
  stop "$pid"
  kill "$window_pid"
  wait "$window_pid" 2>/dev/null
done
finish
