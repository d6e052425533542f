#!/bin/sh
# A profile whose zoom is next to nothing (scale=0.0000001 stopped the
# program at a toolkit assertion): the window opens at the smallest zoom,
# half size, the load says which zoom it used, and the program goes on.
# The window manager is needed: without one no size hints are set.
#   tiny_zoom_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

start_window_manager
serve_demo_screen
printf 'host=127.0.0.1\nport=%s\nscale=0.0000001\n' "$PORT" > "$PROFILES/tiny.ppf"
start_zemlo tiny.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no window: $(cat "$WORK/zemlo.out")"
sleep 1
kill -0 "$ZEMLO_PID" 2>/dev/null || fail "the program ended: $(grep -v Gtk-CRITICAL "$WORK/zemlo.out" | sort | uniq -c)"
set -- $(frame_geometry "$window")
[ "$3" -eq 261 ] || fail "the window is $3 wide, not 261 (zoom one half)"
grep -q 'scale=0.0000001 is no value the program offers, 0.500000 used' "$WORK/zemlo.out" ||
    fail "no line about the zoom used: $(cat "$WORK/zemlo.out")"
grep -q 'toolkit assertion' "$WORK/zemlo.out" && fail "a toolkit assertion failed: $(cat "$WORK/zemlo.out")"
echo "a tiny zoom opens at half size"
