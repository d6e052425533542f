#!/bin/sh
# A hostile host cannot stop the window from showing what it sends next:
# after a few seconds' worth of one of the responsiveness test's streams
# (hostile_streams.py --short) the host puts the text state back, erases
# the screen and writes a line, and the window comes to show exactly the
# display zemlo-replay renders for that line alone. The time it took is
# printed: a few seconds, but the random stream's routines may each run
# their whole budget (some 2.5 s of processor time), so the limit is
# generous.
#   hostile_liveness_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY random|paint|windows|mode5|text
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 STREAM=$5
. "$(dirname "$0")/lib.sh"
streams="$(dirname "$0")/hostile_streams.py"
limit=100

python3 "$streams" "$STREAM" "$WORK/stream.bin" --short --then-line || fail "stream generator"
python3 "$streams" "$STREAM" "$WORK/line.bin" --line-only || fail "stream generator"
"$REPLAY" --bytes "$WORK/line.bin" --png "$WORK/reference.png" > "$WORK/replay.out" 2>&1 ||
    fail "zemlo-replay: $(cat "$WORK/replay.out")"

start_host "$WORK/stream.bin" 0 --keep-open
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
start=$(date +%s)
until display_offset "$window" "$WORK/reference.png" > "$WORK/offset"; do
    kill -0 "$ZEMLO_PID" 2>/dev/null || fail "the terminal is gone"
    [ $(($(date +%s) - start)) -lt "$limit" ] ||
        fail "the line sent after the $STREAM stream is not shown within $limit s: $(cat "$WORK/offset")" \
            "(window of process $(xdotool getwindowpid "$window" 2>/dev/null), the terminal is $ZEMLO_PID;" \
            "its last output: $(tail -c 300 "$WORK/zemlo.out" | tr '\n' ' '))"
    sleep 0.5
done
echo "$STREAM: the line is shown $(($(date +%s) - start)) s after the window appeared"
