#!/usr/bin/env bash
# How a run starts and ends in a GNOME session, one gnome-shell and one
# -idle 2 client for the idle cases: GNOME's idle monitor (mutter offers no
# idle protocol) shows nothing for the first two seconds, then GDI's
# picture in full-screen toplevels; a key hides them and the process waits
# again; two seconds after the key the picture is back. Input the saver
# itself lets pass (a 1 px move) hides it too: mutter's user-active watch
# says the user is back. Then with a stand-in gnome-session (started late,
# as a session manager may be):
# - an inhibitor (gnome.py inhibit 8) keeps it away; once it goes, it
#   shows two seconds later, when mutter (which follows the inhibitors and
#   counts anew from their end) fires the watch;
# - WatchFired sent by another bus client neither shows nor hides it;
# - with mutter not told of the inhibitors (the stand-in without
#   InhibitedActions), its watch fires while inhibited: the client asks
#   again when the inhibitor goes, and shows at once when the two seconds
#   since the key are past, or two seconds after the key when not;
# - a session manager that never answers: shown, later by at most its
#   2 s timeout, and a key hides it promptly.
# SIGTERM ends it with 0. Then gnome-shell killed (SIGKILL) under a plain
# run: the client ends with 1 within a second, measured from the kill,
# and one line on stderr.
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

# The pointer entered the toplevel at 40,40: 1 px is below its threshold.
input 41,40
check "a 1 px move, which the saver lets pass, hides it (the user-active watch)" \
  'until_ 3 nothing_of_ours'
check "and it goes on running" running

told() { grep -qx "$1" "$session_manager_out"; }
asked() { tail -n +2 "$session_manager_out" | sort | uniq -c | tr -s ' \n' ' '; }

# shown_within LOW HIGH BEGIN LABEL: shown, not before LOW ms from BEGIN
# and by HIGH.
shown_within() {
  local low="$1" high="$2"
  until_ $((($3 + high * 1000000 - $(date +%s%N)) / 1000000000 + 1)) shown_as_plain
  ms=$(since "$3")
  check "$4 (at $ms ms)" 'shown_as_plain && within "$ms" "$low" "$high"'
}
# hidden_by_key: a key, and the saver gone; the key's time in $key.
hidden_by_key() {
  key=$(date +%s%N)
  press_key
  check "a key hides it" 'until_ 5 nothing_of_ours'
}

# mutter follows gnome-session's InhibitedActions: its watch does not fire
# while inhibited, and its idle time starts anew when the inhibitor goes.
start_session_manager
hold_inhibitor 8
hidden_by_key
sleep 3
check "inhibited: nothing of ours 3 s after the key" 'running && nothing_of_ours'
check "gnome-session was asked whether idleness is inhibited ($(asked))" 'told "IsInhibited 8"'
gone=$(date +%s%N)
exec {inhibitor_fd}>&-
shown_within 1700 4000 "$gone" \
  "the inhibitor given back: shown 2 s later, when mutter counts the session idle"

hidden_by_key
gnome_py watch-fired 64
sleep 1
check "WatchFired 1..64 from another client: nothing of ours" 'running && nothing_of_ours'
shown_within 1700 4000 "$key" "then shown 2 s after the key as before"
gnome_py watch-fired 64
sleep 0.5
check "WatchFired 1..64 from another client: still shown" shown_as_plain

# mutter not told: the watch fires while inhibited, and the client asks
# again when the inhibitor goes.
stop "$session_manager_pid"
start_session_manager no-actions
hold_inhibitor 8
hidden_by_key
sleep 3
check "mutter not told, inhibited: nothing of ours 3 s after the key" \
  'running && nothing_of_ours'
check "the watch's firing asked gnome-session ($(asked))" 'told "IsInhibited 8"'
gone=$(date +%s%N)
kill "$inhibitor_pid"
exec {inhibitor_fd}>&-
shown_within 0 1200 "$gone" "its program killed 3 s after the key: shown at once"

hold_inhibitor 8
hidden_by_key
sleep 0.5
exec {inhibitor_fd}>&-
shown_within 1700 4000 "$key" \
  "an inhibitor given back 0.5 s after the key: shown 2 s after the key, not when it went"

stop "$session_manager_pid"
start_session_manager mute
hidden_by_key
shown_within 1700 6000 "$key" "gnome-session not answering: shown, by the key + 2 s + its 2 s timeout"
check "it was asked ($(asked))" 'told "IsInhibited 8 (not answered)"'
hidden_by_key
ms=$(since "$key")
check "and hidden promptly (in $ms ms)" '[ "$ms" -le 1000 ]'

stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'

unset TOLVENRA_TICKS TOLVENRA_TICK_MS
up() { toplevels_on 800x600 0 0; }
judge_killed gnome-shell up
finish
