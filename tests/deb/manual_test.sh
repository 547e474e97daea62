#!/usr/bin/env bash
# The manual page as the package ships it: groff and man render it without
# a warning, it has the sections a module's page has, and its options are
# the ones the packaged module's -help lists and its parser takes.
#   manual_test.sh SOURCE_DIR MODULE
set -u
root="$1" module="$2"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need groff groff-base
need man man-db
need lexgrog man-db
need xmllint libxml2-utils
build_package "$module"
page="$scratch/tolvenra.6"
zcat "$unpacked/usr/share/man/man6/tolvenra.6.gz" >"$page"
binary="$unpacked/usr/libexec/xscreensaver/tolvenra"

groff -ww -z -man "$page" >"$scratch/groff.txt" 2>&1
status=$?
check "groff -ww -z: no warnings, status 0 (got $status)" \
  '[ "$status" = 0 ] && [ ! -s "$scratch/groff.txt" ]' || cat "$scratch/groff.txt"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err"
status=$?
check "man -l renders it without warnings (status $status)" \
  '[ "$status" = 0 ] && [ ! -s "$scratch/man.err" ] && [ -s "$scratch/man.txt" ]' ||
  cat "$scratch/man.err"
check "apropos can index it: lexgrog reads its NAME line" \
  'lexgrog "$page" | grep -q "tolvenra - string art"'
check "the page's title names section 6 and the release's version" \
  'head -n1 "$page" | grep -qE "^\.TH TOLVENRA 6 \"[^\"]+\" \"Tolvenra $(release_version)\""'
rendered="$(col -bx <"$scratch/man.txt")"
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$rendered"; }
for name in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  check "the page has $name" '[ -n "$(section "$name")" ]'
done
check "ENVIRONMENT names DISPLAY and XSCREENSAVER_WINDOW" \
  '[ "$(section ENVIRONMENT | grep -oE "^ {7}[A-Z_]+$" | tr -d " " | sort | xargs)" = "DISPLAY XSCREENSAVER_WINDOW" ]'
check "EXIT STATUS gives 0 and 1" \
  '[ "$(section "EXIT STATUS" | grep -oE "^ {7}[0-9]+" | tr -d " " | xargs)" = "0 1" ]'
# The line for ~/.xscreensaver is the one the settings file makes.
line="tolvenra $(xmllint --xpath 'string(/screensaver/command/@arg)' \
  "$unpacked/usr/share/xscreensaver/config/tolvenra.xml")"
check "EXAMPLES gives the ~/.xscreensaver line \"$line \\n\\\\\"" \
  'section EXAMPLES | grep -q "~/.xscreensaver" &&
   section EXAMPLES | grep -qxE " +$line \\\\n\\\\"'

# Option names: the page's OPTIONS tags and SYNOPSIS, -help's list and its
# usage line must all be the same set.
names() { grep -oE '(^|[][ ,|])-[a-z][a-z-]*' | grep -oE -- '-[a-z-]+' | sort -u | xargs; }
"$binary" -help >"$scratch/help.txt"
usage="$(sed '/^$/q' "$scratch/help.txt")"
listed="$(grep -E '^  -' "$scratch/help.txt" | sed -E 's/ {3,}.*//')"
from_help="$(names <<<"$listed")"
from_usage="$(names <<<"$usage")"
from_options="$(section OPTIONS | grep -E '^ {7}-' | awk '{ print $1 }' | names)"
from_synopsis="$(section SYNOPSIS | names)"
echo "   -help lists:    $from_help"
echo "   usage line:     $from_usage"
echo "   page OPTIONS:   $from_options"
echo "   page SYNOPSIS:  $from_synopsis"
check "-help lists some options" '[ "$(wc -w <<<"$from_help")" -ge 5 ]'
check "-help's usage line has the options it lists" '[ "$from_usage" = "$from_help" ]'
check "the page's OPTIONS are -help's" '[ "$from_options" = "$from_help" ]'
check "the page's SYNOPSIS has the same options" '[ "$from_synopsis" = "$from_help" ]'

# Each listed option is one the module takes, with a value where -help
# shows one, and in the two-dash form the page allows; a misspelt one is
# refused, so the probe can tell.
declare -A sample=([ID]=0x1 [NAME]=:0 [N]=255)
while read -r option value; do
  args=("$option")
  [ -n "$value" ] && args+=("${sample[$value]:-$value}")
  check "the module takes ${args[*]}" '"$binary" "${args[@]}" -help >/dev/null 2>&1'
  args[0]="-$option"
  check "the module takes ${args[*]}" '"$binary" "${args[@]}" -help >/dev/null 2>&1'
done < <(grep -oE -- '-[a-z][a-z-]*( [A-Z]+)?' <<<"$listed")
check "the module refuses a misspelt option" '! "$binary" -rooot -help >/dev/null 2>&1'
finish
