# Shared by the x11 test scripts (sourced): a private Xvfb, every process
# started here ended by pid, checks that tally failures, and pixel counts
# read off screenshots.
#
# A known seed (2000-01-01 00:00:00 UTC as Unix time) and the colours
# its first twelve ticks draw on an 800x600 window, tick by tick.
known_seed=946684800
known_colours=(
  "175,230,190" "156,131,247" "136,187,160" "255,115,93" "81,81,134" "46,79,96"
  "111,108,54" "118,10,91" "133,116,141" "221,67,242" "206,205,201" "25,33,8"
)

failures=0
started=()
scratch="$(mktemp -d)"

check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

finish() {
  [ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
  [ "$failures" -eq 0 ]
}

# Ends what we started, newest first, each by its pid.
x11_cleanup() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid="${started[$i]}"
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
  done
  started=()
  rm -rf "$scratch"
}
trap x11_cleanup EXIT
trap 'exit 130' INT TERM

# start_xvfb WxHxD [-wr] [ARGS...]: a server of our own on a free display,
# its root black (white with -wr), ARGS passed on; DISPLAY names it.
start_xvfb() {
  local size="$1"
  shift
  [ $# -gt 0 ] || set -- -br
  rm -f "$scratch/display"
  Xvfb -displayfd 3 -screen 0 "$size" "$@" -nolisten tcp -noreset 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 200); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
  done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 2; }
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# stop PID: SIGTERM, then waits up to 3 s; sets $stop_status (or
# "timeout") and $stop_ms, how long it took to end.
stop() {
  local pid="$1" begin end
  begin=$(date +%s%N)
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  end=$(date +%s%N)
  stop_ms=$(((end - begin) / 1000000))
  if kill -0 "$pid" 2>/dev/null; then
    stop_status=timeout
    return
  fi
  wait "$pid"
  stop_status=$?
}

# test_window WxH [white]: a window for the module to be given ($helper
# makes it); its id in $window, the helper's pid in $window_pid.
test_window() {
  local out
  out="$(mktemp "$scratch/window.XXXX")"
  "$helper" "${1%x*}" "${1#*x}" ${2:+"$2"} >"$out" &
  started+=($!)
  window_pid=$!
  for _ in $(seq 200); do
    [ -s "$out" ] && break
    sleep 0.02
  done
  window=$(head -n1 "$out")
  [ -n "$window" ] || { echo "the test window did not appear"; exit 2; }
}

# shot FILE [WINDOW]: a screenshot of WINDOW (default: the root window).
shot() { import -window "${2:-root}" "$1"; }

# colours FILE: "r,g,b count" for every colour in the picture.
colours() {
  convert "$1" -format %c histogram:info:- |
    sed -nE 's/^ *([0-9]+): \( *([0-9]+), *([0-9]+), *([0-9]+).*/\2,\3,\4 \1/p'
}

# lit FILE: how many pixels are not black.
lit() { colours "$1" | awk '$1 != "0,0,0" { n += $2 } END { print n + 0 }'; }

# box FILE [BACKGROUND]: the box around every pixel not of the background
# colour (black unless given), as "W H X Y".
box() {
  convert "$1" -bordercolor "${2:-black}" -border 1 -format '%@' info: |
    sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/' |
    awk '{ print $1, $2, $3 - 1, $4 - 1 }'
}

# within N LOW HIGH
within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }

# settle FILE [WINDOW]: waits until two screenshots 0.2 s apart agree (the
# ticks are over), leaving the last in FILE.
settle() {
  local previous="$scratch/settle.png"
  shot "$previous" "${2:-root}"
  for _ in $(seq 50); do
    sleep 0.2
    shot "$1" "${2:-root}"
    [ "$(compare -metric AE "$previous" "$1" null: 2>&1)" = 0 ] && return 0
    cp "$1" "$previous"
  done
  return 1
}
