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
