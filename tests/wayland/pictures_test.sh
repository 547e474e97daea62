#!/usr/bin/env bash
# Each output's picture against GDI's at that output's size and seed, pixel
# for pixel: 800x600 and 640x480 side by side; an output added while it
# runs gets a picture of its own, and one resized starts again at the new
# size, while the others stand as they were. Output k (in the order they
# were announced) is seeded one on from output k-1, so outputs of one size
# differ.
#   pictures_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_sway
size_output HEADLESS-1 800x600 0 0
add_output 640x480 800 0
second="$output"

export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20
start_client
check "an overlay over each output, as large as it" 'until_ 20 overlay_on HEADLESS-1 "$second"'
shows HEADLESS-1 "$gdi/800x600-12.png"
check "800x600: GDI's picture ($differ pixels differ)" '[ "$differ" = 0 ]'
shows "$second" "$gdi/640x480-12+1.png"
check "640x480 beside it: GDI's picture at the next seed ($differ pixels differ)" '[ "$differ" = 0 ]'

add_output 640x480 1440 0
third="$output"
check "an output added: an overlay of its own" 'until_ 20 overlay_on HEADLESS-1 "$second" "$third"'
shows "$third" "$gdi/640x480-12+2.png"
check "the added output: GDI's picture at 640x480, two seeds on ($differ pixels differ)" '[ "$differ" = 0 ]'
differ=$(compare -metric AE "$scratch/$second.png" "$scratch/$third.png" null: 2>&1)
check "two outputs of 640x480: two pictures ($differ pixels differ)" '[ "$differ" -gt 1000 ]'

size_output "$third" 800x600 1440 0
check "the added output resized to 800x600: covered whole again" \
  'until_ 20 overlay_on HEADLESS-1 "$second" "$third"'
shows "$third" "$gdi/800x600-12+2.png"
check "the resized output: GDI's picture at 800x600, its seed kept ($differ pixels differ)" '[ "$differ" = 0 ]'
shows HEADLESS-1 "$gdi/800x600-12.png" 1
check "the first output kept its picture ($differ pixels differ)" '[ "$differ" = 0 ]'
differ=$(compare -metric AE "$scratch/HEADLESS-1.png" "$scratch/$third.png" null: 2>&1)
check "two outputs of 800x600: two pictures ($differ pixels differ)" '[ "$differ" -gt 1000 ]'
shows "$second" "$gdi/640x480-12+1.png" 1
check "the second output kept its picture ($differ pixels differ)" '[ "$differ" = 0 ]'

stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
