#!/usr/bin/env bash
# -idle 2 on KWin: nothing for the first two seconds, then GDI's picture as
# an overlay of the output's size; a key hides it, overlay and all, and the
# process waits again; two seconds after the key the picture is back;
# SIGTERM ends it with 0. KWin's bus here has no GNOME idle monitor, so the
# client asks KWin's idle protocol: ext_idle_notifier_v1, which KWin 5.27
# has beside org_kde_kwin_idle (as its WAYLAND_DEBUG log shows).
#   idle_test.sh CLIENT FAKE_INPUT GDI_PICTURES
set -u
client="$1" fake_input_program="$2" gdi="$3"
source "$(dirname "$0")/lib.sh"

start_kwin 1 800x600
start_input "$fake_input_program"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20
since() { echo $((($(date +%s%N) - $1) / 1000000)); }
running() { kill -0 "$client_pid" 2>/dev/null; }

begin=$(date +%s%N)
WAYLAND_DEBUG=1 start_client -idle 2
sleep 1
check "nothing of ours at 1 s" 'running && others_are "" && overlays_on'
shows Virtual-0 "$gdi/800x600-12.png" 3
ms=$(since "$begin")
check "GDI's picture by 4 s ($differ pixels differ, at $ms ms)" '[ "$differ" = 0 ]'
check "not before 2 s (at $ms ms)" '[ "$ms" -ge 2000 ]'
check "as the overlay a plain run makes" 'overlays_on 800x600 0 0'
idle_protocols "$scratch/client.err"
check "asked through $idle_offered (asked through: ${idle_asked:-none})" '[ "$idle_asked" = "$idle_offered" ]'

key=$(date +%s%N)
input key=57
check "a key hides it, its overlay gone" 'until_ 5 overlays_on'
check "and it goes on running" running
shows Virtual-0 "$gdi/800x600-12.png" 6
ms=$(since "$key")
check "shown again, GDI's picture from the seed anew ($differ pixels differ)" '[ "$differ" = 0 ]'
check "about 2 s after the key (at $ms ms)" 'within "$ms" 1800 4000'
check "one overlay again" 'overlays_on 800x600 0 0'
stop "$client_pid"
check "SIGTERM ends it with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
finish
