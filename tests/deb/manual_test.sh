#!/usr/bin/env bash
# The manual page as the package from the fixture deb_build ships it:
# groff and man render it without a warning, it has the sections a
# program's page has, and its options are the ones the packaged program's
# -help lists and its parser takes.
#   manual_test.sh SOURCE_DIR xscreensaver|wayland DEB_DIR
set -u
root="$1" kind="$2" debs="$3"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need groff groff-base
need man man-db
need lexgrog man-db
need xmllint libxml2-utils
unpack_package "$kind" "$debs"
name="${page%.6}"
zcat "$unpacked/usr/share/man/man6/$page.gz" >"$scratch/$page"
page="$scratch/$page"
binary="$run"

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
  'lexgrog "$page" | grep -qF "\"$name - string art"'
check "the page's title names section 6 and the release's version" \
  'head -n1 "$page" | grep -qE "^\.TH ${name^^} 6 \"[^\"]+\" \"Tolvenra $(release_version)\""'
rendered="$(col -bx <"$scratch/man.txt")"
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$rendered"; }
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  check "the page has $heading" '[ -n "$(section "$heading")" ]'
done
declare -A environment=([xscreensaver]="DISPLAY XSCREENSAVER_WINDOW" [wayland]="WAYLAND_DISPLAY XDG_RUNTIME_DIR")
check "ENVIRONMENT names ${environment[$kind]}" \
  '[ "$(section ENVIRONMENT | grep -oE "^ {7}[A-Z_]+$" | tr -d " " | sort | xargs)" = "${environment[$kind]}" ]'
check "EXIT STATUS gives 0 and 1" \
  '[ "$(section "EXIT STATUS" | grep -oE "^ {7}[0-9]+" | tr -d " " | xargs)" = "0 1" ]'
if [ "$kind" = xscreensaver ]; then
  # The line for ~/.xscreensaver is the one the settings file makes.
  line="tolvenra $(xmllint --xpath 'string(/screensaver/command/@arg)' \
    "$unpacked/usr/share/xscreensaver/config/tolvenra.xml")"
  check "EXAMPLES gives the ~/.xscreensaver line \"$line \\n\\\\\"" \
    'section EXAMPLES | grep -q "~/.xscreensaver" &&
     section EXAMPLES | grep -qxE " +$line \\\\n\\\\"'
else
  # The idle daemon's line, on its own and in sway's configuration; and
  # plainly where nothing starts it.
  line="swayidle -w timeout 300 tolvenra-wayland"
  check "EXAMPLES gives \"$line\", and sway's \"exec $line\"" \
    'section EXAMPLES | grep -qxE " +$line" && section EXAMPLES | grep -qxE " +exec $line"'
  check "DESCRIPTION sends GNOME to -idle" \
    'section DESCRIPTION | tr -s " \n" " " | grep -q "With -idle it is its own idle watcher instead, which is the way on GNOME"'
  # The autostart entry's two commands, on and off, with the package's path.
  entry=/usr/share/tolvenra-wayland/autostart/tolvenra-wayland.desktop
  check "EXAMPLES turns the autostart entry on and off" \
    'section EXAMPLES | grep -qxE " +install -D -m 644 $entry ~/.config/autostart/tolvenra-wayland.desktop" &&
     section EXAMPLES | grep -qxE " +rm ~/.config/autostart/tolvenra-wayland.desktop"'
fi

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
# The colours and -help at least; the X11 module has its windows too.
check "-help lists -red, -green, -blue and -help" \
  '(for option in -red -green -blue -help; do [[ " $from_help " == *" $option "* ]] || exit 1; done)'
check "-help's usage line has the options it lists" '[ "$from_usage" = "$from_help" ]'
check "the page's OPTIONS are -help's" '[ "$from_options" = "$from_help" ]'
check "the page's SYNOPSIS has the same options" '[ "$from_synopsis" = "$from_help" ]'

# Each listed option is one the program takes, with a value where -help
# shows one, and in the two-dash form the page allows; a misspelt one is
# refused, so the probe can tell.
declare -A sample=([ID]=0x1 [NAME]=:0 [N]=255 [SECONDS]=240)
while read -r option value; do
  args=("$option")
  [ -n "$value" ] && args+=("${sample[$value]:-$value}")
  check "the program takes ${args[*]}" '"$binary" "${args[@]}" -help >/dev/null 2>&1'
  args[0]="-$option"
  check "the program takes ${args[*]}" '"$binary" "${args[@]}" -help >/dev/null 2>&1'
done < <(grep -oE -- '-[a-z][a-z-]*( [A-Z]+)?' <<<"$listed")
check "the program refuses a misspelt option" '! "$binary" -rooot -help >/dev/null 2>&1'
finish
