# Shared by the Arch package tests (sourced after tests/x11/lib.sh and
# tests/deb/lib.sh, whose check, finish, need and $scratch they use).
#
# makepkg refuses to run as root, and CI runs as root: there it runs as the
# user nobody, in $builder_home, a folder of /tmp that user owns (nobody
# may not reach $scratch, which is under TMPDIR); otherwise as the user
# running the test, in $scratch.
need makepkg makepkg
need bsdtar libarchive-tools
need fakeroot fakeroot
as_builder=()
if [ "$(id -u)" = 0 ]; then
  need setpriv util-linux
  builder_home="$(mktemp -d /tmp/tolvenra-arch.XXXXXX)"
  trap 'x11_cleanup; rm -rf "$builder_home"' EXIT
  chmod 755 "$builder_home"
  chown 65534:65534 "$builder_home"
  as_builder=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  builder_home="$scratch/builder"
  mkdir -p "$builder_home"
fi

# builder DIR COMMAND...: COMMAND in DIR as the builder, with a clean
# environment whose HOME, BUILDDIR, PKGDEST and SRCDEST are in $builder_home.
builder() {
  local dir="$1"
  shift
  (cd "$dir" && "${as_builder[@]}" env -i HOME="$builder_home" PATH=/usr/bin:/bin LC_ALL=C \
     BUILDDIR="$builder_home/build" PKGDEST="$builder_home/packages" SRCDEST="$builder_home/sources" \
     PACKAGER="Tolvenra tests <tests@brintolle.example>" "$@")
}

# builder_folder NAME: a new folder of $builder_home that the builder owns.
builder_folder() {
  mkdir -p "$builder_home/$1"
  [ -z "${as_builder[*]}" ] || chown 65534:65534 "$builder_home/$1"
  echo "$builder_home/$1"
}

# builder_owns PATH...: hands files made here over to the builder.
builder_owns() { [ -z "${as_builder[*]}" ] || chown -R 65534:65534 "$@"; }

# pkginfo PACKAGE FIELD: FIELD's values in PACKAGE's .PKGINFO, one a line.
pkginfo() { bsdtar -xOf "$1" .PKGINFO | sed -n "s/^$2 = //p"; }
