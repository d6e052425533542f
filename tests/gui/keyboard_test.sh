#!/bin/sh
# Typing into the terminal window sends the keys to the host: the letters
# "ab" reach the loopback test host as two classic key frames.
#   keyboard_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open --record "$WORK/sent.hex"
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool type --window "$window" --delay 100 ab
# PLATO keys a (0o101) and b (0o102), two bytes each: the high bits, then
# 0x80 and the low seven bits.
keys_sent() {
    sent=$(tr '\n' ' ' < "$WORK/sent.hex")
    echo "$sent" | grep -q "00 c1.*00 c2"
}
arrived=0
wait_until 10 keys_sent || arrived=$?
assert_no_error_box
echo "host received: $sent"
[ "$arrived" -eq 0 ] || fail "the typed keys did not arrive"

# Without UseAccel the menus have no Ctrl shortcuts: Ctrl+W must not close
# the window (it is no PLATO key either, so nothing is sent).
xdotool key --window "$window" ctrl+w
sleep 1
[ "$(window_count "$TERMINAL_TITLE")" -ge 1 ] || fail "Ctrl+W closed the window"
