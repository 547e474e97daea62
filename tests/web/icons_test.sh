#!/usr/bin/env bash
# The web page's icons: drawn by the .scr icon's own generator, the same
# bytes every run (from any folder, umask or time zone) and as the build
# made them, with no chunk but the image's own, the same drawing as the .ico's
# (enlarged pixel for pixel), the maskable one opaque with everything lit
# inside the central circle of 80%; and the page within its budgets.
#   tests/web/icons_test.sh DRAW_BURST WEB_DIR
set -eu
draw="$1"
web="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The chunks of a PNG, in order, as "IHDR PLTE ...".
chunks() {
  perl -e 'open my $f, "<:raw", $ARGV[0] or die; read $f, my $s, 8; my @t;
           while (read($f, my $h, 8) == 8) { my ($l, $t) = unpack "Na4", $h; push @t, $t;
                                              seek $f, $l + 4, 1 }
           print "@t\n"' "$1"
}

"$draw" > "$work/burst.pam"
mkdir "$work/elsewhere"
for icon in "192 icon-192.png" "512 icon-512.png" "512 maskable icon-maskable-512.png"; do
  set -- $icon
  name="${!#}"
  args=("${@:1:$#-1}")
  "$draw" png "${args[@]}" > "$work/one-$name"
  # Another folder, umask and time zone must not show in the bytes.
  (cd "$work/elsewhere" && umask 077 && TZ=Asia/Kathmandu "$draw" png "${args[@]}" > "$work/two-$name")
  cmp -s "$work/one-$name" "$work/two-$name" || fail "$name differs between two runs"
  cmp -s "$work/one-$name" "$web/$name" || fail "$name is not what the build put in $web"
  # Only the image's own chunks: no time, text or other chunk that could
  # carry a date or the library's version.
  found="$(chunks "$work/one-$name")"
  want='^IHDR PLTE tRNS (IDAT )+IEND$'
  [ "${args[1]:-}" = maskable ] && want='^IHDR PLTE (IDAT )+IEND$'
  [[ "$found" =~ $want ]] || fail "$name has the chunks $found, not $want"
done

# The drawing enlarged by ImageMagick, pixel for pixel, against ours.
same() {  # NAME REFERENCE
  local differ
  differ="$(compare -metric AE "PNG32:$work/one-$1" "$2" null: 2>&1)" || true
  if [ "$differ" = 0 ]; then echo "ok: $1 is the .scr's drawing, enlarged"
  else fail "$1: $differ pixels differ from the drawing enlarged"; fi
}
convert "$work/burst.pam" -filter point -resize 192x192 "PNG32:$work/ref-192.png"
convert "$work/burst.pam" -filter point -resize 512x512 "PNG32:$work/ref-512.png"
same icon-192.png "$work/ref-192.png"
same icon-512.png "$work/ref-512.png"
# Maskable: on black, enlarged 10 times (320 pixels), centred.
convert "$work/burst.pam" -filter point -resize 320x320 -background black -alpha remove \
        -gravity center -extent 512x512 "PNG32:$work/ref-maskable.png"
same icon-maskable-512.png "$work/ref-maskable.png"
opaque="$(convert "$work/one-icon-maskable-512.png" -alpha extract -format '%[fx:minima]' info:)"
[ "$opaque" = 0 ] && fail "icon-maskable-512.png has clear pixels; a maskable icon is opaque"
outside="$(convert "$work/one-icon-maskable-512.png" -alpha off txt:- | awk -F'[,: ]+' '
  NR > 1 && $0 !~ /#000000/ { dx = $1 + 0.5 - 256; dy = $2 + 0.5 - 256; lit++
                              if (dx * dx + dy * dy > 204.8 * 204.8) out++ }
  END { printf "%d %d", out, lit }')"
read -r out lit <<< "$outside"
if [ "$lit" -gt 0 ] && [ "$out" -eq 0 ]; then
  echo "ok: all $lit lit pixels of the maskable icon lie inside the central 80% circle"
else
  fail "maskable icon: $out of $lit lit pixels outside the central 80% circle"
fi

size() { local t=0 f; for f; do t=$((t + $(stat -c %s "$web/$f"))); done; echo "$t"; }
page="$(size index.html tolvenra.js tolvenra.wasm sw.js)"
app="$(size manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png)"
echo "page's files: $page bytes (budget 65536); icons and manifest: $app bytes (budget 32768)"
[ "$page" -le 65536 ] || fail "the page's files are over 64 KiB"
[ "$app" -le 32768 ] || fail "the icons and the manifest are over 32 KiB"
[ "$(find "$web" -maxdepth 1 -type f | wc -l)" -eq 8 ] ||
  fail "$web holds other files than the page's eight: $(ls "$web" | tr '\n' ' ')"
exit "$failed"
