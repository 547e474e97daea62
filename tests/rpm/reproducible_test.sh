#!/usr/bin/env bash
# A second build of the RPM packages from the same tarball, in a scratch
# folder of another name and length, into an output folder whose name has
# a space, under another umask, time zone and locale, gives the fixture's
# packages' very bytes; no build path is in them.
#   reproducible_test.sh SOURCE_DIR TARBALL PACKAGES_DIR
set -u
root="$1" tarball="$2" packages="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/rpm/lib.sh"
have_packages
again="$scratch/another folder/out"
mkdir -p "$scratch/a-longer-temporary-folder"
(umask 077 && TZ=Asia/Tokyo LC_ALL=C.UTF-8 TMPDIR="$scratch/a-longer-temporary-folder" "$root/tools/make-rpm" -a "$rpm_arch" "$again" "$tarball") \
  >"$scratch/make-rpm.log" 2>&1 || { echo "tools/make-rpm failed:"; cat "$scratch/make-rpm.log"; exit 1; }
for kind in xscreensaver wayland; do
  first="$(rpm_file "$kind")" second="$again/$(basename "$(rpm_file "$kind")")"
  sha256sum "$first" "$second" | sed "s#$scratch/##"
  check "the two $kind packages are the same bytes" 'cmp "$first" "$second"'
  unpack "$first" "$scratch/unpacked-$kind"
  check "no build path is in the $kind package, header or files" \
    '! grep -a -q -e "tolvenra-rpm." -e "/BUILD/" "$first" && ! grep -r -a -q -e "tolvenra-rpm." -e "/BUILD/" "$scratch/unpacked-$kind"'
done
finish
