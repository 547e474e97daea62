#!/usr/bin/env bash
# The module's lines are GDI's: twelve ticks of the known seed at 800x600 on
# the root window equal, pixel for pixel, the picture GDI drew under Wine
# (tests/web/gdi/800x600-12.png). On a server without MIT-SHM it falls back
# to X's own lines: the same figures and colours, a few tie pixels apart.
#   exact_lines_test.sh MODULE GDI_PICTURE OUTPUT_DIR
set -u
module="$1" gdi="$2" out="$3"
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"

# picture NAME XVFB_ARGS...: twelve ticks on a fresh server, in $out/NAME.png.
picture() {
  local name="$1" pid
  shift
  start_xvfb 800x600x24 "$@"
  TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=10 "$module" -root &
  pid=$!
  started+=($pid)
  settle "$out/$name.png" root shows "${known_colours[11]}" || echo "   the $name picture did not settle"
  stop "$pid"
  check "$name: ends with 0 on SIGTERM (got $stop_status)" '[ "$stop_status" = 0 ]'
}

picture shared -br
differ=$(compare -metric AE "$gdi" "$out/shared.png" null: 2>&1)
check "with MIT-SHM: GDI's picture exactly ($differ pixels differ)" '[ "$differ" = 0 ]'

picture no-shm -br -extension MIT-SHM
differ=$(compare -metric AE "$gdi" "$out/no-shm.png" null: 2>&1)
echo "   without MIT-SHM (X's lines): $differ pixels differ from GDI's"
check "without MIT-SHM: X's lines, close to GDI's (1 to 1000 pixels differ)" \
  '[ "$differ" -ge 1 ] 2>/dev/null && [ "$differ" -le 1000 ]'
same_colours() { colours "$1" | awk '{ print $1 }' | sort; }
check "without MIT-SHM: the same colours" '[ "$(same_colours "$gdi")" = "$(same_colours "$out/no-shm.png")" ]'
finish
