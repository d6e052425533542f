#!/bin/sh
# Under a German locale the terminal speaks German: the connection dialog
# carries its translated title, and not the English one.
#   german_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || fail "locale de_DE.UTF-8 missing: run scripts/install-deps"
export LANG=de_DE.UTF-8 LANGUAGE=de
unset LC_ALL LC_MESSAGES
start_zemlo
wait_for_window "^Ein neues Terminalfenster" 15 > /dev/null || {
    fail "no German connection dialog; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
}
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "an English dialog title"
assert_no_error_box
echo "German connection dialog shown"
