#!/usr/bin/env bash
# A Debian package that dpkg-buildpackage made from the source tarball
# (the fixture deb_build), the XScreenSaver module's or the Wayland
# client's: its control fields, its files with their modes and owners, a
# stripped and hardened program whose every library is in Depends, the
# shipped texts the same as the sources, the source package's changelog,
# and lintian.
#   package_test.sh SOURCE_DIR xscreensaver|wayland DEB_DIR
set -u
root="$1" kind="$2" debs="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need lintian lintian
need readelf binutils
unpack_package "$kind" "$debs"
version="$(release_version)"
arch="$deb_arch"
echo "   $deb"
dpkg-deb -I "$deb" control | sed 's/^/   /'

field() { dpkg-deb -f "$deb" "$1"; }
check "the file is named for the package, the release's version and the architecture" \
  '[ "$(basename "$deb")" = "${package}_${version}_${arch}.deb" ]'
check "Package: $package" '[ "$(field Package)" = "$package" ]'
check "Version: the Windows release's, $version" '[ "$(field Version)" = "$version" ]'
check "debian/changelog's version is tools/make-release's, $version" \
  '[ "$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)" = "$version" ]'
check "Source: tolvenra" '[ "$(field Source)" = tolvenra ]'
check "Architecture: $arch" '[ "$(field Architecture)" = "$arch" ]'
check "Section x11, Priority optional" \
  '[ "$(field Section) $(field Priority)" = "x11 optional" ]'
check "a Maintainer with an address" '[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]'
# The daemon that starts the program is recommended; XScreenSaver's
# modules also enhance it.
declare -A recommends=([xscreensaver]=xscreensaver [wayland]=swayidle)
declare -A enhances=([xscreensaver]=xscreensaver [wayland]="")
check "Recommends: ${recommends[$kind]}; Enhances: ${enhances[$kind]:-none}" \
  '[ "$(field Recommends)" = "${recommends[$kind]}" ] && [ "$(field Enhances)" = "${enhances[$kind]}" ]'
check "a one-line summary and a long description" \
  '[ -n "$(field Description | head -n1)" ] && [ "$(field Description | wc -l)" -ge 3 ]'

# Every library the program loads comes from a package in Depends, with a
# version where the package names one (dpkg-shlibdeps' doing).
depends="$(field Depends)"
echo "   Depends: $depends"
binary="$unpacked/$program_path"
# Where the loader finds them: its own list (what ldd prints), run under
# the emulator for another architecture's program.
interpreter="$(readelf -l "$binary" | sed -nE 's/.*Requesting program interpreter: (.*)\]$/\1/p')"
# shellcheck disable=SC2086  # the emulator and its arguments, as words
${TOLVENRA_EMULATOR:-} "$interpreter" --list "$binary" >"$scratch/libraries.txt"
for library in $(readelf -d "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
  # The loader itself (needed on arm64) is listed by its path alone.
  path="$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3; exit }
                                 $1 ~ ("/" lib "$") { print $1; exit }' "$scratch/libraries.txt")"
  # dpkg knows the path it unpacked, which /usr-merged systems move.
  real="$(readlink -f "$path")"
  owner=""
  for candidate in "$path" "$real" "${real#/usr}"; do
    owner="$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1)"
    [ -n "$owner" ] && break
  done
  check "$library (from ${owner:-no package}) is in Depends" \
    '[ -n "$owner" ] && [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]]'
done
# What each program must link: a build that silently left one out (its
# -dev package missing) fails here.
declare -A display_libraries=([xscreensaver]="libx11-6 libxext6 libxrandr2 libxinerama1"
                              [wayland]="libwayland-client0 libsystemd0")
for library in libc6 ${display_libraries[$kind]}; do
  check "Depends names $library" '[[ ", $depends," =~ ,\ $library[\ ,] ]]'
done
files_kib=$(find "$unpacked" -type f -printf '%s\n' | awk '{ n += int(($1 + 1023) / 1024) } END { print n }')
check "Installed-Size $(field Installed-Size) KiB: the files' $files_kib KiB and their folders" \
  'within "$(field Installed-Size)" "$files_kib" "$((files_kib + 20))"'

# The files: exactly these, owned by root, with these modes.
declare -A expected_files
expected_files[xscreensaver]='
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/libexec/
drwxr-xr-x root/root ./usr/libexec/xscreensaver/
-rwxr-xr-x root/root ./usr/libexec/xscreensaver/tolvenra
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tolvenra-xscreensaver/
-rw-r--r-- root/root ./usr/share/doc/tolvenra-xscreensaver/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tolvenra-xscreensaver/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/tolvenra.6.gz
drwxr-xr-x root/root ./usr/share/xscreensaver/
drwxr-xr-x root/root ./usr/share/xscreensaver/config/
-rw-r--r-- root/root ./usr/share/xscreensaver/config/tolvenra.xml'
expected_files[wayland]='
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/tolvenra-wayland
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tolvenra-wayland/
-rw-r--r-- root/root ./usr/share/doc/tolvenra-wayland/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tolvenra-wayland/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/tolvenra-wayland.6.gz
drwxr-xr-x root/root ./usr/share/tolvenra-wayland/
drwxr-xr-x root/root ./usr/share/tolvenra-wayland/autostart/
-rw-r--r-- root/root ./usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop'
listing="$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | LC_ALL=C sort -k3)"
expected="$(grep . <<<"${expected_files[$kind]}" | LC_ALL=C sort -k3)"
check "the files, their modes and owners" '[ "$listing" = "$expected" ]' ||
  diff <(echo "$expected") <(echo "$listing")
check "the md5sums match the files" \
  '(cd "$unpacked" && dpkg-deb -I "$deb" md5sums | md5sum --quiet -c -)'

# The program: for this architecture, stripped, with all of Debian's
# hardening (hardening=+all: bind-now is not in dpkg's default set).
machine() { readelf -h "$1" | sed -n 's/^ *Machine: *//p'; }
libc="/usr/lib/$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)/libc.so.6"
check "the program is one for $arch's machine, as its C library ($(machine "$binary"))" \
  '[ "$(machine "$binary")" = "$(machine "$(readlink -f "$libc")")" ] &&
   readelf -h "$binary" | grep -qE "Type: +(DYN|EXEC)"'
check "the program is stripped (no symbol table, no .comment)" \
  '! readelf -S "$binary" | grep -qE "\.symtab|\.comment|\.debug"'
check "the program is position-independent and bound at load (PIE, BIND_NOW)" \
  'readelf -d "$binary" | grep -qE "FLAGS_1.*NOW.*PIE" && readelf -d "$binary" | grep -qE "\(FLAGS\).*BIND_NOW"'
check "its relocations are read-only after load (GNU_RELRO)" 'readelf -lW "$binary" | grep -q GNU_RELRO'
imports="$(readelf --dyn-syms -W "$binary")"
check "it has stack guards and checked buffer functions (__stack_chk_fail, __*_chk)" \
  'grep -q "__stack_chk_fail" <<<"$imports" && grep -qE "__[a-z]+_chk@" <<<"$imports"'
if [ "$kind" = wayland ]; then
  # sway 1.7's idle protocol comes from plasma-wayland-protocols.
  check "the client speaks KDE's idle protocol too (org_kde_kwin_idle)" 'grep -aq org_kde_kwin_idle "$binary"'
fi
check "the program runs: -help exits 0" '"$run" -help >/dev/null'

# The texts: the sources' own, compressed without name or time.
if [ "$kind" = xscreensaver ]; then
  check "the settings file is x11/tolvenra.xml" \
    'cmp -s "$unpacked/usr/share/xscreensaver/config/tolvenra.xml" "$root/x11/tolvenra.xml"'
fi
if [ "$kind" = wayland ]; then
  entry="$unpacked/usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop"
  check "the autostart entry is wayland/package/tolvenra-wayland.desktop" \
    'cmp -s "$entry" "$root/wayland/package/tolvenra-wayland.desktop"'
  # Its command is the installed program with options it takes: without a
  # compositor it gets as far as looking for one.
  exec_line="$(sed -n 's/^Exec=//p' "$entry")"
  read -r -a words <<<"$exec_line"
  check "its command ($exec_line) is the installed program with -idle, which it takes" \
    '[ "${words[0]}" = "${program_path##*/}" ] && [ "${words[1]}" = -idle ] &&
     env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET "$run" "${words[@]:1}" 2>&1 |
       grep -q "no Wayland compositor"'
fi
check "the manual page is $folder/$page" \
  'cmp -s <(zcat "$unpacked/usr/share/man/man6/$page.gz") "$root/$folder/$page"'
# Every package carries the one copyright file.
copyright="$unpacked/usr/share/doc/$package/copyright"
check "the copyright is debian/copyright" 'cmp -s "$copyright" "$root/debian/copyright"'
# The licence: Expat for every file, the holder the version record's, the
# text LICENSE's (less its copyright line).
holder="$(sed -n 's/^ *VALUE "LegalCopyright", "(C) \(.*\)"$/\1/p' "$root/resources/tolvenra.rc")"
check "every file is under the Expat licence, copyright $holder" \
  'grep -Pzq "\nFiles: \\*\nCopyright: $holder\nLicense: Expat\n" "$copyright"'
check "LICENSE is (C) $holder" '[ "$(head -n1 "$root/LICENSE")" = "Copyright (C) $holder" ]'
expat_text() { awk 'on { sub(/^ /, ""); sub(/^\.$/, ""); print } prev == "" && $0 == "License: Expat" { on = 1 } { prev = $0 }' "$1"; }
check "the Expat text is LICENSE's" 'cmp -s <(expat_text "$copyright") <(tail -n +3 "$root/LICENSE")'
for gz in "usr/share/man/man6/$page.gz" "usr/share/doc/$package/changelog.gz"; do
  # gzip's header: flags at byte 3, the time in bytes 4 to 7.
  header="$(od -An -tx1 -j3 -N5 "$unpacked/$gz" | tr -d ' ')"
  check "$gz carries no file name or time (header $header)" '[ "$header" = 0000000000 ]'
done
changelog="$(zcat "$unpacked/usr/share/doc/$package/changelog.gz")"
check "the changelog is debian/changelog, the source package's" \
  'cmp -s <(echo "$changelog") "$root/debian/changelog"'
check "its entry is tolvenra's, version $version" \
  '[[ "$(head -n1 <<<"$changelog")" == "tolvenra ($version) "* ]]'
check "the changelog parses, and names the maintainer" \
  '[ "$(dpkg-parsechangelog -l- -SMaintainer <<<"$changelog")" = "$(field Maintainer)" ]'

# lintian: no errors and no warnings. Its whole output goes to the log.
lintian --tag-display-limit 0 -I -E --pedantic "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian.err"
status=$?
echo "   lintian (status $status):"
sed 's/^/   /' "$scratch/lintian.txt"
check "lintian ran (status $status)" '[ "$status" = 0 ] || [ "$status" = 2 ]' ||
  cat "$scratch/lintian.err"
check "lintian reports no errors and no warnings" '! grep -qE "^[EW]: " "$scratch/lintian.txt"'
finish
