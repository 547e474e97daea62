#!/usr/bin/env bash
# Each saver given runs full screen under Wine and draws: with red stored,
# the screen comes to hold at least 500 coloured pixels, every one of them
# halfway to red (the root window's black-and-white weave, seen before the
# saver paints, is not). Runs inside the Wine harness:  draws_test.sh SCR...
set -u
count_pixels="$(dirname "$0")/../screen/count_pixels.pl"
shot="$(mktemp --suffix=.ppm)"
trap 'rm -f "$shot"' EXIT
key='HKCU\Software\Brintolle\Tolvenra'
wine reg delete 'HKCU\Software\Brintolle' /f >/dev/null 2>&1
wine reg add "$key" /v rb /t REG_DWORD /d 255 /f >/dev/null
wine reg add "$key" /v gb /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$key" /v bb /t REG_DWORD /d 0 /f >/dev/null
fail=0
for scr in "$@"; do
  wine "$scr" /s &
  pid=$!
  lit=0 red=0
  # A busy machine may take long to start it: up to a minute.
  deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
    if xdotool search --onlyvisible --name '^Screen Saver$' >/dev/null 2>&1; then
      import -window root -depth 8 "ppm:$shot" 2>/dev/null
      lit=$("$count_pixels" lit <"$shot")
      red=$("$count_pixels" red_band <"$shot")
      [ "$lit" -ge 500 ] && [ "$red" = "$lit" ] && break
    fi
    sleep 0.1
  done
  if [ "$lit" -ge 500 ] && [ "$red" = "$lit" ]; then
    echo "ok: $scr draws: $lit coloured pixels, all halfway to red"
  else
    echo "FAILED: $scr drew $lit coloured pixels, $red of them halfway to red"
    fail=1
  fi
  # Ended as a user ends it, so the next one does not find it still running.
  xdotool mousemove_relative 40 40
  deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || { echo "FAILED: $scr ended with $status after a mouse move"; fail=1; }
done
wine reg delete 'HKCU\Software\Brintolle' /f >/dev/null 2>&1
exit "$fail"
