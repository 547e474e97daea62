# Shared by the KWin tests (sourced): a headless KWin of our own with
# virtual outputs Virtual-0, Virtual-1, ... side by side, on a private
# session bus and a private XDG_RUNTIME_DIR; screenshots through its
# ScreenShot2 D-Bus interface, window state through a KWin script, pointer
# and keys through its fake-input protocol (kwin_fake_input).
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
kwin_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
need kwin_wayland dbus-daemon
# Debian's python3, which has python3-dbus, whatever python3 the PATH finds.
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is not installed"; exit 77; }
kwin_py() { /usr/bin/python3 "$kwin_here/kwin.py" "$@"; }

# start_kwin COUNT WxH [SCALE]: a KWin with COUNT virtual outputs of WxH
# logical pixels each (at SCALE, 1 unless given); WAYLAND_DISPLAY,
# XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS exported for the clients,
# its pid in $compositor_pid, its stderr (and what scripts print) in
# $kwin_log, how long it took to come up in $kwin_start_ms.
start_kwin() {
  local count="$1" size="$2" scale="${3:-1}" begin runtime home
  begin=$(date +%s%N)
  runtime="$(mktemp -d /tmp/tolvenra-kwin.XXXXXX)"
  shared_dirs+=("$runtime")
  chmod 700 "$runtime"
  home="$scratch/kwin-home"
  mkdir -p "$home"

  # A bus of our own that starts no services.
  bus bus "$runtime"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"

  # /usr/bin/kwin_wayland carries the file capability cap_sys_resource, and
  # a process without it in its bounding set may not run it; a copy has none.
  cp "$(command -v kwin_wayland)" "$scratch/kwin_wayland"
  kwin_log="$scratch/kwin.log"
  env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$scratch/kwin_wayland" --virtual --output-count "$count" --width "${size%x*}" \
    --height "${size#*x}" --scale "$scale" --socket tolvenra-kwin --no-lockscreen \
    --no-global-shortcuts --no-kactivities >"$kwin_log" 2>&1 &
  compositor_pid=$!
  started+=("$compositor_pid")
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=tolvenra-kwin
  # Up once the last output can be shot. KWin shoots only when it composes
  # with OpenGL (Mesa's llvmpipe here); with QPainter the call fails.
  kwin_ready() {
    kill -0 "$compositor_pid" 2>/dev/null || return 0
    [ -S "$runtime/tolvenra-kwin" ] && grab "Virtual-$((count - 1))" "$scratch/ready.png"
  }
  if ! until_ 30 kwin_ready || ! kill -0 "$compositor_pid" 2>/dev/null; then
    echo "KWin did not start"
    cat "$kwin_log"
    kwin_py shot "Virtual-$((count - 1))" "$scratch/ready.png"
    exit 2
  fi
  kwin_start_ms=$((($(date +%s%N) - begin) / 1000000))
  echo "KWin up in $kwin_start_ms ms"
}

# grab OUTPUT FILE: a screenshot of OUTPUT in its own pixels, no cursor.
grab() { kwin_py shot "$1" "$2" 2>/dev/null; }

# cursor_hidden OUTPUT: true when OUTPUT shot with the cursor and without
# are the same (the picture on it standing still).
cursor_hidden() {
  grab "$1" "$scratch/no-cursor.png" && kwin_py shot "$1" "$scratch/cursor.png" cursor &&
    [ "$(compare -metric AE "$scratch/cursor.png" "$scratch/no-cursor.png" null: 2>&1)" = 0 ]
}

# windows: "PID APP_ID LAYER FULLSCREEN ACTIVE WxH X Y" for each window
# KWin manages, as a KWin script sees it: its frame in logical pixels,
# KWin's stacking layer (10 is the overlay; a layer-shell surface's
# APP_ID is its program's name), 1 or 0 for full screen and for active.
windows() {
  local mark script
  # Unique though it runs in a subshell, where a counter would not count.
  mark="tolvenra-windows-$(date +%s%N)"
  script="$scratch/$mark.js"
  cat >"$script" <<EOF
const list = workspace.clientList();
for (let i = 0; i < list.length; ++i) {
  const w = list[i], g = w.frameGeometry;
  print("$mark", w.pid, w.resourceClass, w.layer, w.fullScreen ? 1 : 0, w.active ? 1 : 0,
        g.width + "x" + g.height, g.x, g.y);
}
print("$mark", "end");
EOF
  kwin_py script "$script" tolvenra-windows || return 1
  answered() { grep -q "^js: $mark end\$" "$kwin_log"; }
  until_ 10 answered || { echo "the KWin script did not answer" >&2; return 1; }
  sed -n "s/^js: $mark \\(.*\\)/\\1/p" "$kwin_log" | grep -vx end
}

# overlays_on WxH X Y...: true when the client's windows are just these,
# overlays (each "WxH X Y" in logical pixels, not full screen).
overlays_on() { client_windows_are "10 0" '$3, $4, $6, $7, $8' "$@"; }

# others_are LINES: the windows that are not the client's are LINES
# (sorted, without their pids).
others_are() {
  [ "$(windows | awk -v pid="${client_pid:-none}" '$1 != pid { $1 = ""; print substr($0, 2) }' |
       sort)" = "$1" ]
}

# start_input FAKE_INPUT: the one fake-input client of the test (see
# fake_input.cpp), its stdin and stdout ours.
start_input() {
  coproc fake_input { "$1"; }
  started+=("$fake_input_PID")
}

# input ACTION...: sends ACTIONS ("X,Y" in logical pixels, "press=N",
# "release=N", "key=CODE") and waits until KWin has taken them.
input() {
  local reply=""
  echo "$*" >&"${fake_input[1]}"
  read -r -t 10 -u "${fake_input[0]}" reply && [ "$reply" = "done" ]
}
