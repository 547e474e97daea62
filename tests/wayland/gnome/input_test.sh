#!/usr/bin/env bash
# What input ends a run on gnome-shell, on each of two monitors: a key, a
# button, or a pointer move whose summed distance from where the pointer
# entered is 5 px or more; a smaller move, however often repeated, does
# not. The pointer is hidden over the client's windows. One gnome-shell
# and one RemoteDesktop session for all cases.
#   input_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"

start_gnome 800x600 640x480
start_input
# One tick: nothing to wait for once the windows are up.
export TOLVENRA_TICKS=1
input 40,40
check "without the client the pointer shows" '! cursor_hidden'

# on_monitor LEFT ACTION...: the actions with their positions moved onto the
# monitor whose left edge is LEFT, and the key as evdev's (space).
on_monitor() {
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
    label="monitor at $left, $what"
    input "$((left + 40)),40"
    start_client
    until_ 20 toplevels_on 800x600 0 0 640x480 800 0 ||
      { check "$label: windows up" false; stop "$client_pid"; continue; }
    # mutter may tell a surface mapped under a still pointer of its entry
    # only at the pointer's next event.
    input "$((left + 40)),40"
    check "$label: the pointer is hidden over the window" 'until_ 10 cursor_hidden'
    # shellcheck disable=SC2046 # the actions are words
    input $(on_monitor "$left" $actions)
    judge_input "$label" "$want" input "$((left + 50)),40"
  done
done
finish
