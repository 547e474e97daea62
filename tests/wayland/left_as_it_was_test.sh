#!/usr/bin/env bash
# Another program's full-screen window is left as it was: a window of two-
# colour checks is full screen on the output first; the saver's overlay
# covers it exactly (GDI's picture, not one check showing through) without
# taking the full screen from it; after SIGTERM the window is still full
# screen, as large as the output, and shows its checks again.
#   left_as_it_was_test.sh CLIENT PATTERN_WINDOW GDI_PICTURES
set -u
client="$1" pattern="$2" gdi="$3"
source "$(dirname "$0")/lib.sh"

start_sway
size_output HEADLESS-1 800x600 0 0
"$pattern" >"$scratch/pattern.out" 2>"$scratch/pattern.err" &
pattern_pid=$!
started+=("$pattern_pid")
pattern_full_screen() { [ "$(views)" = "HEADLESS-1 tolvenra-pattern 1 800x600" ]; }
check "the other program's window is full screen first" \
  'until_ 20 grep -q "^shown 800x600" "$scratch/pattern.out" && until_ 10 pattern_full_screen'
grab HEADLESS-1 "$scratch/before.png"
differ=$(compare -metric AE "$scratch/before.png" "$gdi/800x600-12.png" null: 2>&1)
check "its checks are nothing like GDI's picture ($differ pixels differ)" '[ "$differ" -gt 400000 ]'

TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20 start_client
shows HEADLESS-1 "$gdi/800x600-12.png"
check "the saver covers it exactly ($differ pixels differ from GDI's picture)" '[ "$differ" = 0 ]'
check "while the saver runs, the window stays full screen ($(views | tr '\n' ';'))" pattern_full_screen

stop "$client_pid"
check "SIGTERM ends the saver with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
check "after it, the window is full screen as before ($(views | tr '\n' ';'))" 'until_ 5 pattern_full_screen'
shows HEADLESS-1 "$scratch/before.png" 10
check "and shows its checks again ($differ pixels differ from before)" '[ "$differ" = 0 ]'
check "the other program still runs" 'kill -0 "$pattern_pid" 2>/dev/null'
finish
