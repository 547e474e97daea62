#!/usr/bin/env bash
# How a run starts and ends in a GNOME session, one gnome-shell for all:
# -idle 2 (GNOME's idle monitor, mutter offering no idle protocol) shows
# nothing for the first two seconds, then GDI's picture in full-screen
# toplevels; a key hides them and the process waits again; two seconds
# after the key the picture is back. With gnome-session saying idleness is
# inhibited (a stand-in asked IsInhibited) it stays away; SIGTERM ends it
# with 0. Then gnome-shell killed (SIGKILL) under a plain run: the client
# ends with 1 within a second, measured from the kill, and one line on
# stderr.
#   session_test.sh CLIENT GDI_PICTURES
set -u
client="$1" gdi="$2"
source "$(dirname "$0")/lib.sh"

start_gnome 800x600
start_input
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20

# The idle time counts from here: gnome-shell's own start is older.
input 40,40
nothing_of_ours() { toplevels_on; }
shown_as_plain() { toplevels_on 800x600 0 0; }
press_key() { input key=57; }
judge_idle_cycle Meta-0 "$gdi/800x600-12.png" none

gnome_py session-manager >"$scratch/session-manager.out" 2>&1 &
started+=($!)
told() { grep -qx "$1" "$scratch/session-manager.out"; }
check "a stand-in gnome-session on the bus" 'until_ 10 told ready'
input key=57
check "a key hides it again" 'until_ 5 toplevels_on'
sleep 5
check "inhibited: nothing of ours 5 s later" 'running && toplevels_on'
check "gnome-session was asked whether idleness is inhibited ($(tail -n +2 "$scratch/session-manager.out" | tr '\n' ' '))" \
  'told "IsInhibited 8"'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'

unset TOLVENRA_TICKS TOLVENRA_TICK_MS
up() { toplevels_on 800x600 0 0; }
judge_killed gnome-shell up
finish
