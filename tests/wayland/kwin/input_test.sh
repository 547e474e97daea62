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

# on_output LEFT ACTION...: the actions with their positions moved onto the
# output whose left edge is LEFT, and the key as fake input's (space).
on_output() {
  local left="$1" action
  shift
  for action in "$@"; do
    if [[ $action =~ ^([0-9]+),([0-9]+)$ ]]; then
      echo "$((left + BASH_REMATCH[1])),${BASH_REMATCH[2]}"
    elif [ "$action" = key ]; then
      echo key=57
    else
      echo "$action"
    fi
  done
}

for left in 0 800; do
  for row in "${input_cases[@]}"; do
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
    judge_input "$label" "$want" input "$((left + 50)),40"
  done
done
finish
