#!/usr/bin/env bash
# On KWin with one output of 800x600 logical pixels at scale 2: the client
# covers it with an overlay of 800x600 logical pixels, and the output's
# 1600x1200 pixels show GDI's picture at that size pixel for pixel, not a
# picture of 800x600 made twice as large.
#   scale_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_kwin 1 800x600 2
check "the output's screenshot is 1600x1200" \
  '[ "$(identify -format %wx%h "$scratch/ready.png")" = 1600x1200 ]'
TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20 start_client
check "an overlay of 800x600 logical pixels" 'until_ 20 overlays_on 800x600 0 0'
shows Virtual-0 "$gdi/1600x1200-12.png"
check "GDI's picture at 1600x1200 ($differ pixels differ)" '[ "$differ" = 0 ]'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
