#!/usr/bin/env bash
# Keys the client never sees go down, on a headless sway with no keyboard
# in its seat until wtype brings one (each wtype a new virtual keyboard):
# - a keyboard that joins with its first key down, once the saver has been
#   up for a moment, ends a plain run and hides -idle: the key reaches the
#   seat before the client has a wl_keyboard, so the keyboard's enter lists
#   it and only its release follows;
# - the key that started a plain run, still down when the saver appears and
#   let go 2.5 s later (well past that moment), does not end it.
#   keyboard_test.sh CLIENT
set -u
client="$1"
source "$(dirname "$0")/lib.sh"
need wtype

start_sway
size_output HEADLESS-1 640x480 0 0
keyboards() { swaymsg -t get_inputs -r | grep -c '"type": "keyboard"'; }
no_keyboard() { [ "$(keyboards)" = 0 ]; }
check "no keyboard in the seat" no_keyboard

# hold_key MS: Space held for MS from a keyboard of its own; its pid in $key_pid.
hold_key() {
  wtype -P space -s "$1" -p space &
  key_pid=$!
  started+=("$key_pid")
}
key_done() { ended "$key_pid" 10 && until_ 5 no_keyboard; }
shown() { overlay_on HEADLESS-1; }

start_client
check "plain run: up" 'until_ 20 shown'
sleep 1.5
hold_key 500
ended "$client_pid" 5
check "plain run: a keyboard joining with its key down ends it with 0 (got $ended_status)" \
  '[ "$ended_status" = 0 ]'
[ "$ended_status" = running ] && stop "$client_pid"
key_done

start_client -idle 1
check "-idle: shown" 'until_ 20 shown'
sleep 1.5
hold_key 500
check "-idle: a keyboard joining with its key down hides it" 'until_ 5 bare HEADLESS-1'
check "-idle: and it goes on running" running
stop "$client_pid"
key_done

hold_key 2500
sleep 0.3
start_client
check "held at the start: up" 'until_ 20 shown'
key_done
sleep 0.5
check "held at the start: its release 2.5 s after the press leaves it running" running
hold_key 100
ended "$client_pid" 5
check "held at the start: the next key ends it with 0 (got $ended_status)" '[ "$ended_status" = 0 ]'
[ "$ended_status" = running ] && stop "$client_pid"
finish
