#!/usr/bin/env bash
# How close the X11 module's picture comes to the Windows saver's: the same
# seed, size and number of ticks drawn by the module on the root window of
# an Xvfb, and by GDI under Wine (render_gdi.exe, the product's line surface
# and core); a screenshot of each, and the pixels that differ.
#
#   compare_with_gdi.sh [--max-percent P] MODULE RENDER_GDI_EXE WINE_PREFIX OUT_DIR
#                       WIDTH HEIGHT TICKS...
#
# Prints one line per tick count; the pictures and a difference image stay
# in OUT_DIR. The Wine half runs through tools/wine-harness. With
# --max-percent, fails when more pixels differ than P percent of those GDI
# lit (so a picture GDI leaves black must match exactly).
set -u
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --inside-wine ]; then
  # Under the harness: one GDI picture per tick count, screenshot of each.
  shift
  exe="$1" width="$2" height="$3" out="$4"
  shift 4
  for ticks in "$@"; do
    ready="$(mktemp -u)"
    wine "$exe" "$width" "$height" "$ticks" 946684800 "Z:$ready" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 300); do [ -e "$ready" ] && break; sleep 0.05; done
    [ -e "$ready" ] || { echo "render_gdi did not paint"; kill "$pid"; exit 2; }
    sleep 0.5
    import -window root "$out/gdi-$ticks.png"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -f "$ready"
  done
  exit 0
fi

max_percent=""
if [ "$1" = --max-percent ]; then
  max_percent="$2"
  shift 2
fi
module="$1" exe="$2" prefix="$3" out="$4" width="$5" height="$6"
shift 6
mkdir -p "$out"
source "$here/lib.sh"

"$here/../../tools/wine-harness" --prefix "$prefix" --screen "${width}x${height}x24" -- \
  "$here/compare_with_gdi.sh" --inside-wine "$exe" "$width" "$height" "$out" "$@" || exit 2

# has_colours_of REFERENCE FILE: every colour of REFERENCE is in FILE.
has_colours_of() {
  [ -z "$(comm -23 <(colours "$1" | awk '{ print $1 }' | sort) <(colours "$2" | awk '{ print $1 }' | sort))" ]
}

start_xvfb "${width}x${height}x24"
for ticks in "$@"; do
  TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=$ticks TOLVENRA_TICK_MS=10 "$module" -root &
  pid=$!
  started+=($pid)
  # Settled once it has GDI's colours: the last tick's is among them.
  settle "$out/x11-$ticks.png" root has_colours_of "$out/gdi-$ticks.png" ||
    echo "the module's picture did not settle with GDI's colours"
  kill -TERM "$pid"
  wait "$pid"
  differ=$(compare -metric AE "$out/gdi-$ticks.png" "$out/x11-$ticks.png" "$out/diff-$ticks.png" 2>&1)
  gdi_lit=$(lit "$out/gdi-$ticks.png")
  echo "seed $known_seed, ${width}x${height}, $ticks ticks:" \
       "$differ of $((width * height)) pixels differ" \
       "(lit: GDI $gdi_lit, X11 $(lit "$out/x11-$ticks.png"))"
  if [ -n "$max_percent" ]; then
    check "$ticks ticks: at most $max_percent% of GDI's $gdi_lit lit pixels differ" \
      '[ "$differ" -ge 0 ] 2>/dev/null && [ $((differ * 100)) -le $((gdi_lit * max_percent)) ]'
  fi
done
finish
