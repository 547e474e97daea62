#!/usr/bin/env bash
# The settings dialog driver in the English, German and French sessions, one
# Wine process each, started as a user would start Wine (LANG), with the
# locales settings_dialog_locales made (LOCPATH). Runs inside the harness:
#   run_sessions.sh DRIVER LOCALES RESULTS
# The American one runs the behaviour table too; the others the language and
# fit tests. A session whose locale is missing is left out and said so; with
# none of them there, it skips (77).
set -u
driver="$1"; locales="$2"; results="$3"
behaviour='FirstOpening*:TypedNumber*:GreenText*:Arrows*:CancelEsc*:EnterInAField*:HomePage*:Screenshot*'
language='TheSessionsLanguage*:EveryTextFits*'
status=0 ran=0
for session in en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8; do
  if [ ! -e "$locales/$session/LC_CTYPE" ]; then
    echo "left out: no $session locale in $locales (see settings_dialog_locales)"
    continue
  fi
  filter="$language"
  [ "$session" = en_US.UTF-8 ] && filter="$behaviour:$language"
  filter="SettingsDialog.${filter//:/:SettingsDialog.}"
  echo "== $session"
  ran=$((ran + 1))
  LANG="$session" LC_ALL="$session" LOCPATH="$locales" TOLVENRA_SESSION="$session" \
    wine "$driver" --gtest_brief=1 "--gtest_filter=$filter" \
    "--gtest_output=xml:Z:$results/settings_dialog_$session.xml" || status=1
done
if [ "$ran" = 0 ]; then
  echo "skipped: none of the sessions' locales could be made here"
  exit 77
fi
exit "$status"
