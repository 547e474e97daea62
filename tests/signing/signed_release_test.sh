#!/usr/bin/env bash
# A signed release, made by tools/make-release with a certificate made for
# this run (a CA of its own and a code-signing certificate under it):
#   - every saver and installer in the zip verifies against that CA and not
#     against another, and each installer carries the signed saver; the
#     savers' signatures have SHA-256, the name "Tolvenra", the build's home
#     page and the commit's time; SHA256SUMS lists the signed files;
#   - signing changed nothing in a saver but the CheckSum and the
#     certificate table's entry, and appended the table; with the signature
#     removed it is the unsigned build outside those two fields;
#   - signing again gives the same bytes; with a timestamp server named,
#     the signature carries its timestamp;
#   - the signed savers pass the image and import checks and draw under Wine;
#   - the password is on no command line of osslsigncode or openssl and in
#     no output;
#   - a certificate that cannot be used (missing, a password file without
#     it, unreadable password file, wrong password, a timestamp server that
#     does not answer) fails the release with a message and leaves the
#     output folder as it was.
#   signed_release_test.sh ROOT BUILD_DIR WINEPREFIX
# BUILD_DIR holds (or gets) the i686 and x86_64 builds, as make-release
# lays them out, and the Linux packages it makes once per source tarball.
set -u
root="$1"; builds="$2"; prefix="$3"
work="$(mktemp -d)"
tsa_pid=""
trap '[ -z "$tsa_pid" ] || kill "$tsa_pid" 2>/dev/null; rm -rf "$work"' EXIT
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
start=$(now)
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

# The certificates, the key's password and a PKCS#12 as OpenSSL 3 makes it.
pki="$work/pki"; mkdir "$pki"
password="pw-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
printf '%s\n' "$password" >"$pki/password"
printf '%s\n' "not-$password" >"$pki/wrong-password"
make_ca() {  # NAME
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$1" -keyout "$pki/$1.key" -out "$pki/$1.pem" \
    -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}
make_ca test-ca && make_ca other-ca &&
openssl req -newkey rsa:2048 -nodes -subj "/CN=Tolvenra test signer" -keyout "$pki/signer.key" -out "$pki/signer.csr" 2>/dev/null &&
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$pki/signer.ext" &&
openssl x509 -req -in "$pki/signer.csr" -CA "$pki/test-ca.pem" -CAkey "$pki/test-ca.key" -CAcreateserial -days 2 \
  -extfile "$pki/signer.ext" -out "$pki/signer.pem" 2>/dev/null &&
openssl pkcs12 -export -in "$pki/signer.pem" -inkey "$pki/signer.key" -certfile "$pki/test-ca.pem" \
  -passout "file:$pki/password" -out "$pki/signer.p12" &&
openssl pkcs12 -export -legacy -in "$pki/signer.pem" -inkey "$pki/signer.key" -certfile "$pki/test-ca.pem" \
  -passout "file:$pki/password" -out "$pki/legacy.p12" &&
openssl req -newkey rsa:2048 -nodes -subj "/CN=Tolvenra test timestamps" -keyout "$pki/tsa.key" -out "$pki/tsa.csr" 2>/dev/null &&
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' >"$pki/tsa.ext" &&
openssl x509 -req -in "$pki/tsa.csr" -CA "$pki/test-ca.pem" -CAkey "$pki/test-ca.key" -CAcreateserial -days 2 \
  -extfile "$pki/tsa.ext" -out "$pki/tsa.pem" 2>/dev/null || { echo "could not make the test certificates"; exit 1; }
rm -f "$pki"/*-ca.key "$pki/signer.key" "$pki"/*.csr

# osslsigncode and openssl as make-release finds them, each run recorded.
mkdir "$work/bin"
for tool in osslsigncode openssl; do
  real="$(command -v "$tool")" || { echo "$tool is not installed"; exit 1; }
  printf '#!/bin/sh\nprintf "%%s\\n" "%s $*" >>"%s"\nexec "%s" "$@"\n' "$tool" "$work/argv.log" "$real" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
as=()       # what make-release runs under
release() {  # LOG [VAR=VALUE...]: make-release into $out with the test certificate
  local log="$1"; shift
  "${as[@]}" env -u TOLVENRA_SIGN_TIMESTAMP_URL PATH="$work/bin:$PATH" TOLVENRA_BUILD_DIR="$builds" \
      TOLVENRA_SIGN_PKCS12="$pki/signer.p12" TOLVENRA_SIGN_PASSWORD_FILE="$pki/password" \
      "$@" "$root/tools/make-release" "$out" >"$log" 2>&1
}

out="$work/out"
release "$work/release.log" || { cat "$work/release.log"; echo "FAILED: the signed release"; exit 1; }
made=$(now)
version="$(sed -n 's/^version=//p' "$root/tools/make-release")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$out/Tolvenra-$version.zip")
release_dir="$work/unpacked/Tolvenra-$version"
check "SHA256SUMS lists the signed files" '(cd "$release_dir" && sha256sum --quiet -c SHA256SUMS)'

epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 946684800)}"
signing_time="$(LC_ALL=C date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')"
for pair in i686:32-bit x86_64:64-bit; do
  arch="${pair%%:*}"; folder="${pair#*:}"
  signed="$release_dir/$folder/Tolvenra.scr"
  unsigned="$builds/$arch/Tolvenra.scr"
  home_page="$(sed -n 's/^TOLVENRA_HOME_PAGE:[A-Z]*=//p' "$builds/$arch/CMakeCache.txt")"
  echo "== $folder: $(stat -c %s "$signed") bytes signed, $(stat -c %s "$unsigned") unsigned"
  verified="$(osslsigncode verify -CAfile "$pki/test-ca.pem" -in "$signed" 2>&1)"
  verify_status=$?
  check "$folder: verifies against the test CA" '[ "$verify_status" = 0 ] && grep -q "^Signature verification: ok" <<<"$verified"'
  for expected in "Message digest algorithm  : SHA256" "Text description: Tolvenra" \
                  "URL description: $home_page" "Signing time: $signing_time"; do
    check "$folder: the signature says \"$expected\"" 'grep -qF -- "$expected" <<<"$verified"'
  done
  check "$folder: does not verify against another CA" \
    '! osslsigncode verify -CAfile "$pki/other-ca.pem" -in "$signed" >"$work/other.log" 2>&1'
  osslsigncode remove-signature -in "$signed" -out "$work/removed-$arch.scr" >/dev/null 2>&1
  check "$folder: only the CheckSum and the certificate table entry differ from the unsigned build" \
    'perl "$root/tests/signing/pe_signature.pl" "$unsigned" "$signed" "$work/removed-$arch.scr" | sed "s/^/   /"; [ "${PIPESTATUS[0]}" = 0 ]'
  cp "$unsigned" "$work/again-$arch.scr"
  PATH="$work/bin:$PATH" TOLVENRA_SIGN_PKCS12="$pki/signer.p12" TOLVENRA_SIGN_PASSWORD_FILE="$pki/password" \
    "$root/tools/sign-file" "$home_page" "$work/again-$arch.scr" >>"$work/release.log" 2>&1
  check "$folder: signing again gives the same bytes" 'cmp -s "$signed" "$work/again-$arch.scr"'
  objdump="$arch-w64-mingw32-objdump"
  check "$folder: the image checks" '"$root/tests/image_test.sh" "$objdump" "$signed" | sed "s/^/   /"; [ "${PIPESTATUS[0]}" = 0 ]'
  check "$folder: system DLLs only, the five a run needs" \
    '"$root/tools/check-imports" "$objdump" "$signed" kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll | sed "s/^/   /"; [ "${PIPESTATUS[0]}" = 0 ]'
done
# The installers: signed too, and carrying the signed savers.
for pair in x64:64-bit x86:32-bit; do
  arch="${pair%%:*}"; folder="${pair#*:}"
  msi="$release_dir/Tolvenra-$version-$arch.msi"
  check "$(basename "$msi"): verifies against the test CA" \
    'osslsigncode verify -CAfile "$pki/test-ca.pem" -in "$msi" 2>&1 | grep -q "^Signature verification: ok"'
  check "$(basename "$msi"): does not verify against another CA" \
    '! osslsigncode verify -CAfile "$pki/other-ca.pem" -in "$msi" >"$work/other.log" 2>&1'
  mkdir "$work/msi-$arch"
  msiextract -C "$work/msi-$arch" "$msi" >/dev/null 2>&1
  carried="$(find "$work/msi-$arch" -type f -iname Tolvenra.scr)"
  check "$(basename "$msi"): carries the signed $folder/Tolvenra.scr" '[ -n "$carried" ] && cmp -s "$carried" "$release_dir/$folder/Tolvenra.scr"'
done

# Certificates and password files as other tools make them: a PKCS#12 with
# the older ciphers (RC2, 3DES), as older Windows exports them, and a
# password file with Windows line ends.
printf '%s\r\n' "$password" >"$pki/password-crlf"
for accepted in "a PKCS#12 with the older ciphers|legacy.p12|password" \
                "a password file with Windows line ends|signer.p12|password-crlf"; do
  IFS='|' read -r what p12 pass_file <<<"$accepted"
  cp "$builds/i686/Tolvenra.scr" "$work/accepted.scr"
  PATH="$work/bin:$PATH" TOLVENRA_SIGN_PKCS12="$pki/$p12" TOLVENRA_SIGN_PASSWORD_FILE="$pki/$pass_file" \
    "$root/tools/sign-file" https://brintolle.example/ "$work/accepted.scr" >>"$work/release.log" 2>&1
  check "$what: signs" 'osslsigncode verify -CAfile "$pki/test-ca.pem" -in "$work/accepted.scr" >"$work/accepted.log" 2>&1'
done

# With a timestamp server of our own.
printf '[ tsa ]\ndefault_tsa = test\n[ test ]\nserial = %s\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256\n' \
  "$pki/tsa.serial" >"$pki/tsa.cnf"
echo 01 >"$pki/tsa.serial"
perl "$root/tests/signing/tsa_server.pl" "$work/tsa.port" "$pki/tsa.cnf" "$pki/tsa.pem" "$pki/tsa.key" "$pki/test-ca.pem" \
  2>"$work/tsa.log" &
tsa_pid=$!
for _ in $(seq 300); do [ -s "$work/tsa.port" ] && break; sleep 0.1; done
cp "$builds/i686/Tolvenra.scr" "$work/timestamped.scr"
PATH="$work/bin:$PATH" TOLVENRA_SIGN_PKCS12="$pki/signer.p12" TOLVENRA_SIGN_PASSWORD_FILE="$pki/password" \
  TOLVENRA_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa.port" 2>/dev/null)/" \
  "$root/tools/sign-file" https://brintolle.example/ "$work/timestamped.scr" >>"$work/release.log" 2>&1
verified="$(osslsigncode verify -CAfile "$pki/test-ca.pem" -TSA-CAfile "$pki/test-ca.pem" -in "$work/timestamped.scr" 2>&1)"
verify_status=$?
check "with a timestamp server: the signature verifies with its timestamp" \
  '[ "$verify_status" = 0 ] && grep -q "^Timestamp Server Signature verification: ok" <<<"$verified"'
check "without one: no timestamp" 'grep -q "^Timestamp is not available" <<<"$(osslsigncode verify -CAfile "$pki/test-ca.pem" -in "$release_dir/32-bit/Tolvenra.scr" 2>&1)"'
# Stopped, it leaves a port where no server answers.
kill "$tsa_pid" 2>/dev/null; wait "$tsa_pid" 2>/dev/null; tsa_pid=""
stopped_tsa="http://127.0.0.1:$(cat "$work/tsa.port" 2>/dev/null)/"

check "both signed savers draw under Wine" \
  '"$root/tools/wine-harness" --prefix "$prefix" --screen 640x480x24 -- "$root/tests/signing/draws_test.sh" \
     "$release_dir/32-bit/Tolvenra.scr" "$release_dir/64-bit/Tolvenra.scr" | sed "s/^/   /"; [ "${PIPESTATUS[0]}" = 0 ]'
checked=$(now)

# Each certificate that cannot be used, against the signed release now in $out.
cp "$pki/password" "$pki/password-unreadable"; chmod 000 "$pki/password-unreadable"
unprivileged=()
# root reads any file: as root the release runs without that power (or,
# where it cannot be dropped, is given a folder for the file).
if [ "$(id -u)" = 0 ]; then
  unprivileged=(setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search)
  "${unprivileged[@]}" true 2>/dev/null ||
    { unprivileged=(); rm -f "$pki/password-unreadable"; mkdir "$pki/password-unreadable"; }
fi
listing() { find "$out" -mindepth 1 -printf '%P %y %s %m %T@\n' | sort; }
before="$(listing)"
cases=(
  "a missing certificate|cannot read the certificate|TOLVENRA_SIGN_PKCS12=$pki/missing.p12"
  "a password file without its certificate|TOLVENRA_SIGN_PKCS12 is not set|TOLVENRA_SIGN_PKCS12="
  "an unreadable password file|cannot read the password file|TOLVENRA_SIGN_PASSWORD_FILE=$pki/password-unreadable"
  "a wrong password|does not open with the password|TOLVENRA_SIGN_PASSWORD_FILE=$pki/wrong-password"
  "a timestamp server that does not answer|could not sign|TOLVENRA_SIGN_TIMESTAMP_URL=$stopped_tsa"
)
n=0
for case in "${cases[@]}"; do
  IFS='|' read -r what message setting <<<"$case"
  n=$((n + 1))
  log="$work/error-$n.log"
  as=(); [ "$what" != "an unreadable password file" ] || as=(${unprivileged[@]+"${unprivileged[@]}"})
  release "$log" "$setting"
  status=$?
  failed_before="$fail"; fail=0
  check "$what: fails with a message" '[ "$status" != 0 ] && grep -q "$message" "$log"'
  check "$what: the output folder is as it was" '[ "$(listing)" = "$before" ]'
  [ "$fail" = 0 ] || sed 's/^/   /' "$log"
  [ "$failed_before" = 0 ] || fail=1
done
check "the timestamp server is asked for an RFC 3161 timestamp" 'grep -qF -- "-ts $stopped_tsa" "$work/argv.log"'

check "osslsigncode signed with the password file" '[ "$(grep -c "^osslsigncode sign .*-readpass $pki/password " "$work/argv.log")" -ge 4 ]'
check "the password is on no command line" '! grep -qF -- "$password" "$work/argv.log"'
check "the password is in no output" '! grep -qF -- "$password" "$work/release.log" "$work"/error-*.log'

end=$(now)
echo "took $(seconds "$start" "$end") s: the signed release $(seconds "$start" "$made") s," \
     "its checks $(seconds "$made" "$checked") s, the failures $(seconds "$checked" "$end") s"
exit "$fail"
