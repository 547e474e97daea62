# Shared by the Wayland test scripts of every compositor (sourced through
# that compositor's lib, which defines grab OUTPUT FILE): waits with
# deadlines, the unprivileged compositor user's folders, pictures compared
# with GDI's, the client started and awaited. The checks, the scratch dir
# and the ending of what we start by pid come from the X11 tests' lib.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../x11/lib.sh"

# Folders the compositor's user reads; removed on exit.
shared_dirs=()
wayland_cleanup() {
  x11_cleanup
  [ ${#shared_dirs[@]} -eq 0 ] || rm -rf "${shared_dirs[@]}"
}
trap wayland_cleanup EXIT

# need TOOL...: exits 77 (skipped) when a tool is missing.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}
need convert compare

# until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or
# SECONDS have passed.
until_() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  while ! "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

as_nobody=()
[ "$(id -u)" = 0 ] && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)

# private_dir PATTERN: a new folder sway's user owns, mode 0700, in $made_dir.
private_dir() {
  made_dir="$(mktemp -d "/tmp/$1.XXXXXX")"
  shared_dirs+=("$made_dir")
  [ "$(id -u)" = 0 ] && chown 65534:65534 "$made_dir"
  chmod 700 "$made_dir"
}

# shows OUTPUT REFERENCE [SECONDS]: waits (20 s unless given) until the
# screenshot of OUTPUT equals the picture REFERENCE pixel for pixel; the
# pixels that differ in the last one in $differ, the shot in
# $scratch/OUTPUT.png.
shows() {
  local shot="$scratch/$1.png"
  differ=""
  equal_now() {
    grab "$1" "$shot" || { differ="no screenshot"; return 1; }
    differ=$(compare -metric AE "$shot" "$2" null: 2>&1)
    [ "$differ" = 0 ]
  }
  until_ "${3:-20}" equal_now "$1" "$2"
}

# The client, given by each test as its first argument.
# start_client [ARGS...]: runs it with the environment it has; its pid in
# $client_pid, its stdout and stderr in $scratch/client.out and .err.
start_client() {
  "$client" "$@" >"$scratch/client.out" 2>"$scratch/client.err" &
  client_pid=$!
  started+=("$client_pid")
}

# ended PID SECONDS: waits up to SECONDS for PID to end; its status in
# $ended_status ("running" if it did not).
ended() {
  ended_status=running
  gone_now() { ! kill -0 "$1" 2>/dev/null; }
  until_ "$2" gone_now "$1" || return 1
  wait "$1"
  ended_status=$?
}

# The input table of every compositor's input test: name|what it should do
# (runs, or the exit status)|actions: pointer positions on the output (the
# pointer enters at 40,40), buttons, or a key.
input_cases=(
  "4 px right|runs|44,40"
  "4 px every way from the entry, 8 px apart|runs|44,40 40,44 36,40 40,36 42,42 38,38"
  "5 px left|0|35,40"
  "5 px down and right, 3 + 2|0|43,42"
  "5 px in steps of 1|0|41,40 42,40 43,40 44,40 45,40"
  "left button|0|press=1 release=1"
  "right button|0|press=3 release=3"
  "a key|0|key"
)

# judge_input LABEL WANT MOVE...: after a case's actions, that the client
# still runs and that MOVE (a command moving the pointer 10 px from the
# entry) then ends it with 0 (WANT runs), or that it ended with WANT.
judge_input() {
  local label="$1" want="$2"
  shift 2
  if [ "$want" = runs ]; then
    sleep 0.5
    check "$label: still running" 'kill -0 "$client_pid" 2>/dev/null'
    "$@"
    ended "$client_pid" 10
    check "$label: a 10 px move then ends it with 0 (got $ended_status)" '[ "$ended_status" = 0 ]'
  else
    ended "$client_pid" 10
    check "$label: ends it with $want (got $ended_status)" '[ "$ended_status" = "$want" ]'
  fi
  [ "$ended_status" = running ] && stop "$client_pid"
}

# judge_compositor_end LABEL BEGIN: the compositor went at BEGIN (date
# +%s%N); the client must end with 1 within a second, with one line on
# stderr.
judge_compositor_end() {
  local ms lines
  ended "$client_pid" 5
  ms=$((($(date +%s%N) - $2) / 1000000))
  lines=$(wc -l <"$scratch/client.err")
  check "$1: ends with 1 (got $ended_status) within a second ($ms ms)" \
    '[ "$ended_status" = 1 ] && [ "$ms" -le 1000 ]'
  check "$1: one line on stderr (got $lines: $(head -c 200 "$scratch/client.err"))" \
    '[ "$lines" = 1 ]'
  [ "$ended_status" = running ] && stop "$client_pid"
}

# idle_protocols LOG: from the client's WAYLAND_DEBUG log, the idle
# protocols it asked for a notification in $idle_asked (ext_idle_notifier_v1,
# org_kde_kwin_idle, both or none) and in $idle_offered the one it should
# have asked: ext_idle_notifier_v1 wherever the compositor has it.
idle_protocols() {
  idle_offered=org_kde_kwin_idle
  grep -q 'global([0-9]*, "ext_idle_notifier_v1"' "$1" && idle_offered=ext_idle_notifier_v1
  local asks='ext_idle_notifier_v1@[0-9]+\.get_idle_notification|org_kde_kwin_idle@[0-9]+\.get_idle_timeout'
  idle_asked=$(grep -oE "($asks)\\(" "$1" | sed 's/@.*//' | sort -u | tr '\n' ' ')
  idle_asked=${idle_asked% }
}

# since BEGIN: the milliseconds from BEGIN (date +%s%N) to now.
since() { echo $((($(date +%s%N) - $1) / 1000000)); }
running() { kill -0 "$client_pid" 2>/dev/null; }

# judge_idle_cycle OUTPUT REFERENCE PROTOCOL: the client, started here
# with -idle 2, shows nothing at 1 s, REFERENCE on OUTPUT by 4 s and not
# before 2 s, as a plain run shows it; a key hides it and it goes on
# running; REFERENCE again about 2 s after the key. It asked the
# compositor's own idle protocol (PROTOCOL offered: ext_idle_notifier_v1
# where listed, else org_kde_kwin_idle) or none. The compositor's test
# defines nothing_of_ours, shown_as_plain (what a plain run makes) and
# press_key.
judge_idle_cycle() {
  local output="$1" reference="$2" begin ms key
  begin=$(date +%s%N)
  WAYLAND_DEBUG=1 start_client -idle 2
  sleep 1
  check "nothing of ours at 1 s" 'running && nothing_of_ours'
  shows "$output" "$reference" 3
  ms=$(since "$begin")
  check "GDI's picture by 4 s ($differ pixels differ, at $ms ms)" '[ "$differ" = 0 ]'
  check "not before 2 s (at $ms ms)" '[ "$ms" -ge 2000 ]'
  check "shown as a plain run shows it" shown_as_plain
  key=$(date +%s%N)
  press_key
  check "a key hides it" 'until_ 5 nothing_of_ours'
  check "and it goes on running" running
  shows "$output" "$reference" 6
  ms=$(since "$key")
  check "shown again, GDI's picture from the seed anew ($differ pixels differ)" '[ "$differ" = 0 ]'
  check "about 2 s after the key (at $ms ms)" 'within "$ms" 1800 4000'
  check "shown again as a plain run shows it" shown_as_plain
  idle_protocols "$scratch/client.err"
  if [ "$3" = offered ]; then
    check "asked through $idle_offered (asked through: ${idle_asked:-none})" \
      '[ "$idle_asked" = "$idle_offered" ]'
  else
    check "no Wayland idle protocol asked (asked: ${idle_asked:-none})" '[ -z "$idle_asked" ]'
  fi
}

# judge_resumed OUTPUT REFERENCE: the client, started here with -idle 2
# and shown (REFERENCE on OUTPUT), is hidden by input it lets pass itself:
# the compositor's test defines place (the pointer put where it stays
# while the saver shows) and nudge (the pointer 1 px on from there, below
# the saver's own 5 px), so only the idle protocol's resumed can hide it.
judge_resumed() {
  place
  start_client -idle 2
  shows "$1" "$2" 8
  check "resumed: shown first ($differ pixels differ)" '[ "$differ" = 0 ]'
  sleep 0.5
  nudge
  check "resumed: a 1 px move hides it" 'until_ 5 nothing_of_ours'
  check "resumed: and it goes on running" running
  stop "$client_pid"
}

# judge_inhibited OUTPUT REFERENCE NAME: another program's 800x600 window
# on OUTPUT with an idle inhibitor ($pattern -inhibit) keeps -idle 2 away
# for 5 s; once the window goes, REFERENCE shows 2 s later, as NAME (the
# compositor, which counts its own inhibitors) starts its count again.
judge_inhibited() {
  local gone ms
  "$pattern" -inhibit >"$scratch/pattern.out" 2>"$scratch/pattern.err" &
  pattern_pid=$!
  started+=("$pattern_pid")
  check "an inhibiting full-screen window" 'until_ 20 grep -q "^shown 800x600" "$scratch/pattern.out"'
  grab "$1" "$scratch/pattern.png"
  start_client -idle 2
  sleep 5
  shows "$1" "$scratch/pattern.png" 1
  check "with it up, nothing of ours for 5 s ($differ pixels differ from the window)" \
    'running && [ "$differ" = 0 ]'
  stop "$pattern_pid"
  gone=$(date +%s%N)
  check "the window ends with 0 (got $stop_status)" '[ "$stop_status" = 0 ]'
  shows "$1" "$2" 8
  ms=$(since "$gone")
  check "once the window is gone, GDI's picture ($differ pixels differ)" '[ "$differ" = 0 ]'
  check "$3's count starting again then (at $ms ms)" 'within "$ms" 1800 8000'
  stop "$client_pid"
}

# judge_killed NAME UP: a plain run, once UP (a command) says it shows,
# ends with 1 within a second of its compositor's SIGKILL, one line said.
judge_killed() {
  local begin up="$2"
  start_client
  check "killed: $1 up first" 'until_ 20 "$up"'
  begin=$(date +%s%N)
  # Reaped here, so that bash's notice of the kill does not end up in the log.
  { kill -KILL "$compositor_pid"; wait "$compositor_pid"; } 2>/dev/null
  judge_compositor_end "$1 killed" "$begin"
}

# client_windows_are PREFIX FIELDS WxH X Y...: true when the lines of the
# compositor's `windows` for the client's pid, as awk prints FIELDS of
# them, are PREFIX and each "WxH X Y", no more, no fewer.
client_windows_are() {
  local prefix="$1" fields="$2" want="" have
  shift 2
  while [ $# -ge 3 ]; do
    want+="$prefix $1 $2 $3"$'\n'
    shift 3
  done
  have=$(windows | awk -v pid="$client_pid" "\$1 == pid { print $fields }" | sort)
  [ "$have" = "$(printf '%s' "$want" | sort)" ]
}

# run_input_table UP HIDDEN LEFT...: the input table on each output whose
# left edge is LEFT, through the compositor's `input` (positions in its
# space, "key" as evdev's space): UP tells that the client's surfaces are
# up, HIDDEN LEFT that the pointer is hidden over the output at LEFT.
run_input_table() {
  local up="$1" hidden="$2" left row what want actions label action moved
  shift 2
  for left in "$@"; do
    for row in "${input_cases[@]}"; do
      IFS='|' read -r what want actions <<<"$row"
      label="output at $left, $what"
      input "$((left + 40)),40"
      start_client
      until_ 20 "$up" || { check "$label: surfaces up" false; stop "$client_pid"; continue; }
      # The first event after the map may bring only the pointer's entry.
      input "$((left + 40)),40"
      check "$label: the pointer is hidden over it" 'until_ 10 "$hidden" "$left"'
      moved=()
      for action in $actions; do
        if [[ $action =~ ^([0-9]+),([0-9]+)$ ]]; then
          moved+=("$((left + BASH_REMATCH[1])),${BASH_REMATCH[2]}")
        elif [ "$action" = key ]; then
          moved+=(key=57)
        else
          moved+=("$action")
        fi
      done
      input "${moved[@]}"
      judge_input "$label" "$want" input "$((left + 50)),40"
    done
  done
}

# bus NAME DIR: a dbus-daemon of our own listening on DIR/NAME that starts
# no services: nothing runs that we did not start and cannot end by pid.
bus() {
  cat >"$scratch/$1.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$2/$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$scratch/$1.conf" --nofork --nopidfile >"$scratch/$1.log" 2>&1 &
  started+=($!)
  until_ 10 test -S "$2/$1" || { echo "dbus-daemon ($1) did not start"; cat "$scratch/$1.log"; exit 2; }
}
