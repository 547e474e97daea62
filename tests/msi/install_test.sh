#!/usr/bin/env bash
# The released installer under Wine, silent as an administrator deploys it,
# in one fresh prefix of the given bitness reused across the cases:
# install, the same again, upgrades, a refused downgrade, the other
# package refused, uninstall.
#   install_test.sh SOURCE_DIR RELEASE_DIR MESSAGE_BOX_EXE 64|32 PREFIX
# 64: the x64 package in a 64-bit prefix, where the x86 one must refuse.
# 32: the x86 package in a 32-bit prefix (WINEARCH=win32).
set -u
root="$1" release="$2" message_box="$3" bits="$4" prefix="$5"
source "$root/tests/x11/lib.sh"
version="$(sed -n 's/^version=//p' "$root/tools/make-release")"
case "$bits" in
  64) arch=x64 other=x86 folder=64-bit ;;
  32) arch=x86 other=x64 folder=32-bit ;;
  *) echo "bitness 64 or 32, not $bits"; exit 2 ;;
esac

if [ "${TOLVENRA_MSI_CASES:-}" != 1 ]; then
  for tool in wine wixl msibuild; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (bash .ci/install-deps installs it)"; exit 77; }
  done
  [ -f "$release/Tolvenra-$version.zip" ] || { echo "no release in $release (the release_zip test makes it)"; exit 1; }
  packages="$scratch/packages"
  mkdir -p "$packages" "$scratch/zip"
  (cd "$scratch/zip" && cmake -E tar xf "$release/Tolvenra-$version.zip")
  released="$scratch/zip/Tolvenra-$version"
  cp "$released/Tolvenra-$version-$arch.msi" "$released/Tolvenra-$version-$other.msi" "$packages/"
  # Later versions for the upgrades, each with a saver of its own (the
  # released one with a few bytes after its image), so a test sees which
  # file is installed. 1.0.0.2 differs only in the fourth field, which
  # Windows Installer leaves out when it compares versions.
  mkdir "$packages/savers"
  for later in 1.0.0.2 1.0.1.0; do
    cp "$released/$folder/Tolvenra.scr" "$packages/savers/$later.scr"
    printf 'upgrade test %s\n' "$later" >>"$packages/savers/$later.scr"
    TOLVENRA_MSI_VERSION="$later" "$root/tools/make-msi" "$arch" "$packages/savers/$later.scr" \
      https://brintolle.example/tolvenra/ "$packages" >/dev/null || { echo "make-msi $later failed"; exit 1; }
  done
  [ "$bits" = 32 ] && export WINEARCH=win32
  TOLVENRA_MSI_CASES=1 TOLVENRA_MSI_PACKAGES="$packages" TOLVENRA_MSI_RELEASED="$released" \
    "$root/tools/wine-harness" --fresh --prefix "$prefix" --timeout 600 -- "$0" "$@"
  exit
fi

# --- inside the harness: WINEPREFIX and DISPLAY are this run's ---
packages="$TOLVENRA_MSI_PACKAGES" released="$TOLVENRA_MSI_RELEASED"
cd "$packages"
# Windows' own bitness for every Windows program here: on a 64-bit system
# an administrator's cmd, msiexec and reg are 64-bit ones.
wine=wine
if [ "$bits" = 64 ]; then
  wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
fi
system="$WINEPREFIX/drive_c/windows/system32"
wow="$WINEPREFIX/drive_c/windows/syswow64"
name="トルヴェンラ スクリーンセーバー"
home_page=https://brintolle.example/tolvenra/
settings='HKCU\Software\Brintolle\Tolvenra'

# msiexec ARGS...: runs it as cmd runs it and waits; prints its exit code
# whole (a Unix exit status keeps only its low byte: 1603 would read 67).
msiexec() {
  "$wine" cmd /v:on /c "start /wait msiexec $* & echo status=!errorlevel!" 2>/dev/null |
    tr -d '\r' | sed -n 's/^status=//p'
}

# exported KEY: the key and everything under it as reg export writes it,
# in UTF-8 (the console would turn the Japanese name into "?").
exported() {
  rm -f "$WINEPREFIX/drive_c/export.reg"
  "$wine" reg export "$1" 'C:\export.reg' /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/export.reg" | tr -d '\r' | sed 's/^\xef\xbb\xbf//'
}
# Our entries under Uninstall: one "[key]" line and its values each. On
# 64-bit Windows Installed apps lists the 32-bit programs' view too.
uninstall_keys=('HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall')
[ "$bits" = 64 ] && uninstall_keys+=('HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall')
entries() {
  for key in "${uninstall_keys[@]}"; do exported "$key"; done |
    awk '/^\[/ { key = $0; next } key != "" && $0 != "" { values[key] = values[key] "\n" $0 }
         END { for (k in values) if (values[k] ~ /\n"Publisher"="Brintolle"/) print k values[k] }'
}
entry_count() { entries | grep -c '^\['; }
# value NAME: the string or dword of our entry's value NAME.
value() { entries | sed -n "s/^\"$1\"=\(dword:\)\{0,1\}\"\{0,1\}\([^\"]*\)\"\{0,1\}\$/\1\2/p" | head -n1; }
installed() { [ -f "$system/Tolvenra.scr" ]; }
# The ctime changes whenever the file is written, even with the same bytes.
file_state() { stat -c '%i %Z %s' "$system/Tolvenra.scr" 2>/dev/null; }
nothing_installed() {
  ! installed && [ ! -f "$wow/Tolvenra.scr" ] && [ "$(entry_count)" = 0 ]
}

# The refusing message box: the package run with the basic interface, the
# box read and closed by message_box.exe. Prints the box's texts.
refusal_box() {
  local out="$scratch/box.$RANDOM"
  msiexec /i "$1" /qb >"$out.status" &
  local runner=$!
  wine "$message_box" 60 >"$out.text" 2>/dev/null
  wait "$runner"
  tr -d '\r' <"$out.text"
  echo "exit $(cat "$out.status")"
}

echo "== the prefix: $bits-bit ($("$wine" cmd /c 'echo %PROCESSOR_ARCHITECTURE%' 2>/dev/null | tr -d '\r'))"
release_msi="Tolvenra-$version-$arch.msi"
other_msi="Tolvenra-$version-$other.msi"
check "a clean start: no saver, no entry" nothing_installed

echo "== the other package refuses"
status="$(msiexec /i "$other_msi" /qn)"
if [ "$bits" = 64 ]; then
  check "$other_msi on 64-bit: exit 1603, a launch condition's failure (gave $status)" '[ "$status" = 1603 ]'
  box="$(refusal_box "$other_msi")"
  echo "$box" | sed 's/^/   /'
  check "its message names the x64 package" \
    'grep -qxF "This package is for 32-bit Windows. On 64-bit Windows install Tolvenra-$version-x64.msi instead." <<<"$box"'
else
  # Windows Installer's own check of the package's platform.
  check "$other_msi on 32-bit: exit 1633, platform not supported (gave $status)" '[ "$status" = 1633 ]'
fi
check "nothing installed, in either system folder or the entries" nothing_installed

echo "== install $release_msi"
"$wine" reg add "$settings" /v rb /t REG_DWORD /d 200 /f >/dev/null 2>&1
status="$(msiexec /i "$release_msi" /qn)"
check "msiexec /i $release_msi /qn: exit 0, no reboot asked (gave $status)" '[ "$status" = 0 ]'
check "the installed saver is the released $folder/Tolvenra.scr, byte for byte" \
  'cmp -s "$system/Tolvenra.scr" "$released/$folder/Tolvenra.scr"'
if [ "$bits" = 64 ]; then
  check "nothing in SysWOW64, so the settings list it once" '[ ! -e "$wow/Tolvenra.scr" ]'
fi
entries | grep -E '^\[|="|=dword' | sed 's/^/   /'
check "one entry in Installed apps" '[ "$(entry_count)" = 1 ]'
check "DisplayName: the version record's product name" '[ "$(value DisplayName)" = "$name" ]'
check "Publisher: the copyright holder, Brintolle" '[ "$(value Publisher)" = Brintolle ]'
check "DisplayVersion: $version" '[ "$(value DisplayVersion)" = "$version" ]'
check "URLInfoAbout: the home page" '[ "$(value URLInfoAbout)" = "$home_page" ]'
check "NoModify: 1" '[ "$(value NoModify)" = dword:00000001 ]'
# Installed apps takes a Windows Installer product's icon from its
# registration (ARPPRODUCTICON), not from DisplayIcon.
product_code="$(entries | sed -n 's/^\[.*\\\(.*\)\]$/\1/p' | head -n1)"
registration="$(exported 'HKLM\Software\Classes\Installer\Products')"
icon="$(sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' <<<"$registration" | sed 's/\\\\/\\/g' | head -n1)"
echo "   ProductIcon: $icon"
icon_file="$("$wine" winepath -u "$icon" 2>/dev/null)"
check "the product's icon is resources/tolvenra.ico, kept by Windows Installer" \
  '[[ "$icon" == *"\\Installer\\$product_code\\"* ]] && cmp -s "$icon_file" "$root/resources/tolvenra.ico"'
check "registered per machine (HKLM)" '[ -n "$product_code" ] && grep -q "^\"ProductName\"=\"$name\"" <<<"$registration"'

echo "== the same package again"
# (the install date aside, which a run across midnight would change)
entry_now() { entries | grep -v '^"InstallDate"='; }
before_entries="$(entry_now)" before_file="$(file_state)"
status="$(msiexec /i "$release_msi" /qn)"
check "exit 0 (gave $status)" '[ "$status" = 0 ]'
check "the entry is as it was" '[ "$(entry_now)" = "$before_entries" ]'
check "the saver was not written again" '[ "$(file_state)" = "$before_file" ]'

for later in 1.0.0.2 1.0.1.0; do
  echo "== upgrade to $later"
  status="$(msiexec /i "Tolvenra-$later-$arch.msi" /qn)"
  check "exit 0 (gave $status)" '[ "$status" = 0 ]'
  check "one entry, DisplayVersion $later" '[ "$(entry_count)" = 1 ] && [ "$(value DisplayVersion)" = "$later" ]'
  check "the saver is $later's" 'cmp -s "$system/Tolvenra.scr" "savers/$later.scr"'
done

echo "== the release ($version) over 1.0.1.0"
status="$(msiexec /i "$release_msi" /qn)"
check "refused: exit 1603 (gave $status)" '[ "$status" = 1603 ]'
check "still one entry, 1.0.1.0, and 1.0.1.0's saver" \
  '[ "$(entry_count)" = 1 ] && [ "$(value DisplayVersion)" = 1.0.1.0 ] && cmp -s "$system/Tolvenra.scr" savers/1.0.1.0.scr'
box="$(refusal_box "$release_msi")"
echo "$box" | sed 's/^/   /'
check "with the basic interface it says why" \
  'grep -qxF "A newer version of Tolvenra is already installed. Uninstall it first to install this one." <<<"$box"'

echo "== uninstall"
status="$(msiexec /x Tolvenra-1.0.1.0-$arch.msi /qn)"
check "msiexec /x Tolvenra-1.0.1.0-$arch.msi /qn: exit 0 (gave $status)" '[ "$status" = 0 ]'
check "no saver and no entry left" nothing_installed
check "nothing left in Windows Installer's cache (the package, the icon)" \
  '[ -z "$(ls -A "$WINEPREFIX/drive_c/windows/Installer" 2>/dev/null)" ]'
check "no product registered" '! grep -q "^\"ProductName\"=" <<<"$(exported "HKLM\\Software\\Classes\\Installer\\Products")"'
check "the colour settings stay (rb = 200)" \
  'exported "$settings" | grep -qx "\"rb\"=dword:000000c8"'
finish
