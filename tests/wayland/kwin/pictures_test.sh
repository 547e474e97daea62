#!/usr/bin/env bash
# On KWin with two 800x600 outputs side by side, another program's
# full-screen window (two-colour checks) up first: the client covers each
# output with an overlay of its size, and each output shows GDI's picture
# pixel for pixel at its own seed (the second's one past the first's, so
# the two differ); not one pixel of the checks shows, and the keyboard is
# the client's. After SIGTERM the other window is full screen and active
# again and shows its checks again.
#   pictures_test.sh CLIENT PATTERN_WINDOW GDI_PICTURES
set -u
client="$1" pattern="$2" gdi="$3"
source "$(dirname "$0")/lib.sh"

start_kwin 2 800x600
"$pattern" >"$scratch/pattern.out" 2>"$scratch/pattern.err" &
started+=($!)
shown() { grep -qx "shown 800x600" "$scratch/pattern.out"; }
check "the other window is up" 'until_ 20 shown'
# KWin raises an active full-screen window to its active layer (6).
other="tolvenra-pattern 6 1 1 800x600 0 0"
check "the other window is full screen on the first output, and active" 'others_are "$other"'
check "its checks show" 'grab Virtual-0 "$scratch/checks.png"'
check "two colours in equal parts ($(colours "$scratch/checks.png" | tr '\n' ' '))" \
  '[ "$(colours "$scratch/checks.png" | awk "\$2 == 240000" | wc -l)" = 2 ]'
# Else a saver that left the checks showing could pass for GDI's picture.
apart=$(compare -metric AE "$scratch/checks.png" "$gdi/800x600-12.png" null: 2>&1)
check "the checks differ from GDI's picture at every pixel ($apart)" '[ "$apart" = 480000 ]'

export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20
start_client
check "an overlay on each output, of its size" \
  'until_ 20 overlays_on 800x600 0 0 800x600 800 0'
shows Virtual-0 "$gdi/800x600-12.png"
check "the first output: GDI's picture ($differ pixels differ)" '[ "$differ" = 0 ]'
shows Virtual-1 "$gdi/800x600-12+1.png"
check "the second output: GDI's picture at the next seed ($differ pixels differ)" '[ "$differ" = 0 ]'
apart=$(compare -metric AE "$scratch/Virtual-0.png" "$scratch/Virtual-1.png" null: 2>&1)
check "the two outputs differ ($apart pixels)" '[ "$apart" -gt 0 ] 2>/dev/null'

check "under them the other window stays full screen, no longer active" \
  'others_are "tolvenra-pattern 2 1 0 800x600 0 0"'
keyboard() { windows | awk -v pid="$client_pid" '$1 == pid && $5 == 1' | wc -l; }
check "one of the overlays is active: the keyboard is the client's" '[ "$(keyboard)" = 1 ]'

stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
check "the other window is full screen and active again" 'until_ 10 others_are "$other"'
shows Virtual-0 "$scratch/checks.png" 10
check "its checks show again ($differ pixels differ)" '[ "$differ" = 0 ]'
finish
