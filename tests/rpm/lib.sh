# Shared by the RPM package tests (sourced after tests/x11/lib.sh and
# tests/deb/lib.sh, whose check, finish, need and $scratch they use).

# The packages' architecture (x86_64, or a cross build's aarch64), and the
# folder of this machine's libraries for it.
rpm_arch="${TOLVENRA_RPM_ARCH:-x86_64}"
library_arch="${TOLVENRA_LIBRARY_ARCH:-$rpm_arch-linux-gnu}"
version="$(release_version)"

# rpm_file KIND: the package tools/make-rpm made of KIND (xscreensaver or
# wayland) in $packages.
rpm_file() { echo "$packages/tolvenra-$1-$version-1.$rpm_arch.rpm"; }

# rpmq ARG...: rpm -qp on package files, with a database of its own (rpm
# opens one even for that; the default is ~/.rpmdb).
rpmq() { rpm --dbpath "$scratch/rpmdb" -qp "$@"; }

# unpack RPM DIR: the package's files under DIR (nothing installed).
unpack() {
  need bsdtar libarchive-tools
  mkdir -p "$2"
  bsdtar -xf "$1" -C "$2"
}

# needed PROGRAM: the sonames PROGRAM links (its DT_NEEDED), one a line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

# The packages the fixture made: there, or the test cannot run.
have_packages() {
  need rpm rpm
  local kind
  for kind in xscreensaver wayland; do
    [ -f "$(rpm_file "$kind")" ] || { echo "no $(rpm_file "$kind"): the fixture rpm_packages made none"; exit 1; }
  done
}
