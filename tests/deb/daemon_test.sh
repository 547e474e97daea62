#!/usr/bin/env bash
# The module and settings file unpacked from the package that the fixture
# deb_build made (dpkg-deb -x into a temporary folder; nothing is
# installed) under the real XScreenSaver daemon on Xvfb: the daemon runs
# the command line the settings file makes at its defaults, and the module
# draws (tests/x11/daemon_test.sh).
#   daemon_test.sh SOURCE_DIR DEB_DIR OUTPUT_DIR
set -u
root="$1" debs="$2" out="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need xscreensaver xscreensaver
need xmllint libxml2-utils
unpack_package xscreensaver "$debs"
# At their defaults the sliders add nothing, so the line is the command's.
arguments="$(xmllint --xpath 'string(/screensaver/command/@arg)' \
  "$unpacked/usr/share/xscreensaver/config/tolvenra.xml")"
check "the settings file gives the command line's arguments ('$arguments')" '[ -n "$arguments" ]'
bash "$root/tests/x11/daemon_test.sh" "$run" "$out" $arguments
status=$?
check "the packaged module under the daemon passes (status $status)" '[ "$status" = 0 ]'
finish
