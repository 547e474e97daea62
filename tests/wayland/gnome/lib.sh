# Shared by the GNOME tests (sourced): a headless gnome-shell of our own
# in unsafe mode with virtual monitors Meta-0, Meta-1, ... side by side, on
# a private session bus, a private stand-in for the system bus and a
# private XDG_RUNTIME_DIR, with PipeWire and WirePlumber for its screen
# casts; screenshots through org.gnome.Shell.Screenshot, window and cursor
# state through org.gnome.Shell.Eval, pointer and keys through a
# RemoteDesktop session (gnome.py input).
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
gnome_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
need gnome-shell dbus-daemon pipewire wireplumber
# Debian's python3, which has python3-dbus, whatever python3 the PATH finds.
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is not installed"; exit 77; }
gnome_py() { /usr/bin/python3 "$gnome_here/gnome.py" "$@"; }
shell_eval() { gnome_py eval "$1"; }

# start_gnome WxH...: a gnome-shell with one virtual monitor of each size,
# left to right; WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# DBUS_SESSION_BUS_ADDRESS exported for the clients, its pid in
# $compositor_pid, its log in $gnome_log, how long it took to come up
# (the overview closed) in $gnome_start_ms.
start_gnome() {
  local begin runtime home size monitors=()
  begin=$(date +%s%N)
  gnome_first=${#started[@]}
  runtime="$(mktemp -d /tmp/tolvenra-gnome.XXXXXX)"
  shared_dirs+=("$runtime")
  chmod 700 "$runtime"
  home="$runtime/home"
  mkdir -p "$home/.local/share" "$home/.config" "$home/.cache"

  bus bus "$runtime"
  # Without a system bus gnome-shell stops at its login-manager code.
  bus system-bus "$runtime"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
  local env=(env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime"
             XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
             XDG_CACHE_HOME="$home/.cache" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
             DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus"
             # Settings kept in memory: no dconf service, the user's own untouched.
             GSETTINGS_BACKEND=memory)
  "${env[@]}" pipewire >"$scratch/pipewire.log" 2>&1 &
  started+=($!)
  until_ 10 test -S "$runtime/pipewire-0" || { echo "PipeWire did not start"; cat "$scratch/pipewire.log"; exit 2; }
  "${env[@]}" wireplumber >"$scratch/wireplumber.log" 2>&1 &
  started+=($!)

  for size in "$@"; do monitors+=(--virtual-monitor "$size"); done
  gnome_log="$scratch/gnome-shell.log"
  "${env[@]}" gnome-shell --headless --wayland --no-x11 --wayland-display tolvenra-gnome \
    --unsafe-mode "${monitors[@]}" >"$gnome_log" 2>&1 &
  compositor_pid=$!
  started+=("$compositor_pid")
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=tolvenra-gnome
  # Up once it has every monitor, has started up and its overview (which
  # the start-up animation opens at its end, even when closed before) is
  # closed and done animating. Its banners are kept off: at start it tells
  # that the lock screen needs GDM, and root that it is root, over the top
  # of the first monitor, full-screen windows or not.
  gnome_ready() {
    kill -0 "$compositor_pid" 2>/dev/null || return 0
    unstick_gnome
    [ -S "$runtime/tolvenra-gnome" ] &&
      [ "$(gnome_py monitors 2>/dev/null | wc -l)" = $# ] &&
      [ "$(shell_eval 'Main.messageTray.bannerBlocked = true;
             if (!Main.layoutManager._startingUp) Main.overview.hide();
             Main.layoutManager._startingUp || Main.overview.visible ||
               Main.overview.animationInProgress' 2>/dev/null)" = false ]
  }
  if ! until_ 30 gnome_ready "$@" || ! kill -0 "$compositor_pid" 2>/dev/null; then
    echo "gnome-shell did not start"
    cat "$gnome_log"
    exit 2
  fi
  gnome_py monitors >"$scratch/monitors"
  gnome_start_ms=$((($(date +%s%N) - begin) / 1000000))
  echo "gnome-shell up in $gnome_start_ms ms: $(cut -d' ' -f1,4,5 "$scratch/monitors" | tr '\n' ' ')"
}

# unstick_gnome: ends a child of gnome-shell still gnome-shell (not exec'd)
# a second after its fork. gnome-shell 43 spawns ibus-daemon (and more)
# with JavaScript to run in the child before the exec; under load that
# child can wait for ever on a lock another thread held at the fork, and
# gnome-shell waits for it. Once the child is gone gnome-shell goes on.
unstick_gnome() {
  local child shell
  shell=$(readlink "/proc/$compositor_pid/exe") || return 0
  for child in $(pgrep -P "$compositor_pid"); do
    [ "$(readlink "/proc/$child/exe")" = "$shell" ] &&
      [ "$(ps -o etimes= -p "$child")" -ge 1 ] 2>/dev/null || continue
    echo "gnome-shell's child $child hung before its exec: ended" | tee -a "$gnome_log"
    kill -KILL "$child"
  done
}

# scale_monitor MONITOR SCALE: MONITOR at SCALE (mutter's display config,
# for as long as gnome-shell runs), once gnome-shell says it is.
scale_monitor() {
  gnome_py scale "$1" "$2" || return 1
  scaled() { gnome_py monitors | grep -q "^$1 .* $2\$"; }
  until_ 10 scaled "$1" "$2" && gnome_py monitors >"$scratch/monitors"
}

# stop_gnome: ends gnome-shell and what start_gnome and later calls
# started, newest first, each by its pid; the RemoteDesktop session is
# stopped before, since gnome-shell 43 spins on SIGTERM while one is open.
stop_gnome() {
  local pid children
  kill -0 "${remote_desktop_PID:-none}" 2>/dev/null && kill -0 "$compositor_pid" 2>/dev/null &&
    input end
  # A child that gnome-shell forked and that hangs before its exec would
  # outlive it.
  children=$(pgrep -P "${compositor_pid:-none}" 2>/dev/null)
  end_started "${gnome_first:-0}"
  for pid in $children; do kill -KILL "$pid" 2>/dev/null; done
}
gnome_cleanup() {
  stop_gnome
  wayland_cleanup
}
trap gnome_cleanup EXIT

# grab MONITOR FILE: a screenshot of MONITOR (Meta-N) in its own pixels,
# no cursor.
grab() {
  local name x y w h
  while read -r name x y w h _; do
    [ "$name" = "$1" ] && { gnome_py shot "$x" "$y" "$w" "$h" "$2" 2>/dev/null; return; }
  done <"$scratch/monitors"
  return 1
}

# settled MONITOR FILE [SECONDS]: waits (20 s unless given) until two
# screenshots of MONITOR in a row agree and show something, the last in
# FILE: the ticks are over, for pictures with no reference to wait for.
settled() {
  local previous="$scratch/settled-$1.png"
  rm -f "$previous"
  agree() {
    grab "$1" "$2" && [ "$(lit "$2")" -gt 0 ] && [ -e "$previous" ] &&
      [ "$(compare -metric AE "$previous" "$2" null: 2>&1)" = 0 ] && return 0
    [ -e "$2" ] && mv "$2" "$previous"
    return 1
  }
  until_ "${3:-20}" agree "$1" "$2"
}

# windows: "PID APP_ID FULLSCREEN MONITOR WxH X Y" for each window
# gnome-shell shows, its frame in the stage's coordinates, 1 or 0 for full
# screen, the monitor's index.
windows() {
  shell_eval 'global.get_window_actors().map(a => {
      const w = a.meta_window, r = w.get_frame_rect();
      return [w.get_pid(), w.get_wm_class(), w.is_fullscreen() ? 1 : 0, w.get_monitor(),
              r.width + "x" + r.height, r.x, r.y].join(" ");
    }).join("\n")' | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin))' |
    grep -v '^$'
}

# toplevels_on WxH X Y...: true when the client's windows are just these,
# full screen, app id tolvenra (each "WxH X Y" in the stage's coordinates).
toplevels_on() { client_windows_are "tolvenra 1" '$2, $3, $5, $6, $7' "$@"; }

# cursor_hidden: true when the pointer's surface has no cursor (the
# client's, once the pointer has entered it).
cursor_hidden() {
  [ "$(shell_eval 'Meta.CursorTracker.get_for_display(global.display).get_sprite() === null')" = true ]
}

# start_input: the one RemoteDesktop session of the test (gnome.py input),
# its stdin and stdout ours.
start_input() {
  local reply=""
  coproc remote_desktop { gnome_py input; }
  started+=("$remote_desktop_PID")
  read -r -t 10 -u "${remote_desktop[0]}" reply && [ "$reply" = ready ] ||
    { echo "no RemoteDesktop session"; exit 2; }
  # mutter 43 drops a session's first key (its virtual keyboard is new):
  # a Shift pressed and released, which nothing here takes for input.
  input key=42 || { echo "the RemoteDesktop session takes no keys"; exit 2; }
}

# input ACTION...: sends ACTIONS ("X,Y" in the stage's coordinates,
# "press=N", "release=N", "key=CODE", "end") and waits until gnome-shell has
# taken them.
input() {
  local reply=""
  echo "$*" >&"${remote_desktop[1]}"
  read -r -t 10 -u "${remote_desktop[0]}" reply && [ "$reply" = done ]
}

# start_session_manager [MODE]: the stand-in gnome-session (gnome.py
# session-manager MODE), its pid in $session_manager_pid, what it tells in
# $session_manager_out, once it owns the name.
start_session_manager() {
  session_manager_out="$scratch/session-manager-${1:-faithful}.out"
  # Not through gnome_py: $! is to be python's own pid.
  /usr/bin/python3 "$gnome_here/gnome.py" session-manager "$@" >"$session_manager_out" 2>&1 &
  session_manager_pid=$!
  started+=("$session_manager_pid")
  until_ 10 grep -qx ready "$session_manager_out" ||
    { echo "no stand-in gnome-session"; cat "$session_manager_out"; exit 2; }
}

# hold_inhibitor FLAGS: a program holding one gnome-session inhibitor of
# FLAGS (gnome.py inhibit), its pid in $inhibitor_pid, once it holds it;
# it gives it back when $inhibitor_fd, its stdin, is closed.
hold_inhibitor() {
  rm -f "$scratch/inhibitor.in" "$scratch/inhibitor.out"
  mkfifo "$scratch/inhibitor.in"
  /usr/bin/python3 "$gnome_here/gnome.py" inhibit "$1" <"$scratch/inhibitor.in" \
    >"$scratch/inhibitor.out" 2>&1 &
  inhibitor_pid=$!
  started+=("$inhibitor_pid")
  exec {inhibitor_fd}>"$scratch/inhibitor.in"
  until_ 10 grep -qx inhibited "$scratch/inhibitor.out" ||
    { echo "no inhibitor"; cat "$scratch/inhibitor.out"; exit 2; }
}
