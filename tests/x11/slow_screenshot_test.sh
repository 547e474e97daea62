#!/usr/bin/env bash
# The X11 tests that wait for the module's ticks, each run with a slow
# first screenshot, as a cold `import` on a new machine gives: an `import`
# first on PATH sleeps 3 s on its first call in each test, then runs the
# real one. None of them may depend on a screenshot being quick. Then the
# tests that wait for a settled picture with a module that starts a second
# late: two equal pictures from before it draws must not pass for its own.
#   slow_screenshot_test.sh MODULE HELPER XML GDI_800x600_12_PNG OUTPUT_DIR
set -u
module="$1" helper="$2" xml="$3" gdi="$4" out="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
mkdir -p "$out"

real_import="$(command -v import)" || { echo "import is not installed (Debian package imagemagick)"; exit 1; }
mkdir -p "$scratch/bin"
cat >"$scratch/bin/import" <<EOF
#!/bin/sh
# The first call in a test (no state file yet) is slow.
if [ ! -e "\$TOLVENRA_SLOW_SHOT_STATE" ]; then
  : >"\$TOLVENRA_SLOW_SHOT_STATE"
  sleep 3
fi
exec "$real_import" "\$@"
EOF
chmod 755 "$scratch/bin/import"

# The module, a second late.
mkdir -p "$scratch/late"
printf '#!/bin/sh\nsleep 1\nexec "%s" "$@"\n' "$module" >"$scratch/late/tolvenra"
chmod 755 "$scratch/late/tolvenra"

# slow NAME SCRIPT ARGS...: the test script with the slow import first on
# PATH; passes when the script does and its first screenshot was slow.
slow() {
  local name="$1" script="$2" status begin
  shift 2
  export TOLVENRA_SLOW_SHOT_STATE="$scratch/$name.first-shot"
  begin=$(date +%s%N)
  PATH="$scratch/bin:$PATH" bash "$here/$script" "$@" >"$out/$name.log" 2>&1
  status=$?
  sed 's/^/   /' "$out/$name.log"
  check "$name, with a slow first screenshot: passes (status $status, $((($(date +%s%N) - begin) / 1000000)) ms)" \
    '[ "$status" = 0 ] && [ -e "$TOLVENRA_SLOW_SHOT_STATE" ]'
}

slow resize resize_test.sh "$module" "$helper" "$out/resize"
slow drawing drawing_test.sh "$module" "$helper" "$xml" "$out/drawing"
slow ending ending_test.sh "$module" "$helper"
slow exact_lines exact_lines_test.sh "$module" "$gdi" "$out/exact"
slow daemon daemon_test.sh "$module" "$out/daemon"
slow daemon_heads daemon_heads_test.sh "$module" "$(dirname "$gdi")" "$out/daemon-heads"

# late NAME SCRIPT ARGS...: the test script given the late module, then ARGS.
late() {
  local name="$1" script="$2" status begin
  shift 2
  begin=$(date +%s%N)
  bash "$here/$script" "$scratch/late/tolvenra" "$@" >"$out/$name-late.log" 2>&1
  status=$?
  sed 's/^/   /' "$out/$name-late.log"
  check "$name, with a module that starts late: passes (status $status, $((($(date +%s%N) - begin) / 1000000)) ms)" \
    '[ "$status" = 0 ]'
}
late drawing drawing_test.sh "$helper" "$xml" "$out/drawing-late"
late exact_lines exact_lines_test.sh "$gdi" "$out/exact-late"
finish
