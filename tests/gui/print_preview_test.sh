#!/bin/sh
# File > "Print Preview", three times over: each preview opens at a size
# that shows the page (not a strip of blank buttons), and the terminal
# stays usable while one is open.
#   print_preview_test.sh ZEMLO REPLAY FIND_DISPLAY HELP_IMAGE
ZEMLO=$1 REPLAY=$2 FIND_DISPLAY=$3 IMAGE=$4
. "$(dirname "$0")/lib.sh"

"$REPLAY" --boot "$IMAGE" --topic 1 --png "$WORK/topic.png" || fail "zemlo-replay keyboard topic"

start_window_manager
start_local_window "$IMAGE"
window=$LOCAL_WINDOW

# The File menu, then "Print Preview" below "Page Setup...", with the mouse.
open_preview() {
    xdotool mousemove --window "$window" 15 10 click 1
    sleep 0.5
    xdotool mousemove --window "$window" 60 163 click 1
    wait_for_window '^Zemlo Print Preview$' 10 || fail "no print preview ($1)"
}

close_preview() {
    wmctrl -c "Zemlo Print Preview"
    tries=30
    while [ "$(window_count '^Zemlo Print Preview$')" -ne 0 ] && [ "$tries" -gt 0 ]; do
        sleep 0.1; tries=$((tries - 1))
    done
    sleep 1
}

for round in 1 2 3; do
    preview=$(open_preview "$round")
    sleep 1
    set -- $(frame_geometry "$preview")
    [ "$3" -ge 500 ] && [ "$4" -ge 500 ] || fail "preview $round opened at $3 x $4"
    # A key typed into the terminal meanwhile (the preview stays above it).
    [ "$round" -eq 1 ] && xdotool windowactivate --sync "$window" key a
    close_preview
done
sleep 0.5
compare_with_replay "$window" "$WORK/topic.png" "the page of the key typed while the preview was open"
# GTK's own complaint when it has to squeeze the preview's controls.
! grep -q "Negative content" "$WORK/zemlo.out" || fail "the preview was squeezed: $(grep -m 1 'Negative content' "$WORK/zemlo.out")"
assert_no_error_box
echo "three previews opened at a size that shows the page"
