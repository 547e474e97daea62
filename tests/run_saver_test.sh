#!/usr/bin/env bash
# tools/run-saver as it runs on a machine where only `install-deps run` was
# done: no display, and a PATH that holds only the programs of that scope's
# packages, of what they depend on and of the base system. It must build the
# saver without configuring the tests, say nothing but where the screenshot
# is, and the screenshot must show the saver's picture.
#   run_saver_test.sh SOURCE_DIR WORK_DIR
set -u
root="$1" work="$2"
fail() { echo "FAIL: $*"; exit 1; }

command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null ||
  { echo "SKIP: not a Debian system"; exit 77; }
mapfile -t scope < <(bash "$root/.ci/install-deps" --list run)
[ ${#scope[@]} -gt 0 ] || fail "install-deps --list run named no packages"
for p in "${scope[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    { echo "SKIP: $p is not installed (bash .ci/install-deps run installs it)"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work/bin" "$work/home"

# The base system a fresh Debian has before anything is installed, and
# everything the scope's packages depend on (installed alternatives too:
# this errs on the side of showing a program, never of hiding one needed).
dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Essential} ${Priority}\n' |
  awk '$1 == "ii"' >"$work/installed"
mapfile -t base < <(awk '$3 == "yes" || $4 == "required" { print $2 }' "$work/installed")
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${scope[@]}" "${base[@]}" apt 2>/dev/null |
  grep -v '^[ <]' | sort -u | comm -12 - <(awk '{ print $2 }' "$work/installed" | sort -u) >"$work/packages"
dpkg -L $(cat "$work/packages") | grep -E '/s?bin/[^/]+$' >"$work/files"
{ cat "$work/files"; xargs -r -d '\n' realpath -e -q <"$work/files"; } | sort -u >"$work/allowed"

# An alternative points where the scope alone would have it point: the
# best of its choices that those packages hold (here i686-w64-mingw32-gcc is
# the -win32 compiler of the test scope; with the running scope alone it is
# the -posix one, which windres runs as its preprocessor).
for master in /var/lib/dpkg/alternatives/*; do
  update-alternatives --query "${master##*/}" 2>/dev/null; echo
done | awk 'NR == FNR { allowed[$0] = 1; next }
  function choose(link, target) {
    if (link != "" && (!(link in best) || priority > best[link])) { best[link] = priority; chosen[link] = target }
  }
  /^Name: / { head = 1; split("", slave_link); next }
  /^Link: / { link = $2; next }
  /^Slaves:/ { in_slaves = 1; next }
  /^ / && in_slaves { if (head) slave_link[$1] = $2; else if (ok) choose(slave_link[$1], $2); next }
  { in_slaves = 0 }
  /^Alternative: / { head = 0; ok = ($2 in allowed); alternative = $2; next }
  /^Priority: / { priority = $2 + 0; if (ok) choose(link, alternative); next }
  END { for (l in chosen) print l "\t" chosen[l] }' "$work/allowed" - >"$work/alternatives"

# Every program on the usual PATH that belongs to one of those packages.
for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
  [ -d "$dir" ] || continue
  for program in "$dir"/*; do
    printf '%s\t%s\n' "$program" "$(realpath -e -q "$program")"
  done
done | awk -F'\t' -v bin="$work/bin" '
  FILENAME == ARGV[1] { allowed[$0] = 1; next }
  FILENAME == ARGV[2] { chosen[$1] = $2; next }
  { name = $1; sub(/.*\//, "", name); if (name in seen) next }
  $1 in chosen { seen[name] = 1; print chosen[$1] "\t" bin "/" name; next }
  $2 in allowed { seen[name] = 1; print $1 "\t" bin "/" name }' "$work/allowed" "$work/alternatives" - |
  while IFS=$'\t' read -r program link; do ln -s "$program" "$link"; done
for program in g++ node chromium sway xdotool; do
  [ ! -e "$work/bin/$program" ] || fail "$program is visible, so the PATH hides nothing"
done

env -i HOME="$work/home" PATH="$work/bin" LANG=C.UTF-8 TOLVENRA_BUILD_DIR="$work/build" \
  "$root/tools/run-saver" >"$work/output" 2>&1
status=$?
cat "$work/output"
[ "$status" -eq 0 ] || fail "run-saver exited with $status"
build="$work/build/run-saver"
[ "$(cat "$work/output")" = "screenshot: $build/screenshot.png" ] ||
  fail "run-saver said more than where the screenshot is"
[ ! -e "$build/tests" ] || fail "run-saver configured the tests"
colours="$(identify -format '%k' "$build/screenshot.png")" || fail "no screenshot"
[ "$colours" -gt 1 ] || fail "the screenshot is one colour: the saver drew nothing"
echo "run-saver built and ran the saver with the running scope's programs only ($colours colours)"
