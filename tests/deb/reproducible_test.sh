#!/usr/bin/env bash
# tools/make-deb again from the same tarball, in a folder of another name,
# under another umask, time zone, locale and number of compile jobs: the
# two packages must be the bytes of the fixture deb_build's, with no build
# path in them. And make-deb refuses what it cannot build, leaving no
# package behind.
#   reproducible_test.sh SOURCE_DIR TARBALL DEB_DIR
set -u
root="$1" tarball="$2" debs="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need_build_tools
[ -f "$tarball" ] || { echo "no tarball $tarball (the test source_tarball makes it)"; exit 1; }
locale=C.UTF-8
locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && locale=ja_JP.UTF-8
again="$scratch/second build"
(umask 077 && TZ=Asia/Tokyo LC_ALL="$locale" DEB_BUILD_OPTIONS=parallel=1 \
   "$root/tools/make-deb" -a "$deb_arch" "$again" "$tarball") >"$scratch/paths.txt" 2>"$scratch/make-deb.err"
status=$?
check "built again under umask 077, Asia/Tokyo, $locale, one job (status $status)" '[ "$status" = 0 ]' ||
  cat "$scratch/make-deb.err"
for kind in xscreensaver wayland; do
  package_facts "$kind"
  first="$(deb_path "$debs" "$kind")" second="$(deb_path "$again" "$kind")"
  sha256sum "$first" "$second" | sed "s#$scratch/##"
  check "the two $package packages are the same bytes" 'cmp "$first" "$second"' || {
    # What differs, for the log.
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second")
    diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second")
  }
  rm -rf "$scratch/unpacked"
  dpkg-deb -R "$second" "$scratch/unpacked"
  # Each build's source folder is OUTPUT_DIR/.make-deb.XXXXXX.
  check "no build path is written into the $package package" \
    '! grep -r -a -q -e "$again" -e "$root" -e "/.make-deb." "$scratch/unpacked"'
done

# What make-deb refuses: each fails with a message and leaves nothing.
printf 'not a tarball\n' >"$scratch/plain.tar.gz"
mkdir -p "$scratch/empty/tolvenra-0"
tar -czf "$scratch/empty.tar.gz" -C "$scratch/empty" tolvenra-0
while IFS='|' read -r what arch input message; do
  rm -rf "$scratch/refused"
  "$root/tools/make-deb" -a "$arch" "$scratch/refused" "$input" >"$scratch/refused.out" 2>"$scratch/refused.err"
  status=$?
  check "make-deb refuses $what (status $status): \"$message\", and makes no package" \
    '[ "$status" != 0 ] && [ ! -s "$scratch/refused.out" ] && grep -qF "$message" "$scratch/refused.err" &&
     [ -z "$(find "$scratch/refused" -name "*.deb" 2>/dev/null)" ]' || cat "$scratch/refused.err"
done <<EOF
an unknown architecture|armv9z|$tarball|knows no architecture "armv9z"
a missing tarball|$deb_arch|$scratch/none.tar.gz|no tarball
a file that is no tarball|$deb_arch|$scratch/plain.tar.gz|does not unpack
a tarball without debian/|$deb_arch|$scratch/empty.tar.gz|holds no one folder with debian/
EOF
finish
