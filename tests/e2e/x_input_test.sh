#!/usr/bin/env bash
# Real X input ends a full-screen run: the key, the button and the pointer
# come from the X server through Wine's X11 driver to the saver, which
# must hold the X focus for the key. (The Win32 driver's SendInput enters
# Wine below X and cannot show that.) Runs inside the harness:
#   x_input_test.sh SCR
set -u
scr="$1"
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

# Starts "wine SCR /s" and waits for its window and a second more: pid, window.
start() {
  wine "$scr" /s >/dev/null 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
}

source "$(dirname "$0")/../support/saver_run.sh"

# Wine and the X server both start with the pointer in the screen's centre,
# so the saver's anchor is where X has the pointer.
eval "$(xdotool getmouselocation --shell)"
x0=$X y0=$Y

start
check "the window is up" '[ -n "$window" ]'
xdotool key shift
ends_within 5
check "a key press ends the run with 0 ($status)" '[ "$status" = 0 ]'

start
xdotool click 1
ends_within 5
check "a click ends the run with 0 ($status)" '[ "$status" = 0 ]'

start
xdotool mousemove $((x0 + 4)) "$y0"
sleep 0.7
check "a pointer move of 4 px leaves it running" 'running'
xdotool mousemove $((x0 + 5)) "$y0"
ends_within 5
check "5 px from where it started ends the run with 0 ($status)" '[ "$status" = 0 ]'
xdotool mousemove "$x0" "$y0"
exit "$fail"
