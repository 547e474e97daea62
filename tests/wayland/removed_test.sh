#!/usr/bin/env bash
# An output that goes away while the picture is still being drawn takes its
# view with it; the other output's picture goes on to GDI's, and the client
# goes on running. (Headless outputs cannot go away: these are windows of a
# nested sway, closed on its parent.)
#   removed_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_nested_sway
size_output WL-1 800x600 0 0
add_output 640x480 800 0
second="$output"

# Ticks long enough that the picture is far from done when the output goes
# (and a first screenshot, which may be slow, taken before the start).
grab WL-1 "$scratch/warm.png"
TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=250 start_client
check "an overlay over each output" 'until_ 20 overlay_on WL-1 "$second"'
unplug "$second"
grab WL-1 "$scratch/after.png"
differ=$(compare -metric AE "$scratch/after.png" "$gdi/800x600-12.png" null: 2>&1)
check "WL-1's picture was not yet done when $second went ($differ pixels to go)" \
  '[ "$differ" != 0 ]'
gone() { ! output_names | grep -qx "$second"; }
check "$second is gone" 'until_ 10 gone'
check "its surface went with it, WL-1 still covered" 'until_ 10 overlay_on WL-1'
shows WL-1 "$gdi/800x600-12.png"
check "WL-1's picture went on to GDI's ($differ pixels differ)" '[ "$differ" = 0 ]'
check "the client is still running" 'kill -0 "$client_pid" 2>/dev/null'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
