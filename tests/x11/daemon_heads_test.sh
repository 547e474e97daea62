#!/usr/bin/env bash
# The module under the real XScreenSaver daemon on two heads of different
# sizes (Xephyr with Xinerama): the daemon runs one module per head, all in
# the same second, and each head shows its own figure at that head's size,
# centred on it, seeded one on from the head before: the first (800x600)
# GDI's picture of the known seed pixel for pixel, the second (640x480)
# GDI's picture of the seed after it, not the first head's seed's.
#   daemon_heads_test.sh MODULE GDI_PICTURES_DIR OUTPUT_DIR
set -u
module="$1" gdi="$2" out="$3"
source "$(dirname "$0")/lib.sh"
for tool in xscreensaver Xephyr; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (run .ci/install-deps)"; exit 1; }
done
heads=(800x600 640x480)
mkdir -p "$out"
export TOLVENRA_SEED=$known_seed TOLVENRA_TICKS=12 TOLVENRA_TICK_MS=10
# Each head's picture, and the colour its twelfth tick draws (at the seed
# after the known one: 151,130,125).
references=("$gdi/800x600-12.png" "$gdi/640x480-12+1.png")
last_colours=("${known_colours[11]}" "151,130,125")

source_module="$module"
daemon_home "$source_module" "$out" -root
start_xvfb 1600x1200x24
start_heads "${heads[@]}"
layout=$(xdpyinfo -ext XINERAMA | sed -n 's/^ *head #[0-9]*: //p' | tr '\n' ' ')
check "the display has the two heads ($layout)" '[ "$layout" = "800x600 @ 0,0 640x480 @ 800,0 " ]'

log="$out/xscreensaver.log"
"${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
  TOLVENRA_SEED="$TOLVENRA_SEED" TOLVENRA_TICKS="$TOLVENRA_TICKS" TOLVENRA_TICK_MS="$TOLVENRA_TICK_MS" \
  xscreensaver -no-splash -verbose >"$log" 2>&1 &
daemon=$!
started+=($daemon)
command_() { xscreensaver-command "$@" >>"$out/command.log" 2>&1; }
running() { [ -e "/proc/$1" ] && ! grep -qE '^[0-9]+ \(.*\) Z' "/proc/$1/stat" 2>/dev/null; }
for _ in $(seq 100); do command_ -time && break; sleep 0.1; done
command_ -activate
status=$?
check "activate accepted" '[ "$status" = 0 ]'

# One "N: forked MODULE ... in pid P on window W" line per head.
pids=() windows=()
for _ in $(seq 100); do
  mapfile -t lines < <(grep -F "forked \"$module" "$log")
  [ "${#lines[@]}" -ge 2 ] && break
  sleep 0.1
done
for line in "${lines[@]}"; do
  echo "   $line"
  pids+=("$(sed -E 's/.* in pid ([0-9]+).*/\1/' <<<"$line")")
  windows+=("$(sed -E 's/.* on window (0x[0-9a-fA-F]+).*/\1/' <<<"$line")")
done
check "the daemon started one module per head (${#pids[@]})" \
  '[ "${#pids[@]}" = 2 ] && [ "${windows[0]}" != "${windows[1]}" ] && running "${pids[0]}" && running "${pids[1]}"'

# Both modules past their last tick: its colour in each head.
both_heads_done() {
  convert "$1" -crop "${heads[0]}+0+0" +repage "$scratch/head-0.png" &&
    convert "$1" -crop "${heads[1]}+${heads[0]%x*}+0" +repage "$scratch/head-1.png" &&
    shows "${last_colours[0]}" "$scratch/head-0.png" && shows "${last_colours[1]}" "$scratch/head-1.png"
}
settle "$out/heads.png" root both_heads_done || echo "the heads' picture did not settle"
x=0
for i in 0 1; do
  size=${heads[$i]} w=${heads[$i]%x*} h=${heads[$i]#*x}
  convert "$out/heads.png" -crop "${size}+${x}+0" +repage "$out/head-$i.png"
  read -r bw bh bx by < <(box "$out/head-$i.png")
  # The lit box's centre, twice over, against the head's centre.
  centre="$((2 * bx + bw - 1)),$((2 * by + bh - 1))"
  check "head $i ($size): the figure is centred on the head (box ${bw}x${bh}+${bx}+${by})" \
    '[ "$bw" -gt 100 ] && within "${centre%,*}" $((w - 2)) $w && within "${centre#*,}" $((h - 2)) $h'
  differ=$(compare -metric AE "$out/head-$i.png" "${references[$i]}" null: 2>&1)
  check "head $i: GDI's $(basename "${references[$i]}") pixel for pixel ($differ differ)" \
    '[ "$differ" = 0 ]'
  x=$((x + w))
done
# Seeded alike, as every head was when all started in the same second, the
# heads would share their figures: another seed's picture differs in most of
# its lit pixels, not in the few where X's lines part from GDI's.
differ=$(compare -metric AE "$out/head-1.png" "$gdi/640x480-12.png" null: 2>&1)
check "head 1 is not the first head's seed's picture ($differ pixels differ)" \
  '[ "$differ" -gt 10000 ] 2>/dev/null'

command_ -deactivate
for _ in $(seq 200); do
  running "${pids[0]}" || running "${pids[1]}" || break
  sleep 0.01
done
check "both modules are stopped on deactivation" '! running "${pids[0]}" && ! running "${pids[1]}"'
command_ -exit
for _ in $(seq 100); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.05; done
finish
