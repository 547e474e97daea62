#!/usr/bin/env bash
# What the module draws, and where: twelve ticks from the known seed on an
# 800x600 window, however the window is named (the daemon's
# $XSCREENSAVER_WINDOW, the preview's -window-id, -root), read off
# screenshots:
#   - exactly the colours of ticks 2 and 4 to 12: tick 1's figure has radius
#     0 and its lines leave out their end pixel, so it draws nothing; tick 3
#     draws the same figure as tick 4, which covers it;
#   - centred in the window, as wide as the last figure (radius 165);
#   - the same picture all three ways;
#   - after one tick nothing at all.
# Then the colour sliders of the settings file, as the settings dialog turns
# them into options: every colour is halfway to the one set.
#   drawing_test.sh MODULE HELPER XML OUTPUT_DIR
set -u
module="$1" helper="$2" xml="$3" out="$4"
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=20

# mix COLOUR [R G B]: COLOUR with the preference (R,G,B) mixed in when given.
mix() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  if [ $# -eq 4 ]; then
    echo "$(((r + $2) / 2)),$(((g + $3) / 2)),$(((b + $4) / 2))"
  else
    echo "$r,$g,$b"
  fi
}

# expected_colours [R G B]: the visible colours of the twelve ticks, with the
# preference (R,G,B) mixed in when given.
expected_colours() {
  local i
  for i in 1 3 4 5 6 7 8 9 10 11; do mix "${known_colours[$i]}" "$@"; done | sort
}
seen_colours() { colours "$1" | awk '$1 != "0,0,0" { print $1 }' | sort; }

# picture NAME FILE: the checks on one twelve-tick picture.
picture() {
  local name="$1" file="$2" seen bw bh bx by
  seen=$(seen_colours "$file")
  check "$name: the colours of ticks 2 and 4..12, and no other" '[ "$seen" = "$(expected_colours)" ]'
  read -r bw bh bx by <<<"$(box "$file")"
  echo "   $name: $(lit "$file") pixels lit, in ${bw}x${bh}+${bx}+${by}"
  check "$name: centred on (400, 300)" \
    'within $((2 * bx + bw)) 798 802 && within $((2 * by + bh)) 598 602'
  check "$name: as wide as the last figure, radius 165" 'within $bw 329 333 && within $bh 328 332'
}

# What a picture must show before it counts as the run's: tick 12's colour
# (with the preference mixed in when given), or for one tick nothing at all.
last_tick() { echo "shows $(mix "${known_colours[11]}" "$@")"; }
black() { [ "$(lit "$1")" = 0 ]; }

# run_module NAME FILE WINDOW_TO_SHOOT READY COMMAND...: twelve ticks, then
# the picture once READY holds for it (the window is used again, so its old
# picture must not pass for the new one); the module must still be running
# and end on SIGTERM with 0.
run_module() {
  local name="$1" file="$2" target="$3" ready="$4" pid
  shift 4
  "$@" &
  pid=$!
  started+=($pid)
  settle "$file" "$target" $ready || echo "   $name: the picture did not settle"
  stop "$pid"
  check "$name: still running after its ticks, ends with 0 on SIGTERM (got $stop_status)" \
    '[ "$stop_status" = 0 ]'
}

# The settings file: well formed, for the program "tolvenra", drawing on
# the daemon's window, three sliders 0..255 that the dialog leaves off the
# command line at 0.
check "settings file: well-formed XML" 'xmllint --noout "$xml"'
attribute() { xmllint --xpath "string($1)" "$xml"; }
check "settings file: names the program tolvenra" '[ "$(attribute /screensaver/@name)" = tolvenra ]'
check "settings file: passes -root" '[ "$(attribute /screensaver/command/@arg)" = -root ]'
declare -A slider_arg
for colour in red green blue; do
  node="/screensaver/number[@id='$colour']"
  slider_arg[$colour]="$(attribute "$node/@arg")"
  slider="$(attribute "$node/@type") $(attribute "$node/@low")..$(attribute "$node/@high")"
  slider+=" default $(attribute "$node/@default"), '${slider_arg[$colour]}'"
  check "settings file: $colour is a slider 0..255, default 0, '-$colour %' ($slider)" \
    '[ "$slider" = "slider 0..255 default 0, '"'-$colour %'"'" ]'
done

# A larger screen than the window, so that drawing on the root instead
# shows: its figures would be centred on (512, 384), mostly under the window.
start_xvfb 1024x768x24
test_window 800x600

# Red at 255, blue at 77, green left at its default: the dialog writes
# "-red 255 -blue 77", and the module gets no -green.
args=(${slider_arg[red]/\%/255} ${slider_arg[blue]/\%/77})
run_module "sliders ${args[*]}" "$out/sliders.png" "$window" "$(last_tick 255 0 77)" \
  "$module" -window-id "$window" "${args[@]}"
check "sliders ${args[*]}: every colour halfway to (255, 0, 77)" \
  '[ "$(seen_colours "$out/sliders.png")" = "$(expected_colours 255 0 77)" ]'

# The daemon's way, on the same window: -root (as the daemon writes it) and
# the window in the environment. The module starts the window black, so
# none of the colours above are left.
run_module "XSCREENSAVER_WINDOW" "$out/environment.png" "$window" "$(last_tick)" \
  env XSCREENSAVER_WINDOW="$window" "$module" --root
picture "XSCREENSAVER_WINDOW" "$out/environment.png"

# One tick: the black figure on black, and ten points on the centre joined
# by 45 lines of length 0, which leave out their only pixel.
TOLVENRA_TICKS=1 run_module "one tick" "$out/one-tick.png" "$window" black \
  "$module" -window-id "$window"
check "one tick: nothing shows ($(lit "$out/one-tick.png") pixels lit)" \
  '[ "$(lit "$out/one-tick.png")" = 0 ]'

# The settings dialog's preview: -root and --window-id, where the id wins
# (over an environment that names another window, too).
run_module "-window-id" "$out/window-id.png" "$window" "$(last_tick)" \
  env XSCREENSAVER_WINDOW=0x1fffff0 "$module" -root --window-id "$window"
picture "-window-id" "$out/window-id.png"

# The root window of a server that starts it white: covered in black first.
start_xvfb 800x600x24 -wr
run_module "-root" "$out/root.png" root "$(last_tick)" "$module" -root
picture "-root" "$out/root.png"

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
check "the same picture all three ways" \
  'same "$out/window-id.png" "$out/environment.png" && same "$out/window-id.png" "$out/root.png"'

finish
