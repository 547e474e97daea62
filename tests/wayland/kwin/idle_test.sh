#!/usr/bin/env bash
# -idle 2 on KWin: nothing for the first two seconds, then GDI's picture as
# an overlay of the output's size; a key hides it, overlay and all, and the
# process waits again; two seconds after the key the picture is back;
# SIGTERM ends it with 0. A 1 px pointer move, which the client lets pass,
# hides it through the idle protocol's resumed. KWin's bus here has no
# GNOME idle monitor, so the client asks KWin's idle protocol:
# ext_idle_notifier_v1, which KWin 5.27 has beside org_kde_kwin_idle (as
# its WAYLAND_DEBUG log shows).
# A program's idle inhibitor on its full-screen window keeps the saver
# away until the window goes; KWin's count starts again then.
#   idle_test.sh CLIENT FAKE_INPUT PATTERN_WINDOW GDI_PICTURES
set -u
client="$1" fake_input_program="$2" pattern="$3" gdi="$4"
source "$(dirname "$0")/lib.sh"

start_kwin 1 800x600
start_input "$fake_input_program"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20

nothing_of_ours() { others_are "" && overlays_on; }
shown_as_plain() { overlays_on 800x600 0 0; }
press_key() { input key=57; }
judge_idle_cycle Virtual-0 "$gdi/800x600-12.png" offered
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'

place() { input 40,40; }
nudge() { input 41,40; }
judge_resumed Virtual-0 "$gdi/800x600-12.png"

judge_inhibited Virtual-0 "$gdi/800x600-12.png" KWin
finish
