#!/bin/sh
# Started without arguments and with a fresh home directory, the terminal
# shows the connection dialog, opens no terminal window and writes the two
# default profiles.
#   fresh_home_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

start_zemlo
wait_for_window "Open a new terminal window" 15 > /dev/null || fail "no connection dialog"
profiles="$HOME/.local/share/zemlo"
for name in "Default Classic" "Default Ascii"; do
    [ -f "$profiles/$name.ppf" ] || fail "profile '$name' not written"
done
grep -q '^port=5004$' "$profiles/Default Classic.ppf" || fail "Default Classic: port is not 5004"
grep -q '^port=8005$' "$profiles/Default Ascii.ppf" || fail "Default Ascii: port is not 8005"
[ "$(window_count '^Zemlo')" -eq 0 ] || fail "a terminal window opened"
kill -0 "$ZEMLO_PID" || fail "the program ended"
assert_no_error_box
echo "connection dialog shown, default profiles written"
