#!/usr/bin/env bash
# An output of 1600x1200 at scale 2: the buffer has the output's pixels, so
# the picture is GDI's at 1600x1200, not 800x600 blown up. The same output
# turned to scale 1 while it runs: the same pixels, now at buffer scale 1.
#   scale_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_sway
size_output HEADLESS-1 1600x1200 0 0 2
TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20 start_client
check "an overlay over the whole output" 'until_ 20 overlay_on HEADLESS-1'
shows HEADLESS-1 "$gdi/1600x1200-12.png"
check "GDI's picture at 1600x1200 ($differ pixels differ)" '[ "$differ" = 0 ]'
size_output HEADLESS-1 1600x1200 0 0 1
check "at scale 1: the whole output covered again" 'until_ 20 overlay_on HEADLESS-1'
shows HEADLESS-1 "$gdi/1600x1200-12.png"
check "at scale 1: GDI's picture at 1600x1200 ($differ pixels differ)" '[ "$differ" = 0 ]'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
