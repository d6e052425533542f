#!/bin/sh
# The real terminal against the loopback test host shows, pixel for pixel,
# what zemlo-replay renders from the same capture. With a zoom factor the
# window is opened from a profile with that scale, and every display dot
# must show as a square of zoom x zoom identical pixels. With a rate the
# host sends that many bytes a second, so the screen is built by many
# small repaints of what changed instead of a few large ones.
#   replay_compare_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY GENERATOR classic|ascii [ZOOM [RATE]]
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 GENERATOR=$5 PROTOCOL=$6 ZOOM=${7:-1} RATE=${8:-0}
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
if [ "$PROTOCOL" = ascii ]; then
    python3 "$GENERATOR" --ascii "$capture" || fail "generator"
else
    python3 "$GENERATOR" "$capture" || fail "generator"
fi
"$REPLAY" --bytes "$capture" --png "$WORK/reference.png" || fail "zemlo-replay"

start_host "$capture" 0 --keep-open --rate "$RATE"
if [ "$ZOOM" = 1 ]; then
    start_zemlo 127.0.0.1 "$PORT"
else
    mkdir -p "$HOME/.local/share/zemlo"
    printf 'host=127.0.0.1\nport=%s\nscale=%s\n' "$PORT" "$ZOOM" > "$HOME/.local/share/zemlo/zoomed.ppf"
    start_zemlo zoomed.ppf
    convert "$WORK/reference.png" -scale "$((ZOOM * 100))%" "$WORK/reference.png" || fail "scaling the reference"
fi
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
# Give the window time to receive, decode and paint everything.
sending=0
[ "$RATE" -gt 0 ] && sending=$(( $(wc -c < "$capture") / RATE + 1 ))
sleep $((sending + 2))
offset=$(display_offset "$window" "$WORK/reference.png") || {
    fail "display differs from zemlo-replay ($offset)"
}
assert_no_error_box
echo "display matches zemlo-replay at window offset $offset"
