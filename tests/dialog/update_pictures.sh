#!/bin/sh
# Copies the pictures of the two settings dialogs that the dialog tests took
# (ScreenshotOfTheOpenDialog, in the Japanese and the American session) into
# docs/ as the README shows them:
#   tests/dialog/update_pictures.sh [BUILD]     default build/i686
# Run settings_dialog_tests and settings_dialog_sessions in BUILD first.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/i686}"
for language in ja en; do
  shot="$build/tests/dialog/pictures/settings-dialog-$language.bmp"
  [ -e "$shot" ] || { echo "no $shot: run the dialog tests in $build first"; exit 1; }
  # -strip: no dates or names in the file, so the same picture gives the same bytes.
  convert "$shot" -strip "$root/docs/settings-dialog-$language.png"
  echo "docs/settings-dialog-$language.png"
done
