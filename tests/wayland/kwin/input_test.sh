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

up() { overlays_on 800x600 0 0 800x600 800 0; }
hidden() { cursor_hidden "Virtual-$(($1 / 800))"; }
run_input_table up hidden 0 800
finish
