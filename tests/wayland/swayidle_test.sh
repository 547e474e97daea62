#!/usr/bin/env bash
# A real idle daemon starts it: swayidle -w timeout 2 CLIENT on the headless
# sway. Nothing at one second; after the timeout a full-screen view of the
# output's size, app_id tolvenra; a key (wtype) ends it and swayidle goes
# on. wayvnc is there for its keyboard: with none in the seat, the client
# gets a keyboard only when wtype's comes, after its key went down.
#   swayidle_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"
need swayidle wayvnc wtype

start_sway
size_output HEADLESS-1 800x600 0 0
start_vnc HEADLESS-1
begin=$(date +%s%N)
swayidle -w timeout 2 "$client" >"$scratch/swayidle.log" 2>&1 &
swayidle_pid=$!
started+=("$swayidle_pid")
sleep 1
check "nothing of ours at 1 s" 'bare HEADLESS-1'
check "the overlay over the output after the timeout" 'until_ 20 overlay_on HEADLESS-1'
ms=$((($(date +%s%N) - begin) / 1000000))
check "not before the 2 s timeout (at $ms ms)" '[ "$ms" -ge 1950 ]'
# The client, as swayidle's child (or its shell's): its path one word of
# the command line, the first or an emulator's argument.
find_client() {
  local parent
  for parent in "$swayidle_pid" $(pgrep -P "$swayidle_pid"); do
    client_pid=$(pgrep -P "$parent" -f -- "(^| )$client( |\$)" | head -n1)
    [ -n "$client_pid" ] && return 0
  done
  return 1
}
check "started by swayidle" 'until_ 5 find_client'
wtype -k space

check "a key ends it" 'until_ 10 bare HEADLESS-1'
check "swayidle goes on" 'kill -0 "$swayidle_pid" 2>/dev/null'
stop "$swayidle_pid"  # before its next timeout starts the client again
finish
