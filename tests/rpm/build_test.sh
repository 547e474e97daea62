#!/usr/bin/env bash
# The packages' one build for the other RPM tests (the fixture "rpms"):
# tools/make-rpm from the source tarball, with Fedora's flags, for this
# build's machine. It prints the two packages' paths, and they are there.
#   build_test.sh SOURCE_DIR TARBALL PACKAGES_DIR
set -u
root="$1" tarball="$2" packages="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/rpm/lib.sh"
need rpmbuild rpm
[ -f "$tarball" ] || { echo "no tarball $tarball: the fixture source_tarball made none"; exit 1; }
rm -rf "$packages"
begin=$(date +%s%N)
"$root/tools/make-rpm" -a "$rpm_arch" "$packages" "$tarball" >"$scratch/make-rpm.log" 2>&1
status=$?
end=$(date +%s%N)
check "tools/make-rpm -a $rpm_arch succeeds (status $status)" '[ "$status" = 0 ]' || cat "$scratch/make-rpm.log"
expected="$(printf '%s\n' "$(rpm_file xscreensaver)" "$(rpm_file wayland)")"
check "it prints the two packages' paths" '[ "$(cat "$scratch/make-rpm.log")" = "$expected" ]' ||
  cat "$scratch/make-rpm.log"
for kind in xscreensaver wayland; do
  check "$(basename "$(rpm_file "$kind")") is made" '[ -s "$(rpm_file "$kind")" ]' &&
    echo "   $(stat -c %s "$(rpm_file "$kind")") bytes"
done
check "nothing else is left in $packages" '[ "$(ls -A "$packages" | wc -l)" = 2 ]' || ls -A "$packages"
echo "   from the tarball to the packages: $(((end - begin) / 1000000)) ms"
finish
