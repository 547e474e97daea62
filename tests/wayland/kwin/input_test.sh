#!/usr/bin/env bash
# What input ends a run on KWin, on each of two outputs: a key, a button,
# or a pointer move whose summed distance from where the pointer entered
# is 5 px or more; a smaller move, however often repeated, does not. The
# pointer is hidden over the client's overlays. One KWin and one
# fake-input device for all cases.
#   input_test.sh CLIENT FAKE_INPUT
set -u
client="$1" fake_input_program="$2"
source "$(dirname "$0")/lib.sh"

start_kwin 2 800x600
start_input "$fake_input_program"
# One tick: the picture stands still for the cursor's screenshots.
export TOLVENRA_TICKS=1
input 40,40
check "without the client the pointer shows" '! cursor_hidden Virtual-0'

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
  "a key|0|key=57"
)

# on_output LEFT ACTION...: the actions with their positions moved onto the
# output whose left edge is LEFT.
on_output() {
  local left="$1" action
  shift
  for action in "$@"; do
    if [[ $action =~ ^([0-9]+),([0-9]+)$ ]]; then
      echo "$((left + BASH_REMATCH[1])),${BASH_REMATCH[2]}"
    else
      echo "$action"
    fi
  done
}

for left in 0 800; do
  for row in "${cases[@]}"; do
    IFS='|' read -r what want actions <<<"$row"
    label="output at $left, $what"
    input "$((left + 40)),40"
    start_client
    until_ 20 overlays_on 800x600 0 0 800x600 800 0 ||
      { check "$label: overlays up" false; stop "$client_pid"; continue; }
    # The first event after the map may bring only the pointer's entry.
    input "$((left + 40)),40"
    check "$label: the pointer is hidden over the overlay" 'until_ 10 cursor_hidden Virtual-$((left / 800))'
    # shellcheck disable=SC2046 # the actions are words
    input $(on_output "$left" $actions)
    if [ "$want" = runs ]; then
      sleep 0.5
      check "$label: still running" 'kill -0 "$client_pid" 2>/dev/null'
      input "$((left + 50)),40"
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
