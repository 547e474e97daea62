#!/usr/bin/env bash
# What the full-screen saver puts on the screen, read off screenshots:
#   - with red stored, every coloured pixel is halfway to red; with nothing
#     stored, the colours are random and some are not;
#   - with the system set to 192 DPI, the window still covers the whole
#     screen and the lines are one pixel wide, not stretched.
# Runs inside the Wine harness:  saver_screen_test.sh SCR OUTPUT_DIR
set -u
scr="$1"; out="$2"
mkdir -p "$out"
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

key='HKCU\Software\Brintolle\Tolvenra'
reset() {
  wine reg delete 'HKCU\Software\Brintolle' /f >/dev/null 2>&1
  wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
}

# Runs /s for SECONDS from its window showing (a busy machine may take a
# while to start it), saves the screen as FILE, records the window's size.
run_saver() {
  local seconds="$1" file="$2" waited=0
  wine "$scr" /s &
  local pid=$!
  until xdotool search --onlyvisible --name '^Screen Saver$' >/dev/null 2>&1 || [ "$waited" -ge 300 ]; do
    sleep 0.1; waited=$((waited + 1))
  done
  sleep "$seconds"
  geometry=$(xdotool search --name '^Screen Saver$' getwindowgeometry 2>/dev/null | sed -n 's/.*Geometry: //p' | head -n1)
  import -window root "$file"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Pixel counts over a screenshot (lit, red_band, thin: see the script).
count() { convert "$1" -depth 8 ppm:- | "$(dirname "$0")/count_pixels.pl" "$2"; }

reset
wine reg add "$key" /v rb /t REG_DWORD /d 255 /f >/dev/null
wine reg add "$key" /v gb /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$key" /v bb /t REG_DWORD /d 0 /f >/dev/null
run_saver 6 "$out/red-stored.png"
lit_red=$(count "$out/red-stored.png" lit)
leaning=$(count "$out/red-stored.png" red_band)
echo "red stored: $lit_red coloured pixels, $leaning of them halfway to red"
check "red stored: figures were drawn" '[ "$lit_red" -gt 500 ]'
check "red stored: every coloured pixel is halfway to red" '[ "$leaning" = "$lit_red" ]'

reset
run_saver 6 "$out/nothing-stored.png"
lit_any=$(count "$out/nothing-stored.png" lit)
leaning_any=$(count "$out/nothing-stored.png" red_band)
echo "nothing stored: $lit_any coloured pixels, $leaning_any of them halfway to red"
check "nothing stored: figures were drawn" '[ "$lit_any" -gt 500 ]'
# A random pen falls in that band one time in eight; five figures all in it,
# one time in thirty thousand.
check "nothing stored: the colours are not held to red" '[ "$leaning_any" -lt "$lit_any" ]'

reset
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
run_saver 5 "$out/192-dpi.png"
lit_dpi=$(count "$out/192-dpi.png" lit)
thin_dpi=$(count "$out/192-dpi.png" thin)
echo "192 dpi: window $geometry on a $screen screen; $lit_dpi coloured pixels, $thin_dpi on one-pixel lines"
check "192 dpi: the window covers the whole screen" '[ -n "$geometry" ] && [ "$geometry" = "$screen" ]'
# A picture stretched by two has no such pixel at all; how many a true one
# has depends on how densely the figures cover each other.
check "192 dpi: lines are one pixel wide" '[ "$thin_dpi" -ge 50 ]'
reset
exit "$fail"
