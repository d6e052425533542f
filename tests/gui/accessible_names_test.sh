#!/bin/sh
# Names a screen reader speaks: the connection dialog's list and buttons,
# the profile editor's pages and controls, the key palette's buttons, read
# by an AT-SPI client on a session bus of the test's own
# (tests/gui/accessible_names_client.py).
#   accessible_names_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"
command -v dbus-run-session > /dev/null || fail "dbus-run-session is not installed (scripts/install-deps)"
client="$(dirname "$0")/accessible_names_client.py"
mkdir -p "$HOME/.local/share/zemlo" "$HOME/.config/zemlo"
# A host that refuses: the window stays, with its palette.
printf 'host=127.0.0.1\nport=1\n' > "$HOME/.local/share/zemlo/names.ppf"

# run_with_client MODE ZEMLO-ARGS...: Zemlo and the client on one bus.
run_with_client() {
    mode=$1
    shift
    dbus-run-session -- sh -c '"$@" > "'"$WORK"'/zemlo.out" 2>&1 & zemlo=$!
        /usr/bin/python3 -u "'"$client"'" "'"$mode"'"; status=$?
        kill $zemlo; wait $zemlo 2>/dev/null; exit $status' sh "$ZEMLO" "$@" ||
        fail "names for a screen reader ($mode); the program said: $(cat "$WORK/zemlo.out")"
}
run_with_client dialogs --dialog
echo "keyPalette=1" > "$HOME/.config/zemlo/zemlo.conf"
run_with_client palette names.ppf
