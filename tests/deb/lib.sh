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

# package_facts KIND: what the package of that Linux program is expected to
# be: $package, its program's path in it ($program_path), its manual page
# ($page, in man6) and the folder of the sources it ships ($folder).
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

# The version of the Windows release, which the packages carry too.
release_version() { sed -n 's/^version=//p' "$root/tools/make-release"; }

# need_build_tools: what tools/make-deb needs for $deb_arch: dpkg-buildpackage,
# debhelper, the cross compiler, and debian/control's Build-Depends. Unmet
# ones skip (77) when .ci/install-deps installs them all.
need_build_tools() {
  need dpkg-buildpackage dpkg-dev
  need dh debhelper
  local args=()
  if [ "$deb_arch" != "$(dpkg --print-architecture)" ]; then
    local triplet
    triplet="$(dpkg-architecture -a "$deb_arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)"
    need "$triplet-g++" "g++-$triplet"
    args=(-a "$deb_arch")
  fi
  local unmet
  unmet="$(dpkg-checkbuilddeps "${args[@]}" "$root/debian/control" 2>&1 >/dev/null |
           sed -n 's/.*Unmet build dependencies: //p')"
  [ -z "$unmet" ] && return 0
  # Names alone: no versions, no architecture.
  local names listed missing=""
  names="$(sed -E 's/\([^)]*\)//g; s/:[a-z0-9]+//g' <<<"$unmet" | tr -s ' |' '\n\n' | sort -u)"
  listed="$(bash "$root/.ci/install-deps" --list test | sed 's/:.*//' | sort -u)"
  missing="$(comm -23 <(grep . <<<"$names") <(echo "$listed") | xargs)"
  if [ -z "$missing" ]; then
    echo "SKIP: Debian build dependencies for $deb_arch missing: $unmet (bash .ci/install-deps installs them)"
    exit 77
  fi
  echo "Debian build dependencies for $deb_arch missing: $unmet; .ci/install-deps installs none of: $missing"
  exit 1
}

# deb_path DIR KIND: where tools/make-deb puts the KIND package in DIR.
deb_path() {
  package_facts "$2"
  echo "$1/${package}_$(release_version)_${deb_arch}.deb"
}

# unpack_package KIND DIR: the package that the fixture deb_build made in
# DIR, in $deb; its files unpacked (never installed) under $unpacked;
# package_facts KIND set; $run is what runs the unpacked program (itself,
# or a wrapper that runs it under the emulator).
unpack_package() {
  need_build_tools
  package_facts "$1"
  deb="$(deb_path "$2" "$1")"
  [ -f "$deb" ] || { echo "no package $deb: the test deb_build made none"; exit 1; }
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
