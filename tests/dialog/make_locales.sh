#!/bin/sh
# Makes the glibc locales the dialog tests run English, German and French
# sessions in, into a folder of the build's own (the saver's Wine reads them
# through LOCPATH), so that the system's own locales need not change.
#   make_locales.sh FOLDER
# Skips (77) with a message for each one it cannot make.
set -u
out="$1"
command -v localedef >/dev/null 2>&1 || {
  echo "skipped: no localedef here (Debian's libc-bin), so no en_US, de_DE or fr_FR session"
  exit 77
}
mkdir -p "$out"
pids=""
for name in en_US de_DE fr_FR; do
  rm -rf "$out/$name.UTF-8"
  localedef -i "$name" -f UTF-8 "$out/$name.UTF-8" >"$out/$name.log" 2>&1 &
  pids="$pids $!"
done
# localedef ends with 1 for mere warnings: what counts is the locale made.
for pid in $pids; do wait "$pid"; done
status=0
for name in en_US de_DE fr_FR; do
  if [ -e "$out/$name.UTF-8/LC_CTYPE" ]; then
    echo "made $out/$name.UTF-8"
  else
    echo "skipped: localedef could not make $name.UTF-8 (its source comes with Debian's locales package):"
    cat "$out/$name.log"
    status=77
  fi
done
exit "$status"
