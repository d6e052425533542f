#!/bin/sh
# The real terminal against the loopback test host shows, pixel for pixel,
# what zemlo-replay renders from the same capture.
#   replay_compare_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY GENERATOR classic|ascii
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 GENERATOR=$5 PROTOCOL=$6
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
if [ "$PROTOCOL" = ascii ]; then
    python3 "$GENERATOR" --ascii "$capture" || fail "generator"
else
    python3 "$GENERATOR" "$capture" || fail "generator"
fi
"$REPLAY" --bytes "$capture" --png "$WORK/reference.png" || fail "zemlo-replay"

start_host "$capture" 0 --keep-open
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window '^Zemlo$' 15) || fail "no terminal window"
# The host sends everything at once; give the window time to decode and paint.
sleep 2
import -window "$window" "$WORK/shot.png" || fail "screen capture"
offset=$("$FIND_DISPLAY" "$WORK/shot.png" "$WORK/reference.png") || {
    cp "$WORK/shot.png" "/tmp/zemlo-e2e-$PROTOCOL-shot.png" 2>/dev/null
    fail "display differs from zemlo-replay ($offset)"
}
echo "display matches zemlo-replay at window offset $offset"
