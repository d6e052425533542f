#!/bin/sh
# A profiles directory that takes no files: one error box names the
# directory and the reason, and the program goes on to the connection
# dialog (with an empty list).
#   unwritable_profiles_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
# Permissions do not hold back the superuser; the immutable attribute does.
if [ "$(id -u)" -eq 0 ]; then
    chattr +i "$profiles" || fail "cannot make $profiles immutable"
    trap 'chattr -i "$profiles"; cleanup' EXIT
else
    chmod 0555 "$profiles"
fi
touch "$profiles/probe" 2>/dev/null && fail "the directory is still writable"

start_zemlo
box=$(wait_for_window '^Error$' 15) || fail "no error box"
# A key pressed before the box takes input is lost: press until it goes.
tries=20
while [ "$tries" -gt 0 ] && xdotool search --onlyvisible --name '^Error$' 2>/dev/null | grep -qx "$box"; do
    xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null
    xdotool key --window "$box" Return 2>/dev/null
    sleep 0.3
    tries=$((tries - 1))
done
wait_for_window "Open a new terminal window" 15 > /dev/null || fail "no connection dialog after the error box"
[ "$(window_count '^Error$')" -eq 0 ] || fail "a second error box"
kill -0 "$ZEMLO_PID" || fail "the program ended"
echo "one error box, then the connection dialog"
