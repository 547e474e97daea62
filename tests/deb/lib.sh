# Shared by the package tests (sourced after tests/x11/lib.sh, whose
# check, finish and $scratch they use).
#
# need COMMAND PACKAGE: a missing tool skips the test (status 77) only when
# .ci/install-deps installs its package, so on CI these tests always run.
need() {
  command -v "$1" >/dev/null && return 0
  if grep -qE "(^|[[:space:](])$2([[:space:])]|$)" "$root/.ci/install-deps"; then
    echo "SKIP: $1 is missing (Debian package $2; bash .ci/install-deps installs it)"
    exit 77
  fi
  echo "$1 is missing and .ci/install-deps does not install Debian package $2"
  exit 1
}

# package_facts KIND: what a package of tools/make-deb -p KIND is expected
# to be: $package, its program's path in it ($program_path), its manual
# page ($page, in man6) and the folder of the sources it ships ($folder).
package_facts() {
  case "$1" in
    xscreensaver)
      package=tolvenra-xscreensaver program_path=usr/libexec/xscreensaver/tolvenra page=tolvenra.6 folder=x11 ;;
    wayland)
      package=tolvenra-wayland program_path=usr/bin/tolvenra-wayland page=tolvenra-wayland.6 folder=wayland ;;
    *) echo "no package kind $1"; exit 1 ;;
  esac
}

# The packages' architecture: this machine's, or a cross build's
# ($TOLVENRA_DEB_ARCH), whose programs run under $TOLVENRA_EMULATOR.
deb_arch="${TOLVENRA_DEB_ARCH:-$(dpkg --print-architecture)}"

# build_package KIND PROGRAM: the package tools/make-deb -p KIND makes from
# PROGRAM, in $deb; its files unpacked (never installed) under $unpacked;
# package_facts KIND set; $run is what runs the unpacked program (itself,
# or a wrapper that runs it under the emulator).
build_package() {
  need dpkg-shlibdeps dpkg-dev
  package_facts "$1"
  "$root/tools/make-deb" -p "$1" -a "$deb_arch" "$scratch/package" "$2" >"$scratch/make-deb.log" 2>&1 ||
    { echo "tools/make-deb failed:"; cat "$scratch/make-deb.log"; exit 1; }
  deb="$(tail -n1 "$scratch/make-deb.log")"
  [ -f "$deb" ] || { echo "tools/make-deb made no package:"; cat "$scratch/make-deb.log"; exit 1; }
  unpacked="$scratch/unpacked"
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  run="$unpacked/$program_path"
  if [ -n "${TOLVENRA_EMULATOR:-}" ]; then
    run="$scratch/emulated/${program_path##*/}"
    mkdir -p "${run%/*}"
    # shellcheck disable=SC2086  # the emulator and its arguments, as words
    "$root/tests/support/make-emulated" "$run" "$unpacked/$program_path" $TOLVENRA_EMULATOR
  fi
}

# The version of the Windows release, which the package carries too.
release_version() { sed -n 's/^version=//p' "$root/tools/make-release"; }
