#!/usr/bin/env bash
# On gnome-shell (no layer shell: one full-screen toplevel per monitor),
# each monitor shows GDI's picture pixel for pixel at its own seed, the
# start seed plus the monitor's place in the order the outputs came:
# 800x600 beside 640x480, then two 800x600 monitors, which must differ.
# One gnome-shell for each layout.
#   pictures_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20

# layout LABEL SIZE_A SIZE_B PICTURE_A PICTURE_B: the client on a
# gnome-shell with the two monitors, each to show its picture.
layout() {
  local label="$1" a="$2" b="$3"
  start_gnome "$a" "$b"
  start_client
  check "$label: a full-screen toplevel on each monitor, of its size" \
    'until_ 20 toplevels_on "$a" 0 0 "$b" "${a%x*}" 0'
  shows Meta-0 "$gdi/$4"
  check "$label: the first monitor shows $4 ($differ pixels differ)" '[ "$differ" = 0 ]'
  shows Meta-1 "$gdi/$5"
  check "$label: the second monitor shows $5 ($differ pixels differ)" '[ "$differ" = 0 ]'
  stop "$client_pid"
  check "$label: SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
  check "$label: its windows go with it" '[ -z "$(windows | grep tolvenra)" ]'
  stop_gnome
}

layout "800x600 and 640x480" 800x600 640x480 800x600-12.png 640x480-12+1.png
layout "two of 800x600" 800x600 800x600 800x600-12.png 800x600-12+1.png
apart=$(compare -metric AE "$scratch/Meta-0.png" "$scratch/Meta-1.png" null: 2>&1)
check "the two 800x600 monitors differ ($apart pixels)" '[ "$apart" -gt 0 ] 2>/dev/null'
finish
