#!/usr/bin/env bash
# A real idle daemon starts it: swayidle -w timeout 2 CLIENT on the headless
# sway. Nothing at one second; after the timeout a full-screen view of the
# output's size, app_id tolvenra; a key ends it with 0 and swayidle goes on.
#   swayidle_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"
need swayidle wtype

start_sway
size_output HEADLESS-1 800x600 0 0
begin=$(date +%s%N)
swayidle -w timeout 2 "$client" >"$scratch/swayidle.log" 2>&1 &
swayidle_pid=$!
started+=($swayidle_pid)
sleep 1
check "no view at 1 s" '[ -z "$(views)" ]'
check "a full-screen view of 800x600 after the timeout" 'until_ 20 full_screen_on HEADLESS-1'
ms=$((($(date +%s%N) - begin) / 1000000))
check "not before the 2 s timeout (at $ms ms)" '[ "$ms" -ge 1950 ]'
# The client, as swayidle's child (or its shell's).
find_client() {
  client_pid=$(pgrep -P "$swayidle_pid" -x tolvenra-wayland ||
    pgrep -P "$(pgrep -P "$swayidle_pid" | head -n1)" -x tolvenra-wayland)
  [ -n "$client_pid" ]
}
check "started by swayidle" 'until_ 5 find_client'
wtype -k space
check "a key ends it" 'until_ 10 eval "[ -z \"\$(views)\" ]"'
check "swayidle goes on" 'kill -0 "$swayidle_pid" 2>/dev/null'
finish
