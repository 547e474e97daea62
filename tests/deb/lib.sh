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

# build_package MODULE: the package made from MODULE by tools/make-deb, in
# $deb; its files unpacked (never installed) under $unpacked.
build_package() {
  need dpkg-shlibdeps dpkg-dev
  "$root/tools/make-deb" "$scratch/package" "$1" >"$scratch/make-deb.log" 2>&1 ||
    { echo "tools/make-deb failed:"; cat "$scratch/make-deb.log"; exit 1; }
  deb="$(tail -n1 "$scratch/make-deb.log")"
  [ -f "$deb" ] || { echo "tools/make-deb made no package:"; cat "$scratch/make-deb.log"; exit 1; }
  unpacked="$scratch/unpacked"
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
}

# The version of the Windows release, which the package carries too.
release_version() { sed -n 's/^version=//p' "$root/tools/make-release"; }
