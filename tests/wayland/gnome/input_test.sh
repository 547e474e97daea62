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

up() { toplevels_on 800x600 0 0 640x480 800 0; }
# One cursor for both monitors.
hidden() { cursor_hidden; }
run_input_table up hidden 0 800
finish
