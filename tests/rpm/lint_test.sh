#!/usr/bin/env bash
# rpmlint on the two packages, with our settings
# (tests/rpm/rpmlint.toml, which says why each is there): no error but the
# missing signature (the release signs its files, not the packages), one
# per package, and no warning.
#   lint_test.sh SOURCE_DIR PACKAGES_DIR
set -u
root="$1" packages="$2"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/rpm/lib.sh"
have_packages
need rpmlint rpmlint
# A HOME and settings folder of its own: a user's rpmlint settings stay out.
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" rpmlint -c "$root/tests/rpm/rpmlint.toml" \
  "$(rpm_file xscreensaver)" "$(rpm_file wayland)" >"$scratch/rpmlint.log" 2>&1
sed 's/^/   /' "$scratch/rpmlint.log"
check "rpmlint checked the 2 packages" 'grep -qE "^ *2 packages and " "$scratch/rpmlint.log"'
errors="$(grep -E ': E: ' "$scratch/rpmlint.log")"
expected="$(printf '%s\n' "tolvenra-xscreensaver.$rpm_arch: E: no-signature" "tolvenra-wayland.$rpm_arch: E: no-signature" | sort)"
check "no error but each package's missing signature" '[ "$(sort <<<"$errors")" = "$expected" ]'
check "no warning" '! grep -qE ": W: " "$scratch/rpmlint.log"'
finish
