#!/usr/bin/env bash
# How a run ends without input: SIGTERM and SIGINT end it with 0; the
# compositor going away, killed or quitting, ends it with 1 within a second
# (measured from the kill) and one line on stderr.
#   ending_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"

start_sway
size_output HEADLESS-1 640x480 0 0
for signal in TERM INT; do
  start_client
  check "SIG$signal: the overlay first" 'until_ 20 overlay_on HEADLESS-1'
  kill -"$signal" "$client_pid"
  ended "$client_pid" 3
  check "SIG$signal ends it with 0 (got $ended_status)" '[ "$ended_status" = 0 ]'
done

# COMPOSITOR_END: how the compositor goes; the client's time to end after.
for how in killed quits; do
  [ "$how" = killed ] || { start_sway; size_output HEADLESS-1 640x480 0 0; }
  start_client
  check "$how: the overlay first" 'until_ 20 overlay_on HEADLESS-1'
  begin=$(date +%s%N)
  if [ "$how" = killed ]; then kill -KILL "$compositor_pid"; else swaymsg exit >/dev/null 2>&1; fi
  judge_compositor_end "compositor $how" "$begin"
done
finish
