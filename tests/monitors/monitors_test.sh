#!/usr/bin/env bash
# The full-screen saver on a display of several monitors (the harness's
# --heads: Xephyr with Xinerama), each head read from the X server:
#   - Wine reports the heads as monitors, the first one primary at (0, 0),
#     and the screen's clip box is the whole virtual screen;
#   - the saver's window covers the virtual screen, and in every head the
#     picture is GDI's, pixel for pixel, at the virtual screen's size (one
#     figure, centred on the whole desktop), lit on every head;
#   - a second full-screen start finds the first and ends with 0;
#   - a click or a pointer move of 5 pixels on any head, a move of 5 across
#     the seam of the first two heads, and a key end the run with 0; a move
#     of 4 does not.
# Runs inside the harness:  monitors_test.sh SCR MONITOR_PROBE OUTPUT_DIR
set -u
scr="$1" probe="$2" out="$3"
mkdir -p "$out"
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
probe() { wine "$probe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# The heads as the X server has them (X root coordinates): hx hy hw hh.
hx=() hy=() hw=() hh=()
while read -r w h x y; do
  hw+=("$w") hh+=("$h") hx+=("$x") hy+=("$y")
done < <(xdpyinfo -ext XINERAMA | sed -nE 's/^ *head #[0-9]+: ([0-9]+)x([0-9]+) @ ([0-9]+),([0-9]+).*/\1 \2 \3 \4/p')
n=${#hw[@]}
read -r root_w root_h < <(xdpyinfo | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p')
[ "$n" -ge 2 ] || { echo "FAILED: the display has $n Xinerama heads, not several"; exit 1; }
layout=""
for ((i = 0; i < n; i++)); do layout+=" ${hw[$i]}x${hh[$i]}+${hx[$i]}+${hy[$i]}"; done
echo "X heads:$layout; root ${root_w}x${root_h}"

# Windows puts the primary monitor, the first head, at (0, 0); the X root's
# (0, 0) is then the virtual screen's top left.
ox=${hx[0]} oy=${hy[0]}
expected=""
for ((i = 0; i < n; i++)); do
  expected+="monitor $((hx[i] - ox)) $((hy[i] - oy)) ${hw[$i]} ${hh[$i]} $([ "$i" = 0 ] && echo primary || echo secondary)"$'\n'
done
expected+="monitors $n"$'\n'"virtual $((-ox)) $((-oy)) $root_w $root_h"$'\n'"clipbox $((-ox)) $((-oy)) $root_w $root_h"
reported=$(probe layout)
echo "Wine reports:"; echo "$reported" | sed 's/^/  /'
check "Wine reports the heads as monitors, the virtual screen and the clip box over them all" \
  '[ "$(echo "$reported" | sort)" = "$(echo "$expected" | sort)" ]'

wine reg delete 'HKCU\Software\Brintolle' /f >/dev/null 2>&1

# park X Y: the pointer at (X, Y), set from the Windows side so that Wine
# and X agree on it; fails when X does not have it there.
park() {
  local try
  for try in 1 2 3; do
    probe cursor $(($1 - ox)) $(($2 - oy)) >/dev/null
    eval "$(xdotool getmouselocation --shell)"
    [ "$X,$Y" = "$1,$2" ] && return 0
    echo "the pointer went to $X,$Y, not $1,$2"
  done
  return 1
}

# start: "wine SCR /s" in the background (pid), its window (window) once
# the X server shows it.
start() {
  wine "$scr" /s >/dev/null 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
}

source "$(dirname "$0")/../support/saver_run.sh"

# Xephyr's Xinerama keeps a quirk: once a Wine window over every head goes
# while the pointer is on a secondary head, the pointer cannot go further
# into the primary head than that head's width and height. So the runs on
# the primary head come first, each secondary head's after, and the check
# of every parking place tells if the pointer did not get there.
centre() { echo "$((hx[$1] + hw[$1] / 2)) $((hy[$1] + hh[$1] / 2))"; }
moved() {
  local parked=0
  park "$1" "$2" || parked=1
  check "the pointer is at $1,$2" '[ "$parked" = 0 ]'
}

# The picture, with the pointer on the primary head.
moved $(centre 0)
seed_first=$(date +%s)
start
seed_last=$(date +%s)
check "the window is up" '[ -n "$window" ]'
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | tr -d '\n' |
  sed -nE 's/.*Position: ([-0-9]+),([-0-9]+).*Geometry: ([0-9]+x[0-9]+).*/\1,\2 \3/p')
check "the window covers the virtual screen ($geometry)" '[ "$geometry" = "0,0 ${root_w}x${root_h}" ]'

wine "$scr" /s >/dev/null 2>&1 &
second=$!
second_status=124
for _ in $(seq 200); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$second" 2>/dev/null; then kill -KILL "$second"; wait "$second" 2>/dev/null; else wait "$second"; second_status=$?; fi
windows=$(xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | wc -l)
check "a second full-screen start finds the first and ends with 0 ($second_status; $windows window(s))" \
  '[ "$second_status" = 0 ] && [ "$windows" = 1 ] && running'

# The heads, in the screenshot's pixels, as the probe takes them.
rects=()
for ((i = 0; i < n; i++)); do rects+=("${hx[$i]},${hy[$i]},${hw[$i]},${hh[$i]}"); done
# The radius grows a random step a second: wait until a figure has reached
# every head (at most 40 s), comparing each screenshot with GDI's pictures
# of the seeds the clock gave while the saver started.
matched=1
result=""
for _ in $(seq 40); do
  import -window root -depth 8 "$out/screen.ppm"
  ticks=$(($(date +%s) - seed_first + 2))
  result=$(probe match "Z:$out/screen.ppm" "$root_w" "$root_h" $((seed_first - 1)) "$seed_last" "$ticks" "${rects[@]}")
  matched=$?
  lit=(${result##*lit per head:})
  unlit=0
  for count in "${lit[@]}"; do [ "$count" -gt 0 ] || unlit=1; done
  [ "$matched" = 0 ] && [ "$unlit" = 0 ] && [ "${#lit[@]}" = "$n" ] && break
  sleep 1
done
echo "picture: $result"
check "in every head the picture is GDI's at ${root_w}x${root_h}, and every head is lit" \
  '[ "$matched" = 0 ] && [ "$unlit" = 0 ]'
[ "$matched" = 0 ] && rm -f "$out/screen.ppm"

xdotool key shift
ends_within 5
check "a key with the pointer on head 0 ends the run with 0 ($status)" '[ "$status" = 0 ]'

# click X Y NAME: a run ended by a click at (X, Y).
click() {
  moved "$1" "$2"
  start
  xdotool click 1
  ends_within 5
  check "a click $3 ends the run with 0 ($status)" '[ "$status" = 0 ]'
}
# move X Y NAME DX DY: a move of 4 px from (X, Y), by (DX, DY), leaves the
# run going; one more pixel across ends it.
move() {
  local x="$1" y="$2" name="$3" dx="$4" dy="$5"
  moved "$x" "$y"
  start
  xdotool mousemove_relative -- "$dx" "$dy"
  sleep 0.7
  check "a move of 4 px $name leaves it running" 'running'
  xdotool mousemove_relative -- 1 0
  ends_within 5
  check "a move of 5 px $name ends the run with 0 ($status)" '[ "$status" = 0 ]'
}

click $(centre 0) "on head 0"
move $(centre 0) "on head 0" 2 2
# The seam: the edge the first two heads share, on a row they both have.
seam_x=""
[ $((hx[0] + hw[0])) = "${hx[1]}" ] && seam_x=${hx[1]}
[ $((hx[1] + hw[1])) = "${hx[0]}" ] && seam_x=${hx[0]}
if [ -n "$seam_x" ]; then
  top=$((hy[0] > hy[1] ? hy[0] : hy[1]))
  move $((seam_x - 2)) $((top + 10)) "across the seam at x=$seam_x" 4 0
fi
for ((i = 1; i < n; i++)); do
  click $(centre "$i") "on head $i"
  move $(centre "$i") "on head $i" 2 2
done

last=$((n - 1))
moved $(centre "$last")
start
xdotool key space
ends_within 5
check "a key with the pointer on head $last ends the run with 0 ($status)" '[ "$status" = 0 ]'
exit "$fail"
