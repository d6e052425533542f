#!/bin/sh
# File > "Reset MicroTutor" chosen with the mouse: the open menu covers part
# of the display, and its expose arrives while MicroTutor draws the index
# again. The whole index shows afterwards, and so does the whole of the
# page a key brings next (its frame is drawn where the index had one).
#   reset_repaint_test.sh ZEMLO REPLAY FIND_DISPLAY HELP_IMAGE
ZEMLO=$1 REPLAY=$2 FIND_DISPLAY=$3 IMAGE=$4
. "$(dirname "$0")/lib.sh"

"$REPLAY" --boot "$IMAGE" --png "$WORK/index.png" || fail "zemlo-replay index"
"$REPLAY" --boot "$IMAGE" --topic 1 --png "$WORK/topic.png" || fail "zemlo-replay keyboard topic"

start_window_manager
start_local_window "$IMAGE"
window=$LOCAL_WINDOW
compare_with_replay "$window" "$WORK/index.png" "the booted floppy"

# The File menu, then its second item.
xdotool mousemove --window "$window" 15 10 click 1
sleep 0.7
xdotool mousemove --window "$window" 40 60 click 1
sleep 1.5
compare_with_replay "$window" "$WORK/index.png" "the index after Reset MicroTutor"

xdotool key a
sleep 1
compare_with_replay "$window" "$WORK/topic.png" "the keyboard topic (key a) after Reset MicroTutor"
assert_no_error_box
echo "Reset MicroTutor from the menu repaints the whole display"
