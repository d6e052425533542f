#!/bin/sh
# Window geometry under a real window manager on a 1280 x 1024 screen:
# - zoom 2 does not fit: the window opens at zoom 1 and the status bar
#   says so;
# - at a fixed zoom a resize and a maximize snap back to the zoomed size;
# - three full-screen cycles give back exactly the windowed geometry of a
#   stretched window;
# - two windows of one profile open cascaded, not on top of each other,
#   the second in front.
#   window_geometry_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

start_window_manager
capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
printf 'host=127.0.0.1\nport=%s\nUseAccel=1\nscale=2\n' "$PORT" > "$profiles/zoom.ppf"
start_zemlo zoom.ppf zoom.ppf
tries=100
while [ "$(window_count "$TERMINAL_TITLE")" -lt 2 ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
[ "$(window_count "$TERMINAL_TITLE")" -eq 2 ] || fail "expected two windows, found $(window_count "$TERMINAL_TITLE")"
sleep 1
set -- $(xdotool search --onlyvisible --name "$TERMINAL_TITLE")
first=$1 second=$2
g1=$(frame_geometry "$first") g2=$(frame_geometry "$second")
echo "windows at: $g1 / $g2"
set -- $g1; x1=$1 y1=$2 w1=$3 h1=$4
set -- $g2; x2=$1 y2=$2
[ "$x1" != "$x2" ] && [ "$y1" != "$y2" ] || fail "the two windows are stacked on each other: $g1 / $g2"
[ $(( x2 - x1 )) -eq $(( y2 - y1 )) ] || fail "the second window is not cascaded from the first: $g1 / $g2"
# The window opened second (the one cascaded down and right) is in front.
newer=$second
[ "$x2" -gt "$x1" ] || newer=$first
[ "$(xdotool getactivewindow)" = "$newer" ] || fail "the second window opened behind the first"
[ "$w1" -eq 522 ] || fail "zoom 2 does not fit 1280 x 1024, yet the window is $w1 wide"
[ "$h1" -lt 1024 ] || fail "the window is taller than the screen"
window=$first

# A resize, then a maximize: both snap back.
xdotool windowsize "$window" 800 700
wait_for_geometry "$window" "- - $w1 $h1" > /dev/null || fail "no snap back after a resize: $(frame_geometry "$window")"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
wait_for_geometry "$window" "- - $w1 $h1" > /dev/null || fail "no snap back after maximize: $(frame_geometry "$window")"

# Full screen (Ctrl+U with UseAccel) and back, three times, in a stretched
# window (a fixed zoom would snap back and hide a wrong size).
kill "$ZEMLO_PID"
start_host "$capture" 0 --keep-open
printf 'host=127.0.0.1\nport=%s\nUseAccel=1\nscale=-1\nrestorex=200\nrestorey=150\n' "$PORT" > "$profiles/stretch.ppf"
start_zemlo stretch.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no stretched window"
sleep 1
xdotool windowsize "$window" 700 640
sleep 1
before=$(frame_geometry "$window")
echo "stretched window at: $before"
for cycle in 1 2 3; do
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key ctrl+u
    wait_for_geometry "$window" "- - 1280 1024" > /dev/null || fail "cycle $cycle: no full screen: $(frame_geometry "$window")"
    xdotool key ctrl+u
    after=$(wait_for_geometry "$window" "$before") || fail "cycle $cycle: left full screen at $after, was $before"
done
assert_no_error_box
echo "zoom fitted, snap back, full-screen restore and cascading as expected"
