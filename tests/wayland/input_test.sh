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

for name in HEADLESS-1 "$second"; do
  for row in "${input_cases[@]}"; do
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
    judge_input "$label" "$want" pointer "$name" 50,40
  done
done
finish
