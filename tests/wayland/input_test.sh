#!/usr/bin/env bash
# What input ends a run, on each of two outputs: a key, a button, or a
# pointer move whose summed distance from where the pointer entered is 5 px
# or more; a smaller move, however often repeated, does not. The pointer
# comes through wayvnc, one server per output; the pointer is hidden over
# the client's overlays.
#   input_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"
need wtype wayvnc perl

start_sway
size_output HEADLESS-1 800x600 0 0
add_output 640x480 800 0
second="$output"
start_vnc HEADLESS-1
start_vnc "$second"

# name|what it should do (runs, or the exit status)|actions: pointer
# positions on the output (it enters at 40,40), buttons, or a key.
cases=(
  "4 px right|runs|44,40"
  "4 px every way from the entry, 8 px apart|runs|44,40 40,44 36,40 40,36 42,42 38,38"
  "5 px left|0|35,40"
  "5 px down and right, 3 + 2|0|43,42"
  "5 px in steps of 1|0|41,40 42,40 43,40 44,40 45,40"
  "left button|0|press=1 release=1"
  "right button|0|press=3 release=3"
  "a key|0|key"
)

for name in HEADLESS-1 "$second"; do
  for row in "${cases[@]}"; do
    IFS='|' read -r what want actions <<<"$row"
    label="$name, $what"
    pointer "$name" 40,40
    start_client
    until_ 20 overlay_on HEADLESS-1 "$second" || { check "$label: views up" false; stop "$client_pid"; continue; }
    # Again, in case mapping the view under the pointer gave no enter.
    pointer "$name" 40,40
    check "$label: the pointer is hidden over the view" 'until_ 10 cursor_hidden "$name" 40 40'
    if [ "$actions" = key ]; then
      wtype -k space
    else
      # shellcheck disable=SC2086
      pointer "$name" $actions
    fi
    if [ "$want" = runs ]; then
      sleep 0.5
      check "$label: still running" 'kill -0 "$client_pid" 2>/dev/null'
      pointer "$name" 50,40
      ended "$client_pid" 10
      check "$label: a 10 px move then ends it with 0 (got $ended_status)" '[ "$ended_status" = 0 ]'
    else
      ended "$client_pid" 10
      check "$label: ends it with $want (got $ended_status)" '[ "$ended_status" = "$want" ]'
    fi
    [ "$ended_status" = running ] && stop "$client_pid"
  done
done
finish
