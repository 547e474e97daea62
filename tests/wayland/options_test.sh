#!/usr/bin/env bash
# The X11 module's options and their one-line errors, with the client's name
# in front (and the same hint after, as the module itself gives it); the
# X11-only options are unknown here. They are judged with a compositor there
# to connect to, so an option error must not wait for one. Without a
# compositor: one line and status 1.
#   options_test.sh CLIENT X11_MODULE
set -u
client="$1" module="$2"
source "$(dirname "$0")/lib.sh"
start_sway

# case_ NAME STATUS MESSAGE [VAR=VALUE ...] -- ARGS...: the client run with
# ARGS under the environment changes; MESSAGE must be its first line on
# stderr. With "x11" after NAME the X11 module shares the case: the client's
# stderr is the module's with the names changed.
case_() {
  local name="$1" shared=0 envs=()
  [ "$2" = x11 ] && { shared=1; shift; }
  local want="$2" message="$3"
  shift 3
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" timeout 5 "$client" "$@" >"$scratch/out" 2>"$scratch/err"
  local status=$? err
  err="$(head -n1 "$scratch/err")"
  check "$name: exit status $want (got $status)" '[ "$status" = "$want" ]'
  check "$name: says \"$message\" (said \"$err\")" '[ "$err" = "$message" ]'
  [ "$want" = 1 ] && check "$name: prints nothing on stdout" '[ ! -s "$scratch/out" ]'
  if [ "$shared" = 1 ]; then
    env "${envs[@]}" DISPLAY=:4242 timeout 5 "$module" "$@" 2>&1 >/dev/null |
      sed 's/tolvenra\([: ]\)/tolvenra-wayland\1/g' >"$scratch/x11-err"
    check "$name: all it says is what the X11 module says ($(tr '\n' '|' <"$scratch/x11-err"))" \
      'cmp -s "$scratch/err" "$scratch/x11-err"'
  fi
}

p="tolvenra-wayland:"
case_ "unknown option"        x11 1 "$p unknown option '-bogus'"                     -- -bogus
case_ "stray argument"        x11 1 "$p unexpected argument 'stray'"                 -- stray
case_ "colour without value"  x11 1 "$p -red needs a value from 0 to 255"            -- -red
case_ "colour above 255"      x11 1 "$p -green: '256' is not a number from 0 to 255" -- -green 256
case_ "negative colour"       x11 1 "$p -blue: '-1' is not a number from 0 to 255"   -- -blue -1
case_ "colour with trailing"  x11 1 "$p -red: '12x' is not a number from 0 to 255"   -- -red 12x
case_ "colour eats an option" x11 1 "$p -red: '-root' is not a number from 0 to 255" -- -red -root
case_ "-root is X11's"            1 "$p unknown option '-root'"                      -- -root
case_ "-window-id is X11's"       1 "$p unknown option '-window-id'"                 -- -window-id 0x1
case_ "-display is X11's"         1 "$p unknown option '-display'"                   -- -display :0
case_ "--root is X11's too"       1 "$p unknown option '--root'"                     -- --root
# -idle is the client's own: each bad value its line, then the hint that
# every bad option gives, and nothing more.
hint="(tolvenra-wayland -help lists the options)"
idle_values=(
  "0|$p -idle: '0' is not a number of seconds from 1 to 86400"
  "-1|$p -idle: '-1' is not a number of seconds from 1 to 86400"
  "86401|$p -idle: '86401' is not a number of seconds from 1 to 86400"
  "x|$p -idle: 'x' is not a number of seconds from 1 to 86400"
  "|$p -idle needs a number of seconds from 1 to 86400"
)
for row in "${idle_values[@]}"; do
  IFS='|' read -r value message <<<"$row"
  args=(-idle ${value:+"$value"})
  label="-idle ${value:-without a value}"
  case_ "$label" 1 "$message" -- "${args[@]}"
  check "$label: then the hint, and no more ($(sed -n '2,$p' "$scratch/err" | tr '\n' '|'))" \
    '[ "$(sed -n "2,\$p" "$scratch/err")" = "$hint" ]'
done
case_ "test seed garbage"     x11 1 "$p TOLVENRA_SEED: 'soon' is not a number from 0 to 4294967295" \
      TOLVENRA_SEED=soon --
case_ "test tick count zero"  x11 1 "$p TOLVENRA_TICKS: '0' is not a number from 1 to 1000000" \
      TOLVENRA_TICKS=0 --
case_ "test interval zero"    x11 1 "$p TOLVENRA_TICK_MS: '0' is not a number from 1 to 60000" \
      TOLVENRA_TICK_MS=0 --
case_ "help"                      0 "" -- -help
check "help: the usage names the colour options" \
  'grep -q -- "-red N" "$scratch/out" && grep -q -- "-blue N" "$scratch/out"'
check "help: not the X11 options" '! grep -q -- "-window-id\|-root\|-display" "$scratch/out"'

# No compositor where WAYLAND_DISPLAY points, or no XDG_RUNTIME_DIR to find
# it in: one line that names the client, and status 1.
nowhere="tolvenra-nowhere-$$"
for env in "WAYLAND_DISPLAY=$nowhere" "-u XDG_RUNTIME_DIR"; do
  # shellcheck disable=SC2086
  env $env timeout 5 "$client" >"$scratch/out" 2>"$scratch/err"
  status=$?
  lines=$(wc -l <"$scratch/err")
  check "$env: exit status 1 (got $status)" '[ "$status" = 1 ]'
  check "$env: one line on stderr, the client's ($(head -c 300 "$scratch/err"))" \
    '[ "$lines" = 1 ] && grep -q "^$p " "$scratch/err"'
done
check "WAYLAND_DISPLAY=$nowhere: the line names it" 'WAYLAND_DISPLAY=$nowhere "$client" 2>&1 | grep -q "$nowhere"'
finish
