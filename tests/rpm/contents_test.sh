#!/usr/bin/env bash
# What each RPM package holds, read from the fixture's packages (nothing is
# installed): its name, version, architecture and source package; every
# file with its mode and owner (rpm -qlv), the build ID link the one for
# its program; the files from the tarball its very bytes (the manual page
# gzipped); the program for this machine, stripped as Fedora leaves it,
# linked with Fedora's flags (BIND_NOW, RELR), no build path in it; the
# Requires rpm's automatic ones only, the program's sonames exactly; the
# Recommends.
#   contents_test.sh SOURCE_DIR TARBALL PACKAGES_DIR
set -u
root="$1" tarball="$2" packages="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/rpm/lib.sh"
have_packages
need readelf binutils
mkdir "$scratch/source"
tar -xzf "$tarball" -C "$scratch/source"
source_tree="$scratch/source/tolvenra-$version"
case "$rpm_arch" in
  x86_64) machine="Advanced Micro Devices X86-64" ;;
  aarch64) machine="AArch64" ;;
esac
# Debian 12's aarch64 linker (binutils 2.40) ignores -z pack-relative-relocs,
# which came to aarch64 in 2.41: RELR is looked for where this machine's
# linker makes it.
compiler=gcc
[ "$rpm_arch" = "$(uname -m)" ] || compiler="$library_arch-gcc"
echo 'int main(void) { return 0; }' >"$scratch/relr.c"
relr=""
"$compiler" -Wl,-z,pack-relative-relocs "$scratch/relr.c" -o "$scratch/relr" 2>/dev/null &&
  readelf -d "$scratch/relr" | grep -q "(RELR)" && relr=yes
[ -n "$relr" ] || echo "   this machine's $rpm_arch linker makes no RELR: only BIND_NOW is looked for"
fedora_optflags="$(rpm --dbpath "$scratch/rpmdb" --target "$rpm_arch-linux" \
  --load "$root/packaging/rpm/fedora-flags.macros" --eval '%{optflags}')"

for kind in xscreensaver wayland; do
  package="tolvenra-$kind" rpm="$(rpm_file "$kind")"
  case "$kind" in
    xscreensaver)
      program=/usr/libexec/xscreensaver/tolvenra recommends=xscreensaver
      # The module's files, and XScreenSaver's folders it shares.
      files="drwxr-xr-x /usr/libexec/xscreensaver
-rwxr-xr-x $program
drwxr-xr-x /usr/share/xscreensaver
drwxr-xr-x /usr/share/xscreensaver/config
-rw-r--r-- /usr/share/xscreensaver/config/tolvenra.xml
-rw-r--r-- /usr/share/man/man6/tolvenra.6.gz"
      from_source="x11/tolvenra.xml=/usr/share/xscreensaver/config/tolvenra.xml"
      page=x11/tolvenra.6=/usr/share/man/man6/tolvenra.6.gz ;;
    wayland)
      program=/usr/bin/tolvenra-wayland recommends=swayidle
      files="-rwxr-xr-x $program
-rw-r--r-- /usr/share/man/man6/tolvenra-wayland.6.gz
drwxr-xr-x /usr/share/tolvenra-wayland
drwxr-xr-x /usr/share/tolvenra-wayland/autostart
-rw-r--r-- /usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop"
      from_source="wayland/package/tolvenra-wayland.desktop=/usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop"
      page=wayland/tolvenra-wayland.6=/usr/share/man/man6/tolvenra-wayland.6.gz ;;
  esac
  # Each package has its licence and its program's build ID link.
  files="$files
drwxr-xr-x /usr/share/licenses/$package
-rw-r--r-- /usr/share/licenses/$package/LICENSE
drwxr-xr-x /usr/lib/.build-id
drwxr-xr-x /usr/lib/.build-id/ID
lrwxrwxrwx /usr/lib/.build-id/ID -> ../../../..$program"
  from_source="$from_source LICENSE=/usr/share/licenses/$package/LICENSE"

  echo "== $package"
  header="$(rpmq --qf '%{NAME} %{VERSION} %{RELEASE} %{ARCH} %{LICENSE} %{SOURCERPM}' "$rpm")"
  check "$package $version-1 for $rpm_arch, MIT, from tolvenra-$version-1.src.rpm ($header)" \
    '[ "$header" = "$package $version 1 $rpm_arch MIT tolvenra-$version-1.src.rpm" ]'
  optflags="$(rpmq --qf '%{OPTFLAGS}' "$rpm")"
  check "built with Fedora's %optflags" '[ "$optflags" = "$fedora_optflags" ]' ||
    echo "   they are: $optflags"

  # Modes and owners, the build ID's hex digits made ID.
  listed="$(rpmq -lv "$rpm")"
  seen="$(awk '{ path = $9; for (i = 10; i <= NF; i++) path = path " " $i; print $1, $3, $4, path }' <<<"$listed" |
          sed -E 's#/usr/lib/\.build-id/[0-9a-f]{2}(/[0-9a-f]{38})?#/usr/lib/.build-id/ID#' | LC_ALL=C sort -k4)"
  wanted="$(sed -E 's/^([^ ]+) /\1 root root /' <<<"$files" | LC_ALL=C sort -k4)"
  check "its files and their modes, root's" '[ "$seen" = "$wanted" ]' ||
    diff <(echo "$wanted") <(echo "$seen")

  unpacked="$scratch/unpacked-$kind"
  unpack "$rpm" "$unpacked"
  for pair in $from_source; do
    check "${pair#*=} is the tarball's ${pair%%=*}" 'cmp -s "$source_tree/${pair%%=*}" "$unpacked/${pair#*=}"'
  done
  check "its manual page is the tarball's ${page%%=*}, gzipped" \
    'gzip -t "$unpacked/${page#*=}" && gzip -dc "$unpacked/${page#*=}" | cmp -s - "$source_tree/${page%%=*}"'

  elf="$unpacked$program"
  id="$(readelf -n "$elf" | sed -n 's/^ *Build ID: //p')"
  link="$(sed -n 's#.* /usr/lib/\.build-id/\([0-9a-f]*/[0-9a-f]*\) -> .*#\1#p' <<<"$listed" | tr -d /)"
  check "the build ID link is the program's ($id)" '[ -n "$id" ] && [ "$link" = "$id" ]'
  check "the program is for $machine" '[ "$(readelf -h "$elf" | sed -n "s/^ *Machine: *//p")" = "$machine" ]'
  sections="$(readelf -S -W "$elf")"
  check "it is stripped: no symbol table, no debug information, no compiler notes" \
    '! grep -qE "\.symtab|\.debug_|\.comment" <<<"$sections"'
  dynamic="$(readelf -d "$elf")"
  check "linked with Fedora's -z now${relr:+ and -z pack-relative-relocs} (BIND_NOW${relr:+, RELR})" \
    'grep -q "BIND_NOW" <<<"$dynamic" && { [ -z "$relr" ] || grep -q "(RELR)" <<<"$dynamic"; }'
  check "no build path in it" '! grep -a -q -e "/BUILD/" -e "tolvenra-rpm\." "$elf"'

  # Requires: each rpm's own (rpmlib's, and what elfdeps read from the
  # program), the sonames exactly the program's DT_NEEDED.
  kinds="$(rpmq --qf '[%{REQUIREFLAGS:deptype}\n]' "$rpm" | sort -u | tr '\n' ' ')"
  check "every Requires is automatic ($kinds)" '[ "$kinds" = "auto rpmlib " ]'
  sonames="$(rpmq --requires "$rpm" | sed -n 's/^\([^ (]*\.so[^ (]*\)()(64bit)$/\1/p' | LC_ALL=C sort)"
  linked="$(needed "$elf" | LC_ALL=C sort)"
  check "the Requires' sonames are the program's: $(echo $linked)" '[ "$sonames" = "$linked" ]' ||
    diff <(echo "$linked") <(echo "$sonames")
  strays="$(rpmq --requires "$rpm" | grep -vE '^(rpmlib\(|rtld\(GNU_HASH\)$|[^ (]+\.so[^ (]*\([^()]*\)\(64bit\)$)')"
  check "nothing else is required${strays:+ (also: $strays)}" '[ -z "$strays" ]'
  weak="$(rpmq --recommends "$rpm") / $(rpmq --qf '[%{SUGGESTNAME} ][%{SUPPLEMENTNAME} ][%{ENHANCENAME} ]' "$rpm")"
  check "it recommends $recommends, and nothing else is weak ($weak)" '[ "$weak" = "$recommends / " ]'
done
finish
