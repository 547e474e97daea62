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

# check WHAT TEST: tallies a failure, and fails itself, so that what
# follows it with || shows the evidence.
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); return 1; fi
}

finish() {
  [ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
  [ "$failures" -eq 0 ]
}

# end_started [FIRST]: ends what we started from index FIRST (0) on,
# newest first, each by its pid: SIGTERM, then SIGKILL after 2.5 s.
end_started() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= ${1:-0}; i--)); do
    pid="${started[$i]}"
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
  done
  started=("${started[@]:0:${1:-0}}")
}

# Ends what we started, and the scratch folder.
x11_cleanup() {
  end_started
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

# shows COLOUR FILE: the picture has a pixel of COLOUR ("r,g,b").
shows() { colours "$2" | grep -q "^$1 "; }

# drawn FILE: something is drawn, the picture is not one colour all over.
drawn() { [ "$(colours "$1" | wc -l)" -gt 1 ]; }

# latest_tick FILE: the last of the known seed's first twelve ticks whose
# colour shows (0 for none).
latest_tick() {
  local i seen latest=0
  seen=$(colours "$1")
  for i in "${!known_colours[@]}"; do
    grep -q "^${known_colours[$i]} " <<<"$seen" && latest=$((i + 1))
  done
  echo "$latest"
}

# settle FILE [WINDOW [READY...]]: waits (up to 20 s) until two screenshots
# 0.2 s apart agree and the command READY FILE holds for the last, leaving
# it in FILE. Two equal pictures alone do not mean the ticks are over: the
# module may not have drawn yet. READY is "drawn" unless given; the tests
# give the last tick's colour ("shows COLOUR") where they know it.
settle() {
  local file="$1" window="${2:-root}" previous="$scratch/settle.png" deadline
  shift $(($# < 2 ? $# : 2))
  [ $# -gt 0 ] || set -- drawn
  deadline=$((SECONDS + 20))
  shot "$previous" "$window"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    shot "$file" "$window"
    [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = 0 ] && "$@" "$file" && return 0
    cp "$file" "$previous"
  done
  return 1
}

# daemon_home MODULE OUT_DIR ARGUMENTS: a HOME for the XScreenSaver daemon
# whose ~/.xscreensaver has "MODULE ARGUMENTS" as its one program. The
# daemon runs no modules for root, so as root it is to run as the user
# nobody: $as_user is the command prefix for that, and the module and the
# HOME go to a folder that user can read. Sets module, home, as_user.
daemon_home() {
  module="$1" out="$2"
  mkdir -p "$out"
  home="$out/home"
  if [ "$(id -u)" = 0 ]; then
    # nobody may not reach the build tree (a checkout under /root, say): the
    # module and the HOME go to a folder of their own that anyone can read.
    shared="$(mktemp -d /tmp/tolvenra-daemon.XXXXXX)"
    chmod 755 "$shared"
    cp "$module" "$shared/tolvenra"
    chmod 755 "$shared/tolvenra"
    module="$shared/tolvenra"
    home="$shared/home"
  fi
  rm -rf "$home"
  mkdir -p "$home"
  cat >"$home/.xscreensaver" <<EOF
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:00:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	$module $3 \\n
EOF
  as_user=()
  if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    "${as_user[@]}" test -x "$module" ||
      { echo "user nobody cannot run $module (is the build tree private to root?)"; exit 1; }
  fi

  [ -n "${shared:-}" ] && trap 'x11_cleanup; rm -rf "$shared"' EXIT
}

# start_heads WxH...: on the Xvfb of start_xvfb, an Xephyr with one screen
# per head, side by side, Xinerama on and RandR off (so that clients see the
# heads through Xinerama); DISPLAY names it.
start_heads() {
  local args=() head
  for head in "$@"; do args+=(-screen "$head"); done
  rm -f "$scratch/heads-display"
  Xephyr -displayfd 3 "${args[@]}" +xinerama -extension RANDR -nolisten tcp -noreset \
    3>"$scratch/heads-display" >"$scratch/xephyr.log" 2>&1 &
  started+=($!)
  for _ in $(seq 200); do
    [ -s "$scratch/heads-display" ] && break
    sleep 0.05
  done
  [ -s "$scratch/heads-display" ] || { echo "Xephyr did not start"; cat "$scratch/xephyr.log"; exit 2; }
  export DISPLAY=":$(head -n1 "$scratch/heads-display")"
}
