#!/usr/bin/env bash
# Nothing depends on sway: under weston's headless backend (pixman renderer,
# desktop shell) the client's view fills the output, at 800x600 and at
# 640x480, on weston's full-screen layer, as weston's own scene graph (its
# debug stream) shows it; SIGTERM ends it with 0. -idle fails at once:
# weston has no idle protocol. (Weston 10's screenshooter gives back an
# empty picture whenever a view is full screen, any client's.)
#   weston_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"
need weston weston-debug

# full_screen_in_weston W H: the scene graph has the client's toplevel on
# the full-screen layer, at 0,0 and W x H.
full_screen_in_weston() {
  timeout 10 weston-debug scene-graph >"$scratch/scene.txt" 2>/dev/null || return 1
  awk -v want="position: (0, 0) -> ($1, $2)" '
    /^Layer/ { full = /pos 0xb0000000/ }
    /^\tView/ { ours = full && /role xdg_toplevel/ && /top-level window .Tolvenra. of tolvenra/ }
    ours && index($0, want) { found = 1 }
    END { exit !found }' "$scratch/scene.txt"
}

for size in 800x600 640x480; do
  w="${size%x*}" h="${size#*x}"
  runtime="$(mktemp -d "$scratch/weston-runtime.XXXXXX")"
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --no-config \
    --width="$w" --height="$h" --debug --socket=wayland-tolvenra \
    --log="$scratch/weston-$size.log" >/dev/null 2>&1 &
  weston_pid=$!
  started+=("$weston_pid")
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-tolvenra
  up() { timeout 10 weston-debug scene-graph 2>/dev/null | grep -q "^Output 0 (headless)"; }
  until_ 30 up || { echo "weston did not start"; cat "$scratch/weston-$size.log"; exit 2; }
  check "weston $size: no view of ours before it starts" '! full_screen_in_weston "$w" "$h"'

  start_client
  check "weston $size: a full-screen view of $size" 'until_ 20 full_screen_in_weston "$w" "$h"'
  stop "$client_pid"
  check "weston $size: SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
  if [ "$size" = 800x600 ]; then
    # Weston has no idle protocol, and there is no GNOME on a bus that is
    # not there: -idle cannot know when to show, and says so at once.
    begin=$(date +%s%N)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" timeout 10 "$client" -idle 2 \
      >"$scratch/idle.out" 2>"$scratch/idle.err"
    status=$? ms=$((($(date +%s%N) - begin) / 1000000))
    lines=$(wc -l <"$scratch/idle.err")
    check "-idle 2: status 1 (got $status) before the 2 s ($ms ms)" \
      '[ "$status" = 1 ] && [ "$ms" -lt 2000 ]'
    check "-idle 2: one line naming both ways ($(head -c 300 "$scratch/idle.err"))" \
      '[ "$lines" = 1 ] && grep -q "org.gnome.Mutter.IdleMonitor.*ext_idle_notifier_v1" "$scratch/idle.err"'
  fi
  stop "$weston_pid"
done
[ "$failures" = 0 ] || { echo "the last scene graph:"; cat "$scratch/scene.txt"; }
finish
