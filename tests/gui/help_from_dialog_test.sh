#!/bin/sh
# The connection dialog's Help button, under a window manager that keeps
# focus from being stolen: the help window comes to the front, over the
# dialog, and again when the dialog was raised over it meanwhile.
#   help_from_dialog_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

# top_window: the id of the topmost managed window.
top_window() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, *//; s/.*# *//' | xargs printf '%d\n'
}

start_window_manager
start_zemlo
dialog=$(wait_for_window '^Open a new terminal window$' 15) || fail "no connection dialog"
sleep 1
for round in 1 2; do
    xdotool windowactivate --sync "$dialog"
    [ "$(top_window)" = "$dialog" ] || fail "round $round: the dialog did not come up"
    # "Help", the second button of the bottom row.
    xdotool mousemove --window "$dialog" 147 280 click 1
    help=$(wait_for_window '^Zemlo help$' 15) || fail "no help window"
    sleep 1
    [ "$(top_window)" = "$help" ] || fail "round $round: the help window opened under the dialog"
done
assert_no_error_box
echo "the help window comes to the front over the connection dialog"
