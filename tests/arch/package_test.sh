#!/usr/bin/env bash
# The Arch Linux split package, as an AUR user builds it: makepkg on the
# release's PKGBUILD (tools/make-pkgbuild) with the tarball beside it, with
# Arch's x86_64 flags and LTO (makepkg.conf here). Its own checks pass: the
# PKGBUILD's lint, the sha256 of the tarball, the packages' lint. Arch's
# flags reach every compile and link, the project's own flags override none
# of them, and the build warns of nothing. Each package's .PKGINFO, files
# and modes; its depends are exactly the packages of the libraries its
# program loads. pacman installs both into a scratch root, with dependency
# checks on against a stand-in package that provides those libraries'
# packages (Debian's own are not in pacman's database); from there the
# Wayland client runs and the module draws under the XScreenSaver daemon.
# makepkg resolves no dependencies here (--nodeps): Debian's packages are
# not Arch's.
#   package_test.sh SOURCE_DIR TARBALL OUTPUT_DIR
set -u
root="$1" tarball="$2" out="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
source "$root/tests/arch/lib.sh"
need pacman pacman-package-manager
need zstd zstd
need readelf binutils
need xscreensaver xscreensaver
need xmllint libxml2-utils
need Xvfb xvfb
[ -f "$tarball" ] || { echo "no tarball $tarball (the fixture source_tarball makes it)"; exit 1; }
version="$(release_version)"
conf="$root/tests/arch/makepkg.conf"
rm -rf "$out"
mkdir -p "$out"
ms() { echo $(($(date +%s%N) / 1000000)); }

dir="$(builder_folder package)"
"$root/tools/make-pkgbuild" "$dir" "$tarball" >/dev/null || { echo "tools/make-pkgbuild failed"; exit 1; }
cp "$tarball" "$conf" "$dir/"
builder_owns "$dir"
begin=$(ms)
builder "$dir" nice -n 10 makepkg --config "$dir/makepkg.conf" --nodeps >"$out/makepkg.log" 2>&1
status=$?
took=$(($(ms) - begin))
echo "   makepkg, tarball to packages: $((took / 1000)).$((took % 1000 / 100)) s (log: $out/makepkg.log)"
check "makepkg builds it (status $status)" '[ "$status" = 0 ]' || { tail -n 40 "$out/makepkg.log"; finish; exit; }
log="$out/makepkg.log"

# makepkg's checks, as its log shows them. Two complaints are this
# machine's, not the package's: --nodeps, and makepkg asking pacman for the
# installed packages (for .BUILDINFO) where Debian has no pacman database.
check "makepkg checked the tarball's sha256 against the PKGBUILD's: Passed" \
  'grep -A1 -F "Validating source files with sha256sums..." "$log" | grep -qxF "    ${tarball##*/} ... Passed"'
check "makepkg checked both packages for packaging issues" \
  '[ "$(grep -c "^==> Checking for packaging issues...$" "$log")" = 2 ]'
complaints="$(grep -nE 'WARNING|ERROR|error:|^\(root: |could not create database' "$log" |
  grep -vE ':==> WARNING: Skipping dependency checks\.$|:error: failed to initialize alpm library:$|:\(root: /, dbpath: /var/lib/pacman/\)$|:could not create database$')"
check "no warning or error from makepkg's lint of the PKGBUILD, the sources or the packages" \
  '[ -z "$complaints" ]' || echo "$complaints"
warnings="$(grep -E '(warning|error): ' "$log" | grep -v 'failed to initialize alpm')"
check "the compiler warns of nothing with Arch's flags" '[ -z "$warnings" ]' || echo "$warnings" | head -n 20

# The flags: every one of Arch's in the real compile and link lines of both
# programs and of a protocol library (C), and none of them overridden by
# the project's own. The link has the compile flags too: with LTO the code
# is made there.
build="$builder_home/build/tolvenra/src/build"
declare -A arch_flags
eval "$(set +u; source "$conf"; printf 'arch_flags[C]=%q arch_flags[CXX]=%q arch_flags[link]=%q\n' \
  "$CFLAGS $LTOFLAGS" "$CXXFLAGS $LTOFLAGS" "$CXXFLAGS $LDFLAGS $LTOFLAGS")"
# Not -fno-exceptions after Arch's -fexceptions: the project's C++ is
# written without exceptions, and -fexceptions is meant for C, whose
# compiles (the protocol code) keep it.
overriding='^(-O.*|-Wp,-[DU]_FORTIFY_SOURCE.*|-[DU]_FORTIFY_SOURCE.*|-U_GLIBCXX_ASSERTIONS|-Werror|-fomit-frame-pointer|-momit-leaf-frame-pointer|-fno-lto|-march=.*|-mtune=.*|-fcf-protection=.*|-fno-stack-clash-protection|-fplt|-fno-stack-protector|-Wl,-z,(lazy|norelro)|-Wl,-z,nopack-relative-relocs)$'
flag_lines=(
  "tolvenra, C++|CXX|$build/x11/CMakeFiles/tolvenra.dir/flags.make|CXX_FLAGS"
  "tolvenra-wayland, C++|CXX|$build/wayland/CMakeFiles/tolvenra-wayland.dir/flags.make|CXX_FLAGS"
  "the xdg-shell protocol, C|C|$build/wayland/CMakeFiles/xdg_shell_protocol.dir/flags.make|C_FLAGS"
  "tolvenra, link|link|$build/x11/CMakeFiles/tolvenra.dir/link.txt|"
  "tolvenra-wayland, link|link|$build/wayland/CMakeFiles/tolvenra-wayland.dir/link.txt|"
)
for entry in "${flag_lines[@]}"; do
  IFS='|' read -r name kind file variable <<<"$entry"
  # A compile's definitions are a line of their own.
  if [ -n "$variable" ]; then
    line="$(sed -n "s/^\(${variable%_FLAGS}_DEFINES\|$variable\) = //p" "$file" 2>/dev/null | tr '\n' ' ')"
  else
    line="$(cat "$file" 2>/dev/null)"
  fi
  read -r -a words <<<"$line"
  read -r -a wanted <<<"${arch_flags[$kind]}"
  missing=() ours=()
  for flag in "${wanted[@]}"; do [[ " ${words[*]} " == *" $flag "* ]] || missing+=("$flag"); done
  for word in "${words[@]}"; do [[ " ${wanted[*]} " == *" $word "* ]] || ours+=("$word"); done
  bad="$(printf '%s\n' "${ours[@]}" | grep -E "$overriding")"
  check "$name: all ${#wanted[@]} of Arch's flags${missing[*]:+, missing ${missing[*]}}" \
    '[ -n "$line" ] && [ ${#missing[@]} = 0 ]'
  check "$name: none overridden by the project's own${bad:+ ($bad)}" '[ -z "$bad" ]'
done
# -flto=auto in the objects: GCC's slim LTO objects hold its bytecode.
for object in x11/CMakeFiles/tolvenra.dir/main.cpp.o wayland/CMakeFiles/tolvenra-wayland.dir/main.cpp.o; do
  check "${object##*/CMakeFiles/} is an LTO object" 'readelf -SW "$build/$object" | grep -q "\.gnu\.lto_"'
done

# The packages.
packages="$builder_home/packages"
# The Arch packages of the libraries the programs load.
declare -A library_package=(
  [libc.so.6]=glibc [libm.so.6]=glibc [libstdc++.so.6]=gcc-libs [libgcc_s.so.1]=gcc-libs
  [libX11.so.6]=libx11 [libXext.so.6]=libxext [libXrandr.so.2]=libxrandr [libXinerama.so.1]=libxinerama
  [libwayland-client.so.0]=wayland [libsystemd.so.0]=systemd-libs
)
declare -A expected_depends=(
  [tolvenra-xscreensaver]="glibc gcc-libs libx11 libxext libxrandr libxinerama"
  [tolvenra-wayland]="glibc gcc-libs wayland systemd-libs"
)
declare -A expected_optdepends=(
  [tolvenra-xscreensaver]="xscreensaver: runs it when the screen is idle"
  [tolvenra-wayland]="swayidle: starts it when the session is idle, on sway and KDE Plasma"
)
declare -A program=(
  [tolvenra-xscreensaver]=usr/lib/xscreensaver/tolvenra [tolvenra-wayland]=usr/bin/tolvenra-wayland
)
declare -A expected_files
expected_files[tolvenra-xscreensaver]='
drwxr-xr-x root/root usr/
drwxr-xr-x root/root usr/lib/
drwxr-xr-x root/root usr/lib/xscreensaver/
-rwxr-xr-x root/root usr/lib/xscreensaver/tolvenra
drwxr-xr-x root/root usr/share/
drwxr-xr-x root/root usr/share/licenses/
drwxr-xr-x root/root usr/share/licenses/tolvenra-xscreensaver/
-rw-r--r-- root/root usr/share/licenses/tolvenra-xscreensaver/LICENSE
drwxr-xr-x root/root usr/share/man/
drwxr-xr-x root/root usr/share/man/man6/
-rw-r--r-- root/root usr/share/man/man6/tolvenra.6.gz
drwxr-xr-x root/root usr/share/xscreensaver/
drwxr-xr-x root/root usr/share/xscreensaver/config/
-rw-r--r-- root/root usr/share/xscreensaver/config/tolvenra.xml'
expected_files[tolvenra-wayland]='
drwxr-xr-x root/root usr/
drwxr-xr-x root/root usr/bin/
-rwxr-xr-x root/root usr/bin/tolvenra-wayland
drwxr-xr-x root/root usr/share/
drwxr-xr-x root/root usr/share/licenses/
drwxr-xr-x root/root usr/share/licenses/tolvenra-wayland/
-rw-r--r-- root/root usr/share/licenses/tolvenra-wayland/LICENSE
drwxr-xr-x root/root usr/share/man/
drwxr-xr-x root/root usr/share/man/man6/
-rw-r--r-- root/root usr/share/man/man6/tolvenra-wayland.6.gz
drwxr-xr-x root/root usr/share/tolvenra-wayland/
drwxr-xr-x root/root usr/share/tolvenra-wayland/autostart/
-rw-r--r-- root/root usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop'
provided=()
made=()
for name in tolvenra-xscreensaver tolvenra-wayland; do
  package="$packages/$name-$version-1-x86_64.pkg.tar.zst"
  check "$name: ${package##*/} is made" '[ -f "$package" ]' || continue
  made+=("$package")
  echo "   ${package##*/}: $(stat -c %s "$package") bytes, $(pkginfo "$package" size) bytes installed"
  check "$name: .PKGINFO's pkgname, pkgbase tolvenra, pkgver $version-1, arch x86_64, license MIT" \
    '[ "$(pkginfo "$package" pkgname) $(pkginfo "$package" pkgbase) $(pkginfo "$package" pkgver)" = "$name tolvenra $version-1" ] &&
     [ "$(pkginfo "$package" arch) $(pkginfo "$package" license)" = "x86_64 MIT" ]'
  depends="$(pkginfo "$package" depend | tr '\n' ' ')"
  check "$name: depends ${depends% }" '[ "${depends% }" = "${expected_depends[$name]}" ]'
  check "$name: optdepends ${expected_optdepends[$name]}" \
    '[ "$(pkginfo "$package" optdepend)" = "${expected_optdepends[$name]}" ]'
  listing="$(bsdtar -tvf "$package" | awk '$9 !~ /^\./ { print $1, $3 "/" $4, $9 }' | LC_ALL=C sort -k3)"
  expected="$(grep . <<<"${expected_files[$name]}" | LC_ALL=C sort -k3)"
  check "$name: its files, modes and owners" '[ "$listing" = "$expected" ]' ||
    diff <(echo "$expected") <(echo "$listing")

  # Its program: stripped, with the marks of Arch's flags that Debian's
  # toolchain leaves (its C library's start files carry no CET note, so no
  # program here is marked IBT/SHSTK), and its libraries' packages exactly
  # its depends.
  mkdir -p "$scratch/unpacked/$name"
  bsdtar -xf "$package" -C "$scratch/unpacked/$name"
  binary="$scratch/unpacked/$name/${program[$name]}"
  check "$name: ${program[$name]} is stripped" '! readelf -SW "$binary" | grep -qE "\.symtab|\.debug"'
  dynamic="$(readelf -dW "$binary")"
  check "$name: a PIE with BIND_NOW, RELRO and packed relative relocations (RELR)" \
    'readelf -hW "$binary" | grep -qE "Type: +DYN" && grep -q "Flags: NOW PIE" <<<"$dynamic" &&
     grep -q "(RELR) " <<<"$dynamic" && readelf -lW "$binary" | grep -q GNU_RELRO'
  check "$name: fortified (it calls glibc's checked functions)" 'readelf --dyn-syms -W "$binary" | grep -q "__[a-z]*_chk@"'
  needed_packages=()
  for library in $(sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p' <<<"$dynamic"); do
    check "$name: $library comes from Arch's ${library_package[$library]:-(no package known)}" \
      '[ -n "${library_package[$library]:-}" ]' || continue
    [[ " ${needed_packages[*]} " == *" ${library_package[$library]} "* ]] ||
      needed_packages+=("${library_package[$library]}")
  done
  check "$name: depends are exactly its libraries' packages (${needed_packages[*]})" \
    '[ "$(printf "%s\n" ${depends} | sort)" = "$(printf "%s\n" "${needed_packages[@]}" | sort)" ]'
  provided+=("${needed_packages[@]}")
done
[ ${#made[@]} = 2 ] || { finish; exit; }

# pacman into a scratch root, with its dependency checks: a stand-in
# package provides the libraries' packages.
standin="$(builder_folder standin)"
provides="$(printf "'%s' " $(printf '%s\n' "${provided[@]}" | sort -u))"
cat >"$standin/PKGBUILD" <<PKGBUILD
pkgname=tolvenra-test-libraries
pkgver=1
pkgrel=1
pkgdesc='Stand-in for the libraries of this machine'
arch=(any)
license=(MIT)
provides=($provides)
package() { :; }
PKGBUILD
cp "$conf" "$standin/"
builder_owns "$standin"
builder "$standin" makepkg --config "$standin/makepkg.conf" >"$scratch/standin.log" 2>&1 ||
  { cat "$scratch/standin.log"; exit 1; }
system="$scratch/root"
mkdir -p "$system/var/lib/pacman" "$scratch/pacman"
printf '%s\n' '[options]' 'Architecture = x86_64' 'SigLevel = Never' 'LocalFileSigLevel = Never' \
  >"$scratch/pacman/pacman.conf"
pacman_() {
  local as_root=()
  [ "$(id -u)" = 0 ] || as_root=(fakeroot)
  "${as_root[@]}" pacman --root "$system" --dbpath "$system/var/lib/pacman" --config "$scratch/pacman/pacman.conf" \
    --cachedir "$scratch/pacman/cache" --logfile "$scratch/pacman/pacman.log" --gpgdir "$scratch/pacman/gnupg" \
    --hookdir "$scratch/pacman/hooks" "$@"
}
pacman_ -U --noconfirm --noprogressbar "${made[@]}" >"$scratch/unmet.log" 2>&1
status=$?
check "without the libraries' packages pacman refuses them (status $status)" \
  '[ "$status" != 0 ] && grep -q "unable to satisfy dependency" "$scratch/unmet.log"' || cat "$scratch/unmet.log"
pacman_ -U --noconfirm --noprogressbar "$packages/tolvenra-test-libraries-1-1-any.pkg.tar.zst" >"$scratch/pacman.log" 2>&1 &&
  pacman_ -U --noconfirm --noprogressbar "${made[@]}" >>"$scratch/pacman.log" 2>&1
status=$?
check "with them, pacman -U installs both (status $status)" '[ "$status" = 0 ]' || cat "$scratch/pacman.log"
check "pacman lists both at $version-1" \
  '[ "$(pacman_ -Q tolvenra-xscreensaver tolvenra-wayland 2>&1)" = "$(printf "%s\n" "tolvenra-xscreensaver $version-1" "tolvenra-wayland $version-1")" ]'
pacman_ -Qkk tolvenra-xscreensaver tolvenra-wayland >"$scratch/qkk.log" 2>&1
status=$?
check "pacman -Qkk: every installed file as its package's .MTREE has it (status $status)" \
  '[ "$status" = 0 ] && [ "$(grep -c ", 0 altered files$" "$scratch/qkk.log")" = 2 ]' || cat "$scratch/qkk.log"

# The installed texts are the sources'.
texts=(
  "usr/share/licenses/tolvenra-xscreensaver/LICENSE|LICENSE|cat"
  "usr/share/licenses/tolvenra-wayland/LICENSE|LICENSE|cat"
  "usr/share/man/man6/tolvenra.6.gz|x11/tolvenra.6|zcat"
  "usr/share/man/man6/tolvenra-wayland.6.gz|wayland/tolvenra-wayland.6|zcat"
  "usr/share/xscreensaver/config/tolvenra.xml|x11/tolvenra.xml|cat"
  "usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop|wayland/package/tolvenra-wayland.desktop|cat"
)
for entry in "${texts[@]}"; do
  IFS='|' read -r installed source reader <<<"$entry"
  check "/$installed is $source" 'cmp -s <("$reader" "$system/$installed") "$root/$source"'
done

# The programs, from the scratch root.
"$system/usr/bin/tolvenra-wayland" -help >"$scratch/help.txt" 2>&1
status=$?
check "tolvenra-wayland -help runs from there (status $status)" \
  '[ "$status" = 0 ] && grep -q "^usage: tolvenra-wayland" "$scratch/help.txt"' || cat "$scratch/help.txt"
module="$system/usr/lib/xscreensaver/tolvenra"
arguments="$(xmllint --xpath 'string(/screensaver/command/@arg)' "$system/usr/share/xscreensaver/config/tolvenra.xml")"
bash "$root/tests/x11/daemon_test.sh" "$module" "$out/daemon" $arguments >"$out/daemon.log" 2>&1
status=$?
sed 's/^/   /' "$out/daemon.log"
check "the installed module, under the XScreenSaver daemon on Xvfb, draws the known seed (status $status)" \
  '[ "$status" = 0 ]'
finish
