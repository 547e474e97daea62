#!/usr/bin/env bash
# The module under the real XScreenSaver daemon on a private Xvfb, with a
# private HOME whose ~/.xscreensaver has the module as its one program:
# activate, see the module draw the known seed's colours in the daemon's
# window (given in $XSCREENSAVER_WINDOW), deactivate, see it stopped. The
# module stops drawing after the twelve ticks whose colours are known, so
# however late a screenshot comes it shows only those.
#
# The daemon runs no modules for root, so as root the daemon runs as the
# unprivileged user nobody (the HOME is made theirs).
#   daemon_test.sh MODULE OUTPUT_DIR [ARG...]      the module's arguments
#                                                  in ~/.xscreensaver, -root
#                                                  unless given
set -u
module="$1" out="$2"
shift 2
arguments="${*:--root}"
source "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null ||
  { echo "xscreensaver is not installed (Debian package xscreensaver)"; exit 1; }

daemon_home "$module" "$out" "$arguments"
start_xvfb 800x600x24
log="$out/xscreensaver.log"
"${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
  TOLVENRA_SEED="$known_seed" TOLVENRA_TICKS=12 xscreensaver -no-splash -verbose >"$log" 2>&1 &
daemon=$!
started+=($daemon)
command_() { xscreensaver-command "$@" >>"$out/command.log" 2>&1; }
# The module is not our child: gone, or a zombie nobody has reaped yet.
running() { [ -e "/proc/$1" ] && ! grep -qE '^[0-9]+ \(.*\) Z' "/proc/$1/stat" 2>/dev/null; }

ready=""
for _ in $(seq 100); do
  command_ -time && { ready=yes; break; }
  sleep 0.1
done
check "the daemon is up" '[ -n "$ready" ]'

command_ -activate
status=$?
check "activate accepted" '[ "$status" = 0 ]'

# The module's pid and window, from the daemon's log.
module_pid="" module_window=""
for _ in $(seq 100); do
  line=$(grep -m1 -F "forked \"$module" "$log")
  if [ -n "$line" ]; then
    module_pid=$(sed -E 's/.* in pid ([0-9]+).*/\1/' <<<"$line")
    module_window=$(sed -E 's/.* on window (0x[0-9a-fA-F]+).*/\1/' <<<"$line")
    break
  fi
  sleep 0.1
done
echo "   $line"
check "the daemon started the module" '[ -n "$module_pid" ] && running "$module_pid"'
given=$(tr '\0' '\n' <"/proc/$module_pid/environ" 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
check "the module was given the daemon's window ($given) in XSCREENSAVER_WINDOW" \
  '[ -n "$given" ] && [ $((given)) = $((module_window)) ]'

# Tick 2 is the first figure that shows, two seconds after the start.
tick2="${known_colours[1]}"
drew=""
for _ in $(seq 60); do
  shot "$out/active.png"
  colours "$out/active.png" | grep -q "^$tick2 " && { drew=yes; break; }
  sleep 0.1
done
check "the screen shows the module's tick 2" '[ -n "$drew" ]'
allowed=$(printf '%s\n' 0,0,0 "${known_colours[@]}" | sort)
seen=$(colours "$out/active.png" | awk '{ print $1 }' | sort)
check "only the seed's colours on the screen" '[ -z "$(comm -23 <(echo "$seen") <(echo "$allowed"))" ]'

command_ -deactivate
status=$?
check "deactivate accepted" '[ "$status" = 0 ]'
for _ in $(seq 200); do
  running "$module_pid" || break
  sleep 0.01
done
check "the module is stopped on deactivation" '! running "$module_pid"'
back=""
for _ in $(seq 100); do
  shot "$out/inactive.png"
  [ "$(lit "$out/inactive.png")" = 0 ] && { back=yes; break; }
  sleep 0.1
done
check "the screen is back, without the module's colours" '[ -n "$back" ]'
# The daemon kills the module on deactivation. The module ends on that
# SIGTERM with 0, and a daemon that reaps it before going itself says
# "exited abnormally with status 0" (seen on a loaded machine): that is the
# kill done, not a fault. Anything else said of its pid is one.
faults=$(awk -v pid="$module_pid" 'index($0, "killing pid " pid " ") { killed = 1; next }
  $0 ~ ("pid " pid " .*(crashed|signal|exited|status)") &&
  !(killed && /exited abnormally with status 0$/) { print }' "$log")
check "the daemon reports no fault of the module${faults:+ ($faults)}" '[ -z "$faults" ]'

command_ -exit
for _ in $(seq 100); do
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.05
done
check "the daemon exits on -exit" '! kill -0 "$daemon" 2>/dev/null'
finish
