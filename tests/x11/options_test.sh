#!/usr/bin/env bash
# Bad options, bad window ids and missing displays: each ends the module at
# once with status 1 and a message on stderr that says what was wrong,
# nothing on stdout. -help is the one way to get status 0 without drawing.
#   options_test.sh MODULE
set -u
module="$1"
source "$(dirname "$0")/lib.sh"
start_xvfb 320x240x24
display="$DISPLAY"
absent=0x1fffff0  # a client id no client has on a fresh server

# case NAME STATUS MESSAGE [VAR=VALUE...] -- ARGS...: the module run with
# ARGS under the environment changes; MESSAGE must be on stderr.
case_() {
  local name="$1" want="$2" message="$3" envs=()
  shift 3
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" timeout 5 "$module" "$@" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  local err
  err="$(cat "$scratch/err")"
  check "$name: exit status $want (got $status)" '[ "$status" = "$want" ]'
  check "$name: says \"$message\" (said \"$err\")" '[[ "$err" == *"$message"* ]]'
  if [ "$want" = 1 ]; then
    check "$name: prints nothing on stdout" '[ ! -s "$scratch/out" ]'
  fi
}

case_ "unknown option"        1 "tolvenra: unknown option '-bogus'"            -- -bogus
case_ "stray argument"        1 "unexpected argument 'stray'"                  -- stray
case_ "colour without value"  1 "-red needs a value from 0 to 255"             -- -red
case_ "colour above 255"      1 "-green: '256' is not a number from 0 to 255"  -- -green 256
case_ "negative colour"       1 "-blue: '-1' is not a number from 0 to 255"    -- -blue -1
case_ "colour with trailing"  1 "-red: '12x' is not a number from 0 to 255"    -- -red 12x
case_ "colour eats an option" 1 "-red: '-root' is not a number"                -- -red -root
case_ "window id missing"     1 "-window-id needs a window id"                 -- -window-id
case_ "window id zero"        1 "-window-id: '0' is not a window id"           -- -window-id 0
case_ "window id not hex"     1 "-window-id: '0xZZ' is not a window id"        -- -window-id 0xZZ
case_ "window id too large"   1 "-window-id: '4294967296' is not a window id"  -- -window-id 4294967296
case_ "no such window"        1 "there is no window $absent on display $display" -- -window-id "$absent"
case_ "no such window, decimal" 1 "there is no window $absent on display"      -- -window-id "$((absent))"
case_ "no such window, --"    1 "there is no window $absent"                   -- --window-id "$absent"
case_ "daemon's id is garbage" 1 "XSCREENSAVER_WINDOW: 'garbage' is not a window id" \
      XSCREENSAVER_WINDOW=garbage -- -root
case_ "daemon's window absent" 1 "there is no window $absent on display" \
      XSCREENSAVER_WINDOW="$absent" -- -root
case_ "display unreachable"   1 "cannot open display ':4242'"                  -- -display :4242
case_ "display missing"       1 "DISPLAY is not set and no -display given"     -u DISPLAY --
case_ "display needs a name"  1 "-display needs a display name"                -- -display
case_ "test seed garbage"     1 "TOLVENRA_SEED: 'soon' is not a number"        TOLVENRA_SEED=soon --
case_ "test tick count zero"  1 "TOLVENRA_TICKS: '0' is not a number from 1"   TOLVENRA_TICKS=0 --
case_ "help"                  0 ""                                             -- -help
check "help: the usage names the options" \
  'grep -q -- "-window-id ID" "$scratch/out" && grep -q -- "-red N" "$scratch/out"'

finish
