#!/usr/bin/env bash
# On gnome-shell with one 1920x1080 monitor at scale 2: the client's
# full-screen toplevel is 960x540 logical pixels and draws the monitor's
# 1920x1080 pixels one for one: GDI's picture at 1920x1080, not a picture
# of 960x540 made twice as large.
#   scale_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_gnome 1920x1080
check "the monitor at scale 2" 'scale_monitor Meta-0 2'
TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20 WAYLAND_DEBUG=1 start_client
# mutter lays the stage out in the monitors' pixels.
check "a full-screen toplevel over the monitor" 'until_ 20 toplevels_on 1920x1080 0 0'
check "960x540 logical pixels, in buffers of 1920x1080 at scale 2" \
  'grep -q "xdg_toplevel@[0-9]*\.configure(960, 540," "$scratch/client.err" &&
   grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, 1920, 1080," "$scratch/client.err" &&
   grep -q "set_buffer_scale(2)" "$scratch/client.err"'
shows Meta-0 "$gdi/1920x1080-12.png"
check "GDI's picture at 1920x1080 ($differ pixels differ)" '[ "$differ" = 0 ]'
check "the screenshot is 1920x1080" '[ "$(identify -format %wx%h "$scratch/Meta-0.png")" = 1920x1080 ]'
# Each 2x2 block one colour is what a 960x540 picture made larger gives.
convert "$scratch/Meta-0.png" -sample 50% -sample 200% "$scratch/doubled.png"
doubled=$(compare -metric AE "$scratch/Meta-0.png" "$scratch/doubled.png" null: 2>&1)
check "not a picture of 960x540 made twice as large ($doubled pixels apart)" \
  '[ "$doubled" -gt 0 ] 2>/dev/null && [ "$(lit "$scratch/Meta-0.png")" -gt 0 ]'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
