#!/usr/bin/env bash
# The two RPM packages installed with dnf into a scratch root, dependency
# checks on. This machine is no Fedora, so a stand-in package gives what
# the packages need: its Provides are what rpm's own elfdeps reads from
# this machine's libraries that the programs link (and glibc's
# rtld(GNU_HASH), which Fedora's glibc provides by hand). Without one of
# those libraries dnf refuses the package; with all, both install and
# rpm -V finds every file as packaged. Then from that root tolvenra-wayland
# -help runs, and the module, at its settings file's defaults, draws under
# the real XScreenSaver daemon on Xvfb (tests/x11/daemon_test.sh); a cross
# build's programs run under its emulator.
#   install_test.sh SOURCE_DIR PACKAGES_DIR OUTPUT_DIR
set -u
root="$1" packages="$2" out="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/rpm/lib.sh"
have_packages
need rpmbuild rpm
need createrepo_c createrepo-c
need dnf dnf
need xscreensaver xscreensaver
need xmllint libxml2-utils
need Xvfb xvfb
rm -rf "$out"
mkdir -p "$out"
# rpm installs into a root through chroot: as root, or as root of a user
# namespace of our own.
as_root=()
if [ "$(id -u)" != 0 ]; then
  unshare -r true 2>/dev/null || { echo "neither root nor a user namespace to install as root in"; exit 1; }
  as_root=(unshare -r)
fi

# The libraries the programs link, as this machine has them.
programs=(/usr/libexec/xscreensaver/tolvenra /usr/bin/tolvenra-wayland)
for kind in xscreensaver wayland; do unpack "$(rpm_file "$kind")" "$scratch/unpacked"; done
libraries=() missing=""
for soname in $(for program in "${programs[@]}"; do needed "$scratch/unpacked$program"; done | sort -u); do
  file=""
  for dir in /usr/lib/$library_arch /lib/$library_arch /usr/lib /lib; do
    [ -e "$dir/$soname" ] && { file="$(readlink -f "$dir/$soname")"; break; }
  done
  [ -n "$file" ] && libraries+=("$file") || missing+=" $soname"
done
check "this machine has every library the programs link${missing:+ (not:$missing)}" '[ -z "$missing" ]'

# stand_in NAME DROPPED: a repository NAME holding the two packages and the
# stand-in, whose Provides leave out those of the library DROPPED ("" none).
stand_in() {
  local name="$1" dropped="$2" library top="$scratch/stand-in-$1"
  mkdir -p "$top" "$scratch/$name"
  echo "rtld(GNU_HASH)" >"$top/provides"
  for library in "${libraries[@]}"; do
    [ "$(basename "$library")" = "$dropped" ] && continue
    case "$dropped" in "") ;; *) [[ "$(basename "$library")" == "${dropped%%.so*}".so* ]] && continue ;; esac
    echo "$library" | /usr/lib/rpm/elfdeps -P
  done | sort -u >>"$top/provides"
  {
    printf '%s\n' "Name: tolvenra-test-libraries" "Version: 1" "Release: 1" "License: MIT" \
      "Summary: This machine's libraries, for the package tests" "BuildArch: noarch"
    sed 's/^/Provides: /' "$top/provides"
    printf '%s\n' "%description" "The libraries the programs link, as this machine has them." "%files"
  } >"$top/stand-in"
  HOME="$top" rpmbuild -bb --quiet --dbpath "$top/rpmdb" -D "_topdir $top" "$top/stand-in" \
    >"$top/rpmbuild.log" 2>&1 || { echo "the stand-in package failed:"; cat "$top/rpmbuild.log"; exit 1; }
  cp "$top"/RPMS/noarch/*.rpm "$(rpm_file xscreensaver)" "$(rpm_file wayland)" "$scratch/$name/"
  createrepo_c --quiet "$scratch/$name" || { echo "createrepo_c failed"; exit 1; }
}

# dnf_into ROOT REPOSITORY PACKAGE...: dnf install from that repository
# alone into ROOT, output in $scratch/dnf.log.
dnf_into() {
  local into="$1" repository="$2"
  shift 2
  "${as_root[@]}" dnf -y --installroot="$into" --releasever=1 --forcearch="$rpm_arch" --noplugins \
    --setopt=reposdir=/dev/null --setopt=cachedir="$scratch/dnf-cache" \
    --repofrompath=local,"$scratch/$repository" --repo=local --nogpgcheck install "$@" >"$scratch/dnf.log" 2>&1
}

# The module's first X library that the client does not link: without it,
# its package must not install.
dropped="$(comm -23 <(needed "$scratch/unpacked${programs[0]}" | grep '^libX' | sort) \
                    <(needed "$scratch/unpacked${programs[1]}" | sort) | head -n1)"
stand_in short "$dropped"
dnf_into "$scratch/refused" short tolvenra-xscreensaver
status=$?
check "without $dropped, dnf refuses tolvenra-xscreensaver (status $status)" '[ "$status" != 0 ]'
check "for nothing provides ${dropped}()(64bit)" 'grep -qF "nothing provides ${dropped}()(64bit)" "$scratch/dnf.log"' ||
  tail -n 5 "$scratch/dnf.log"

stand_in full ""
installed="$out/root"
dnf_into "$installed" full tolvenra-xscreensaver tolvenra-wayland
status=$?
check "dnf installs both packages with the stand-in (status $status)" '[ "$status" = 0 ]' ||
  tail -n 20 "$scratch/dnf.log"
query="$("${as_root[@]}" rpm --root "$installed" -qa --qf '%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}\n' | sort)"
wanted="$(printf '%s\n' "tolvenra-test-libraries-1-1.noarch" "tolvenra-wayland-$version-1.$rpm_arch" \
  "tolvenra-xscreensaver-$version-1.$rpm_arch" | sort)"
check "the root's database holds them and the stand-in ($(echo $query))" '[ "$query" = "$wanted" ]'
"${as_root[@]}" rpm --root "$installed" -V tolvenra-xscreensaver tolvenra-wayland >"$scratch/verify.log" 2>&1
status=$?
check "rpm -V finds every installed file as packaged (status $status)" '[ "$status" = 0 ]' ||
  cat "$scratch/verify.log"

# run PATH: what runs the installed program at PATH here.
run() {
  if [ -n "${TOLVENRA_EMULATOR:-}" ]; then
    mkdir -p "$scratch/emulated"
    # shellcheck disable=SC2086  # the emulator and its arguments, as words
    "$root/tests/support/make-emulated" "$scratch/emulated/${1##*/}" "$installed$1" $TOLVENRA_EMULATOR
    echo "$scratch/emulated/${1##*/}"
  else
    echo "$installed$1"
  fi
}
help="$("$(run /usr/bin/tolvenra-wayland)" -help 2>&1)"
status=$?
check "the installed tolvenra-wayland -help runs (status $status)" \
  '[ "$status" = 0 ] && [[ "$help" == "usage: tolvenra-wayland "* ]]' || head -n 3 <<<"$help"

settings="$installed/usr/share/xscreensaver/config/tolvenra.xml"
arguments="$(xmllint --xpath 'string(/screensaver/command/@arg)' "$settings")"
check "the installed settings file gives the command line's arguments ('$arguments')" '[ -n "$arguments" ]'
bash "$root/tests/x11/daemon_test.sh" "$(run /usr/libexec/xscreensaver/tolvenra)" "$out/daemon" $arguments
status=$?
check "the installed module draws under the daemon (status $status)" '[ "$status" = 0 ]'
finish
