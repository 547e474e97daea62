#!/usr/bin/env bash
# -idle 2 on sway (sway 1.7 has only KDE's org_kde_kwin_idle): nothing
# for the first two seconds, then GDI's picture; a key hides it and the
# process waits again, and two seconds after the key the picture is back;
# a 1 px pointer move, which the client lets pass, hides it through the
# idle protocol's resumed; SIGTERM and SIGINT end it with 0, shown or
# waiting. A program's idle
# inhibitor on its visible window keeps the saver away until the window
# goes. sway killed while it waits ends it with 1 within a second. wayvnc
# is there for its keyboard (see swayidle_test.sh).
#   idle_test.sh CLIENT PATTERN_WINDOW GDI_PICTURES
set -u
client="$1" pattern="$2" gdi="$3"
source "$(dirname "$0")/lib.sh"
need wayvnc wtype perl

start_sway
size_output HEADLESS-1 800x600 0 0
start_vnc HEADLESS-1
grab HEADLESS-1 "$scratch/warm.png"  # the first screenshot may be slow
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20

nothing_of_ours() { bare HEADLESS-1; }
shown_as_plain() { overlay_on HEADLESS-1; }
press_key() { wtype -k space; }
judge_idle_cycle HEADLESS-1 "$gdi/800x600-12.png" offered
stop "$client_pid"
check "SIGTERM while shown ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'

place() { pointer HEADLESS-1 40,40; }
nudge() { pointer HEADLESS-1 41,40; }
judge_resumed HEADLESS-1 "$gdi/800x600-12.png"

start_client -idle 600
sleep 0.5
kill -INT "$client_pid"
ended "$client_pid" 3
check "SIGINT while waiting ends it with 0 (got $ended_status)" '[ "$ended_status" = 0 ]'

# sway heeds an inhibitor only on a surface that shows.
judge_inhibited HEADLESS-1 "$gdi/800x600-12.png" sway

start_client -idle 600
sleep 1
check "waiting before sway goes" running
begin=$(date +%s%N)
{ kill -KILL "$compositor_pid"; wait "$compositor_pid"; } 2>/dev/null
judge_compositor_end "sway killed while it waits" "$begin"
finish
