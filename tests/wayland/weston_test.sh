#!/usr/bin/env bash
# Nothing depends on sway: under weston's headless backend (its pixman
# renderer, its desktop shell) the client fills the output, at 800x600 and
# at 640x480, with GDI's picture, as weston's own screenshooter sees it;
# SIGTERM ends it with 0.
#   weston_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"
need weston weston-screenshooter

# weston_shot FILE: the whole output, through weston's screenshooter (which
# writes into the folder it runs in).
weston_shot() {
  local dir="$scratch/shots"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && weston-screenshooter >/dev/null 2>&1) || return 1
  mv "$dir"/*.png "$1" 2>/dev/null
}

# weston_shows REFERENCE: waits until the screenshot equals REFERENCE.
weston_shows() {
  equal_now() {
    weston_shot "$scratch/weston.png" || { differ="no screenshot"; return 1; }
    differ=$(compare -metric AE "$scratch/weston.png" "$1" null: 2>&1)
    [ "$differ" = 0 ]
  }
  until_ 20 equal_now "$1"
}

for size in 800x600 640x480; do
  runtime="$(mktemp -d "$scratch/weston-runtime.XXXXXX")"
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --no-config \
    --width="${size%x*}" --height="${size#*x}" --debug --socket=wayland-tolvenra \
    --log="$scratch/weston-$size.log" >/dev/null 2>&1 &
  weston_pid=$!
  started+=($weston_pid)
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-tolvenra
  up() { weston_shot "$scratch/desktop.png"; }
  until_ 30 up || { echo "weston did not start"; cat "$scratch/weston-$size.log"; exit 2; }

  TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20 start_client
  weston_shows "$gdi/$size-12.png"
  check "weston $size: the whole output is GDI's picture ($differ pixels differ)" '[ "$differ" = 0 ]'
  stop "$client_pid"
  check "weston $size: SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
  stop "$weston_pid"
done
finish
