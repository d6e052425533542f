#!/bin/sh
# A host whose stream costs more to decode than to send cannot freeze the
# window: while the loopback host floods, Ctrl+] (tracing on) is answered
# and the trace file appears. Streams (hostile_streams.py): random bytes
# after one classic frame, full-screen paint fills, saving and restoring
# the whole screen, and data words of mode 5 (a processor run each) three
# times a second; and a plain flood of text, a full screen a millisecond.
# The answer time is printed; the limit only tells a live window from a
# frozen one. While the trace runs for a second, its display timing lines
# count the repaints: at most one per 60 Hz frame, and the text flood is
# shown as it comes, not only at its end.
#   hostile_stream_test.sh ZEMLO TESTHOST random|paint|windows|mode5|text
ZEMLO=$1 TESTHOST=$2 STREAM=$3
. "$(dirname "$0")/lib.sh"

python3 "$(dirname "$0")/hostile_streams.py" "$STREAM" "$WORK/stream.bin" || fail "stream generator"
rate=""
[ "$STREAM" = mode5 ] && rate="--rate 9"
# Text at a full screen a millisecond.
[ "$STREAM" = text ] && rate="--rate 2000000"

start_host "$WORK/stream.bin" 0 --keep-open $rate
cd "$WORK" || fail "no work directory"
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 2
trace="$WORK/zemlo$ZEMLO_PID.trc"
[ ! -e "$trace" ] || fail "a trace file before tracing was switched on"
start=$(date +%s%N)
xdotool key --window "$window" ctrl+bracketright
tries=300
while [ ! -e "$trace" ] && [ "$tries" -gt 0 ]; do
    sleep 0.01
    tries=$((tries - 1))
done
[ -e "$trace" ] || fail "no answer to Ctrl+] within 3 s while the host floods ($STREAM)"
answered=$(( ($(date +%s%N) - start) / 1000000 ))
kill -0 "$ZEMLO_PID" 2>/dev/null || fail "the terminal is gone"
echo "$STREAM: Ctrl+] answered after $answered ms"

sleep 1
xdotool key --window "$window" ctrl+bracketright
tries=300
while ! grep -q "Trace off" "$trace" && [ "$tries" -gt 0 ]; do
    sleep 0.01
    tries=$((tries - 1))
done
grep -q "Trace off" "$trace" || fail "no answer to the second Ctrl+] ($STREAM)"
# Repaints per second of tracing, from the first to the last trace line.
paints=$(grep -c "display timing:" "$trace")
span=$(sed -n '1p;$p' "$trace" | awk -F'[:.]' '{ t = ($1 * 3600 + $2 * 60 + $3) * 1000 + $4; if (NR == 1) first = t; else print t - first }')
echo "$STREAM: $paints repaints in $span ms of tracing"
[ "$span" -gt 0 ] || fail "no time passed while tracing"
[ $((paints * 1000 / span)) -le 65 ] || fail "$paints repaints in $span ms: more than one per frame"
if [ "$STREAM" = text ]; then
    [ "$paints" -ge 5 ] || fail "the text flood was not shown while it came ($paints repaints in $span ms)"
fi
