#!/usr/bin/env bash
# How a run starts and ends in a KWin session, one KWin for both: swayidle
# (KWin offers ext_idle_notifier_v1) starts it after its timeout and not
# before, an overlay of the output's size; a key ends it and swayidle goes
# on. Then KWin killed (SIGKILL) under a run: the client ends with 1 within
# a second, measured from the kill, and one line on stderr.
#   session_test.sh CLIENT FAKE_INPUT
set -u
client="$1" fake_input_program="$2"
source "$(dirname "$0")/lib.sh"
need swayidle

start_kwin 1 800x600
start_input "$fake_input_program"

begin=$(date +%s%N)
swayidle -w timeout 2 "$client" >"$scratch/swayidle.log" 2>&1 &
swayidle_pid=$!
started+=("$swayidle_pid")
# The client, swayidle's child or its shell's: a process under swayidle
# with the client's path as one word of its command line (the first or an
# emulator's argument) that is not the shell, which has that word too (as
# has its child until it has exec'd).
find_client() {
  local pid candidate shell
  shell="$(readlink -f /bin/sh)"
  for pid in $(pgrep -P "$swayidle_pid") "$swayidle_pid"; do
    for candidate in $(pgrep -P "$pid" -f -- "(^| )$client( |\$)"); do
      [ "$(readlink -f "/proc/$candidate/exe")" != "$shell" ] && { client_pid=$candidate; return 0; }
    done
  done
  return 1
}
sleep 1
check "nothing at 1 s" '! find_client && others_are ""'
check "started by swayidle" 'until_ 20 find_client'
check "an overlay of 800x600" 'until_ 20 overlays_on 800x600 0 0'
ms=$((($(date +%s%N) - begin) / 1000000))
check "not before the 2 s timeout (at $ms ms)" '[ "$ms" -ge 1950 ]'
input key=57
gone() { ! kill -0 "$client_pid" 2>/dev/null; }
check "a key ends it" 'until_ 10 gone'
check "its overlay goes with it" 'others_are ""'
check "swayidle goes on" 'kill -0 "$swayidle_pid" 2>/dev/null'
stop "$swayidle_pid"  # before its next timeout starts the client again

up() { overlays_on 800x600 0 0; }
judge_killed KWin up
finish
