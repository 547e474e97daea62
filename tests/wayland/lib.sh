# Shared by the sway tests (sourced): a headless sway of our own, run as
# the user nobody (sway refuses root) in a private XDG_RUNTIME_DIR, with
# WAYLAND_DISPLAY and SWAYSOCK exported for the clients we run as root;
# outputs added and sized through swaymsg, screenshots per output with grim,
# keys with wtype and the pointer through wayvnc.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need sway swaymsg grim perl

# sway_socket RUNTIME: the Wayland socket sway made there, when it has.
sway_socket() {
  local socket
  for socket in "$1"/wayland-*; do
    [ -S "$socket" ] && { basename "$socket"; return 0; }
  done
  return 1
}

# launch_sway NAME RUNTIME CONFIG_LINES [ENV...]: a sway as nobody on
# RUNTIME with a config of CONFIG_LINES (one a line); its pid in
# $sway_pid, its sockets in $sway_display and $sway_ipc.
launch_sway() {
  local name="$1" runtime="$2" lines="$3" home
  shift 3
  home="$(mktemp -d "/tmp/tolvenra-sway-home.XXXXXX")"
  shared_dirs+=("$home")
  chmod 755 "$home"
  printf 'xwayland disable\n%s\n' "$lines" >"$home/config"
  chmod 644 "$home/config"
  env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 "$@" "${as_nobody[@]}" sway -c "$home/config" \
    >"$scratch/$name.log" 2>&1 &
  sway_pid=$!
  started+=("$sway_pid")
  sway_ready() {
    kill -0 "$sway_pid" 2>/dev/null || return 0
    sway_display="$(sway_socket "$runtime")" || return 1
    sway_ipc="$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n1)"
    [ -n "$sway_ipc" ] && SWAYSOCK="$sway_ipc" swaymsg -t get_version >/dev/null 2>&1
  }
  until_ 30 sway_ready && kill -0 "$sway_pid" 2>/dev/null ||
    { echo "sway ($name) did not start"; cat "$scratch/$name.log"; exit 2; }
}

# start_sway [CONFIG_LINES]: the headless sway the tests talk to, with one
# output, HEADLESS-1 (1920x1080 until sized).
start_sway() {
  private_dir tolvenra-wayland
  runtime="$made_dir"
  launch_sway sway "$runtime" "${1:-}" WLR_BACKENDS=headless
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$sway_display" SWAYSOCK="$sway_ipc"
  compositor_pid=$sway_pid
}

# start_nested_sway [CONFIG_LINES]: a sway whose outputs are windows on a
# headless sway of its own; such an output goes away when its window is
# closed (unplug), which a headless output cannot. The outputs are WL-N,
# and their size is their window's (the parent's configure wins).
start_nested_sway() {
  local parent_runtime parent_display
  # Room for the largest output, which a floating window may not outgrow.
  local parent_config='output HEADLESS-1 resolution 3000x1500
for_window [app_id="wlroots"] floating enable, border none'
  private_dir tolvenra-wayland-parent
  parent_runtime="$made_dir"
  launch_sway parent "$parent_runtime" "$parent_config" WLR_BACKENDS=headless
  parent_display="$parent_runtime/$sway_display"
  parent_ipc="$sway_ipc"  # for unplug
  private_dir tolvenra-wayland
  runtime="$made_dir"
  launch_sway sway "$runtime" "${1:-}" WLR_BACKENDS=wayland WAYLAND_DISPLAY="$parent_display"
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$sway_display" SWAYSOCK="$sway_ipc"
  compositor_pid=$sway_pid
  # unplug OUTPUT: closes OUTPUT's window on the parent.
  unplug() { SWAYSOCK="$parent_ipc" swaymsg "[title=\" - $1\$\"] kill" >/dev/null; }
}

# output_names: the outputs sway has, one a line.
output_names() { output_modes | cut -d' ' -f1; }

# output_modes: "NAME WxH X Y SCALE" for each output, in its mode's pixels.
output_modes() { swaymsg -t get_outputs -r | perl "$here/sway-state.pl" outputs; }

# size_output NAME WxH X Y [SCALE]: sets the output's mode and place and
# waits until sway shows them.
size_output() {
  local want="$1 $2 $3 $4 ${5:-1}"
  if [ -n "${parent_ipc:-}" ]; then
    SWAYSOCK="$parent_ipc" swaymsg "[title=\" - $1\$\"] resize set ${2%x*} ${2#*x}" >/dev/null
    swaymsg output "$1" position "$3" "$4" scale "${5:-1}" >/dev/null
  else
    swaymsg output "$1" resolution "$2" position "$3" "$4" scale "${5:-1}" >/dev/null
  fi
  sized() { output_modes | grep -qx "$want"; }
  until_ 10 sized || { echo "output $1 did not become $2 at $3,$4 scale ${5:-1}"; output_modes; exit 2; }
}

# add_output WxH X Y [SCALE]: a new output, sized; its name in $output. A
# headless output is configured before it exists (the backend numbers them
# on from the highest), so it comes with that size.
add_output() {
  local before last
  before="$(output_names)"
  if [ -z "${parent_ipc:-}" ]; then
    last=$(echo "$before" | sed -n 's/^HEADLESS-//p' | sort -n | tail -n1)
    swaymsg output "HEADLESS-$((last + 1))" resolution "$1" position "$2" "$3" \
      scale "${4:-1}" >/dev/null
  fi
  swaymsg create_output >/dev/null
  appeared() { output="$(output_names | grep -vxF "$before" | head -n1)"; [ -n "$output" ]; }
  until_ 10 appeared || { echo "no new output appeared"; exit 2; }
  size_output "$output" "$@"
}

# grab OUTPUT FILE [-c]: a screenshot of OUTPUT in its buffer's pixels
# (with the cursor when -c).
grab() { grim ${3:+"$3"} -o "$1" "$2" 2>/dev/null; }

# views: "OUTPUT APP_ID FULLSCREEN_MODE WxH" for each view sway has.
views() { swaymsg -t get_tree -r | perl "$here/sway-state.pl" views; }

# What sway shows where nothing is: its grey, with no background program.
background="srgb(63,63,63)"

# background_pixels OUTPUT: how many of OUTPUT's pixels are sway's grey.
background_pixels() {
  grab "$1" "$scratch/cover.png" || { echo none; return 1; }
  convert "$scratch/cover.png" -format %c histogram:info:- |
    awk -v grey="$background" 'index($0, grey) { n += $1 } END { print n + 0 }'
}

# overlay_on OUTPUT...: true when the client's picture covers each OUTPUT
# whole (not one pixel of sway's grey is left) and it has no window in
# sway's tree: on sway it is a layer-shell overlay, not a toplevel.
overlay_on() {
  local name
  [ -z "$(views)" ] || return 1
  for name in "$@"; do
    [ "$(background_pixels "$name")" = 0 ] || return 1
  done
}

# bare OUTPUT: true when OUTPUT shows nothing of ours: sway's grey all
# over but for a cursor's room (with a pointer in the seat, as wayvnc's,
# the pixman renderer draws the cursor into the screenshot).
bare() {
  local mode w h
  mode=$(output_modes | grep "^$1 " | cut -d' ' -f2)
  w=${mode%x*} h=${mode#*x}
  [ "$(background_pixels "$1")" -ge $((w * h - 64 * 64)) ]
}

# start_vnc OUTPUT: a wayvnc on OUTPUT, the pointer's way onto it; its port
# in vnc_port[OUTPUT]. The port is one the kernel just gave out; if another
# program takes it first, wayvnc ends and we try again.
declare -A vnc_port
start_vnc() {
  local attempt port pid
  for attempt in 1 2 3 4 5; do
    port=$(perl -MIO::Socket::INET -e \
      'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1", LocalPort => 0)->sockport')
    wayvnc -o "$1" 127.0.0.1 "$port" >"$scratch/wayvnc-$1.log" 2>&1 &
    pid=$!
    started+=("$pid")
    listening() { ! kill -0 "$pid" 2>/dev/null || perl -MIO::Socket::INET -e \
      'exit !IO::Socket::INET->new(PeerAddr => "127.0.0.1", PeerPort => $ARGV[0])' "$port"; }
    if until_ 20 listening && kill -0 "$pid" 2>/dev/null; then
      vnc_port[$1]=$port
      return 0
    fi
  done
  echo "wayvnc did not start on $1"
  cat "$scratch/wayvnc-$1.log"
  exit 2
}

# pointer OUTPUT ACTION...: pointer moves ("X,Y" in OUTPUT's pixels) and
# buttons ("press=1", "release=1") on OUTPUT; see pointer.pl.
pointer() {
  local name="$1"
  shift
  perl "$here/pointer.pl" "${vnc_port[$name]}" "$@"
}

# cursor_hidden OUTPUT X Y: true when no cursor shows at X,Y on OUTPUT (on
# a black picture there).
cursor_hidden() {
  grab "$1" "$scratch/cursor.png" -c || return 1
  convert "$scratch/cursor.png" -crop "16x16+$2+$3" +repage "$scratch/cursor-spot.png"
  [ "$(lit "$scratch/cursor-spot.png")" = 0 ]
}
