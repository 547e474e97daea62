#!/usr/bin/env bash
# The harness gives a private display and prefix and leaves nothing running:
# a Wine program still open when the command ends is ended with it. With
# --heads the display has those monitors, and its servers go too.
#   harness_test.sh HARNESS PREFIX
set -u
harness="$1"; prefix="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$harness" --prefix "$prefix" -- bash -c '
  echo "$DISPLAY" > "$0/display"
  echo "$WINEPREFIX" > "$0/prefix"
  wine notepad >/dev/null 2>&1 &
  for _ in $(seq 100); do
    xdotool search --name Notepad >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --name Notepad >/dev/null 2>&1 && touch "$0/window"
  exit 3' "$out"
status=$?

fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
check "the command's exit status comes back" '[ "$status" = 3 ]'
check "the command ran on a display of its own" '[ -s "$out/display" ] && [ "$(cat "$out/display")" != "${DISPLAY:-none}" ]'
check "the prefix is the one asked for" '[ "$(cat "$out/prefix")" = "$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")" ]'
check "a Wine window was open during the run" '[ -e "$out/window" ]'
check "the private X server is gone" '! xdpyinfo -display "$(cat "$out/display")" >/dev/null 2>&1'
left=$(grep -lz "^WINEPREFIX=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")\$" /proc/[0-9]*/environ 2>/dev/null | wc -l)
check "no process of the prefix is left ($left found)" '[ "$left" = 0 ]'

"$harness" --prefix "$prefix" --heads 800x600,640x480+800+120 -- bash -c '
  echo "$DISPLAY" > "$0/heads-display"
  xdpyinfo -ext XINERAMA | sed -n "s/^ *head #[0-9]*: //p" > "$0/heads"' "$out"
check "--heads gives those heads ($(tr '\n' ' ' <"$out/heads" 2>/dev/null))" \
  '[ "$(cat "$out/heads" 2>/dev/null)" = "$(printf "800x600 @ 0,0\n640x480 @ 800,120")" ]'
check "the heads' X server is gone" \
  '[ -s "$out/heads-display" ] && ! xdpyinfo -display "$(cat "$out/heads-display")" >/dev/null 2>&1'
"$harness" --prefix "$prefix" --heads 800x600,wide -- true 2>/dev/null
status=$?
check "a head that is not WxH or WxH+X+Y is refused ($status)" '[ "$status" = 2 ]'
exit "$fail"
