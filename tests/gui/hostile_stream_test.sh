#!/bin/sh
# A host whose stream costs more to decode than to send cannot freeze the
# window: while the loopback host floods, Ctrl+] (tracing on) is answered
# and the trace file appears. Streams: random bytes after one classic
# frame, full-screen paint fills, saving and restoring the whole screen,
# and data words of mode 5 (a processor run each) three times a second;
# and a plain flood of text, a full screen a millisecond.
# The answer time is printed; the limit only tells a live window from a
# frozen one. While the trace runs for a second, its display timing lines
# count the repaints: at most one per 60 Hz frame, and the text flood is
# shown as it comes, not only at its end.
#   hostile_stream_test.sh ZEMLO TESTHOST random|paint|windows|mode5|text
ZEMLO=$1 TESTHOST=$2 STREAM=$3
. "$(dirname "$0")/lib.sh"

python3 - "$STREAM" "$WORK/stream.bin" <<'PY' || fail "stream generator"
import random, sys
stream, path = sys.argv[1], sys.argv[2]
def frame(word):
    return bytes([(word >> 12) & 0x7F, 0x80 | ((word >> 6) & 0x3F), 0xC0 | (word & 0x3F)])
def six(value, count):
    return bytes(0x40 | ((value >> (6 * i)) & 0x3F) for i in range(count))
def esc(c):
    return b"\x1b" + c.encode()
def coordinate(x, y):
    return bytes([0x20 | (y >> 5), 0x60 | (y & 31), 0x20 | (x >> 5), 0x40 | (x & 31)])
plato = esc("\x02")
if stream == "random":
    rng = random.Random(18)
    data = frame(0o100036) + bytes(rng.getrandbits(8) for _ in range(4 << 20))
elif stream == "paint":
    # A screen erased in a colour that is not the background: every fill
    # covers it all.
    setup = esc("b") + six(0x111111, 4) + esc("\x0c") + esc("b") + six(0, 4)
    fill = b"".join(esc("a") + six(color, 4) + esc("2") + coordinate(256, 256) + esc("c") + six(0, 2)
                    for color in (0x102030, 0x405060))
    data = plato + setup + fill * 20000
elif stream == "windows":
    def window(function):
        return (esc("Q") + six(0x1F00, 3) + b"".join(esc("R") + six(v, 3) for v in (function, 3, 0, 511, 511, 0))
                + esc("Q") + six(0x1D00, 3) + esc("R") + six(1012, 3))
    data = plato + (window(0) + window(1)) * 50000
elif stream == "text":
    # Whole screens of text in rewrite mode, "abc" and "xyz" in turn.
    def screen(codes):
        return b"".join(frame(0o200000) + frame(0o201000 | (16 * line))
                        + frame((1 << 18) | (codes[0] << 12) | (codes[1] << 6) | codes[2]) * 22
                        for line in range(32))
    data = frame(0o100032) + (screen((1, 2, 3)) + screen((0o30, 0o31, 0o32))) * 1800
else:
    data = frame(0o100036 | (5 << 3)) + frame((1 << 18) | 0x10000) * 1000
open(path, "wb").write(data)
PY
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
