#!/usr/bin/env bash
# The settings file as the package from the fixture deb_build ships it,
# read as XScreenSaver's settings dialog reads it: valid against
# xscreensaver-settings.dtd (which every settings file of Debian's
# xscreensaver passes, and broken copies of ours fail), named for the
# packaged module, and every option it can put on the command line one the
# packaged module takes, over each number's whole range and no further.
#   settings_test.sh SOURCE_DIR DEB_DIR
set -u
root="$1" debs="$2"
source "$root/tests/x11/lib.sh"
source "$root/tests/deb/lib.sh"
need xmllint libxml2-utils
need xscreensaver xscreensaver
unpack_package xscreensaver "$debs"
dtd="$root/tests/deb/xscreensaver-settings.dtd"
xml="$unpacked/usr/share/xscreensaver/config/tolvenra.xml"
binary="$unpacked/usr/libexec/xscreensaver/tolvenra"
valid() { xmllint --noout --dtdvalid "$dtd" "$1" 2>"$scratch/xmllint.err"; }

theirs=(/usr/share/xscreensaver/config/*.xml)
bad=0
for file in "${theirs[@]}"; do
  valid "$file" || { bad=$((bad + 1)); cat "$scratch/xmllint.err"; }
done
check "the schema accepts all ${#theirs[@]} of xscreensaver's own settings files" \
  '[ -e "${theirs[0]}" ] && [ "$bad" = 0 ]'
check "the packaged tolvenra.xml is valid" 'valid "$xml"' || cat "$scratch/xmllint.err"

# Broken copies: each mistake must make the file invalid.
while IFS='|' read -r name from to; do
  sed -E "s|$from|$to|" "$xml" >"$scratch/broken.xml"
  check "a settings file with $name is refused" \
    '! cmp -s "$xml" "$scratch/broken.xml" && ! valid "$scratch/broken.xml"'
done <<'EOF'
a slider without arg| arg="-red %"|
an unknown widget type|type="slider"|type="knob"
an unknown element|<command |<commandline 
no program name|<screensaver name="tolvenra"|<screensaver
text outside the description|<command arg="-root"/>|<command arg="-root"/> -root
EOF

attribute() { xmllint --xpath "string($1)" "$xml"; }
check "it names the packaged program, $(basename "$binary")" \
  '[ "$(attribute /screensaver/@name)" = "$(basename "$binary")" ]'

# takes WORDS...: the module's parser accepts the options (-help makes it
# stop after parsing) or refuses them.
takes() { "$run" "$@" -help >/dev/null 2>&1; }
command_arg="$(attribute /screensaver/command/@arg)"
check "the module takes the command's '$command_arg'" 'takes $command_arg'
for attr in arg-set arg-unset; do
  for ((i = 1; i <= $(attribute "count(//*[@$attr])"); i++)); do
    value="$(attribute "(//*[@$attr])[$i]/@$attr")"
    check "the module takes $attr '$value'" 'takes $value'
  done
done
numbers=$(attribute "count(//number)")
check "the file has the colour sliders" '[ "$numbers" -ge 3 ]'
for ((i = 1; i <= numbers; i++)); do
  node="(//number)[$i]"
  id="$(attribute "$node/@id")" arg="$(attribute "$node/@arg")"
  low="$(attribute "$node/@low")" high="$(attribute "$node/@high")"
  default="$(attribute "$node/@default")"
  check "$id: '$arg' has one %, low $low <= default $default <= high $high" \
    '[ "$(tr -cd % <<<"$arg")" = % ] && within "$default" "$low" "$high"'
  for value in $(printf '%s\n' "$low" "$default" "$high" | sort -nu); do
    check "$id: the module takes '${arg/\%/$value}'" 'takes ${arg/\%/$value}'
  done
  for value in "$((low - 1))" "$((high + 1))"; do
    check "$id: the module refuses '${arg/\%/$value}', outside the slider" '! takes ${arg/\%/$value}'
  done
done
finish
