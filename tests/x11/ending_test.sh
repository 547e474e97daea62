#!/usr/bin/env bash
# How a run ends, and its clock, with the real one-second tick:
#   - SIGTERM (the daemon's way to stop a module) ends it within a second
#     with status 0, whatever it draws on, and also right after the start;
#   - its own window (a demo) is 800x600, titled Tolvenra, and closes on a
#     key or a click; a window it was given does not: the input is not its;
#   - a given window that goes away ends it with 0;
#   - the ticks come one a second: tick 2's figure, the first that shows,
#     appears two seconds after the start, not sooner.
#   ending_test.sh MODULE HELPER
set -u
module="$1" helper="$2"
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768x24

# own_window: waits for the module's own window; its id in $own.
own_window() {
  own=""
  for _ in $(seq 100); do
    own=$(xdotool search --name '^Tolvenra$' 2>/dev/null | head -n1)
    [ -n "$own" ] && return 0
    sleep 0.05
  done
  return 1
}

# gone PID: waits up to a second for PID to end; its status in $gone_status.
gone() {
  gone_status=running
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; gone_status=$?; return 0; }
    sleep 0.01
  done
  return 1
}

test_window 640x480

# Four runs at once, one on each kind of window, past their first tick;
# then SIGTERM to each.
names=("own window" "-window-id" "-root" "XSCREENSAVER_WINDOW")
pids=()
"$module" & pids+=($!)
"$module" -window-id "$window" & pids+=($!)
"$module" -root & pids+=($!)
XSCREENSAVER_WINDOW="$window" "$module" -root & pids+=($!)
started+=("${pids[@]}")
sleep 1.3
for i in "${!names[@]}"; do
  pid=${pids[$i]}
  check "${names[$i]}: running after its first tick" 'kill -0 $pid 2>/dev/null'
  stop "$pid"
  check "${names[$i]}: SIGTERM ends it with 0 (got $stop_status) within a second (${stop_ms} ms)" \
    '[ "$stop_status" = 0 ] && [ "$stop_ms" -lt 1000 ]'
done

# Right after the start: as soon as it has its X connection, before its
# first tick (a fixed delay would be before main on a slow start, and
# under an emulator).
"$module" -root &
pid=$!
started+=($pid)
connected() { find "/proc/$pid/fd" -lname 'socket:*' 2>/dev/null | grep -q .; }
for _ in $(seq 2000); do connected && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
stop "$pid"
check "SIGTERM as its X connection opens ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'

# The demo window, and the time of its first visible tick. A screenshot
# first: a cold first one may take seconds, and then tick 2 would be seen late
# and a tick that came too soon would pass for one on time.
shot "$scratch/warm.png"
start=$(date +%s%N)
TOLVENRA_SEED=$known_seed "$module" &
pid=$!
started+=($pid)
own_window
geometry=$(xdotool getwindowgeometry "$own" 2>/dev/null | sed -n 's/.*Geometry: //p')
check "own window: titled Tolvenra, 800x600 (got '$geometry')" '[ "$geometry" = 800x600 ]'
tick2="${known_colours[1]}"
seen_ms=""
for _ in $(seq 100); do
  shot "$scratch/own.png" "$own"
  if colours "$scratch/own.png" | grep -q "^$tick2 "; then
    seen_ms=$((($(date +%s%N) - start) / 1000000))
    break
  fi
  sleep 0.05
done
check "own window: tick 2 shows two seconds after the start (${seen_ms:-never} ms)" \
  '[ -n "$seen_ms" ] && [ "$seen_ms" -ge 1950 ] && [ "$seen_ms" -le 5000 ]'

# With the pointer on the module's window.
xdotool mousemove 100 100
xdotool key space
gone "$pid"
check "own window: a key closes it, status 0 (got $gone_status)" '[ "$gone_status" = 0 ]'

"$module" &
pid=$!
started+=($pid)
own_window
sleep 0.3
xdotool mousemove 100 100 click 1
gone "$pid"
check "own window: a click closes it, status 0 (got $gone_status)" '[ "$gone_status" = 0 ]'

# A window it was given: input there is for its owner, not for the module.
# After its one tick it draws no more, so only the window's destruction
# itself can end it, not a failing draw.
TOLVENRA_TICKS=1 "$module" -window-id "$window" &
pid=$!
started+=($pid)
sleep 1.3
xdotool mousemove 100 100 key space click 1
sleep 0.3
check "given window: a key and a click do not end it" 'kill -0 $pid 2>/dev/null'
kill "$window_pid"
wait "$window_pid" 2>/dev/null
gone "$pid"
check "given window destroyed: ends with 0 (got $gone_status)" '[ "$gone_status" = 0 ]'

finish
