#!/bin/sh
# Session settings of a connected window: the foreground colour changed and
# applied repaints the display in it at once, on the same connection (the
# test host accepts one connection only; a reconnect would fail and erase
# the display).
#   session_settings_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY GENERATOR
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 GENERATOR=$5
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pref_lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
"$REPLAY" --bytes "$capture" --png "$WORK/reference.png" || fail "zemlo-replay"
convert "$WORK/reference.png" -fill '#00FF00' -opaque '#FF9000' "$WORK/green.png" || fail "recolouring the reference"

start_host "$capture" 0 --keep-open
mkdir -p "$PROFILES"
printf 'host=127.0.0.1\nport=%s\n' "$PORT" > "$PROFILES/session.ppf"
cp "$PROFILES/session.ppf" "$WORK/session.ppf"
start_zemlo session.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 2

# File menu: "Session Settings..." comes third from the bottom, above
# "Close" and "Exit".
click "$window" 19 12
xdotool key Up Up Up Return
settings=$(wait_for_window '^Session settings: session$' 10) || fail "no session settings dialog"
# Beside the window, not over the display whose colours it changes.
set -- $(frame_geometry "$window")
right=$(( $1 + $3 ))
set -- $(frame_geometry "$settings")
[ "$1" -ge "$right" ] || fail "Session Settings opened at x $1, over the window that ends at $right"
click "$settings" 148 23
click "$settings" 23 123
pick_colour Foreground '#00FF00'
wait_for_window '^\* Session settings: session$' 5 > /dev/null || fail "the title shows no change"
click "$settings" -248 -28
wait_for_no_window 'Session settings' 10 || fail "Apply left the dialog open"

offset=$(display_offset "$window" "$WORK/green.png") || fail "display not repainted in green ($offset)"
kill -0 "$HOST_PID" 2>/dev/null || fail "the test host has gone"
[ "$(window_count "$TERMINAL_TITLE")" -eq 1 ] || fail "another window opened"
assert_no_error_box
cmp -s "$PROFILES/session.ppf" "$WORK/session.ppf" || fail "Apply wrote the profile file"
echo "display repainted in the new foreground colour at $offset, same connection"
