#!/bin/sh
# Under a German locale the profile editor opened from the connection
# dialog carries its German title.
#   german_prefs_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pref_lib.sh"

locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || fail "locale de_DE.UTF-8 missing: run scripts/install-deps"
export LANG=de_DE.UTF-8 LANGUAGE=de
unset LC_ALL LC_MESSAGES
start_zemlo
dialog=$(wait_for_window "^Ein neues Terminalfenster" 15) || fail "no German connection dialog"
click "$dialog" 40 -28
wait_for_window '^Profil-Editor$' 10 > /dev/null || {
    fail "no German profile editor; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
}
[ "$(window_count 'Profile editor')" -eq 0 ] || fail "an English editor title"
assert_no_error_box
echo "German profile editor shown"
