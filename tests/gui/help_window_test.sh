#!/bin/sh
# A floppy image on the command line boots a local window, the Help menu's
# "Zemlo keyboard" opens the help window on the keyboard topic, and NEXT
# pages on; each shows, pixel for pixel, what zemlo-replay --boot renders.
#   help_window_test.sh ZEMLO REPLAY FIND_DISPLAY HELP_IMAGE
ZEMLO=$1 REPLAY=$2 FIND_DISPLAY=$3 IMAGE=$4
. "$(dirname "$0")/lib.sh"

cp "$IMAGE" "$WORK/disk.mte"
"$REPLAY" --boot "$WORK/disk.mte" --png "$WORK/index.png" || fail "zemlo-replay index"
"$REPLAY" --boot "$IMAGE" --topic 1 --png "$WORK/keyboard.png" || fail "zemlo-replay keyboard"
"$REPLAY" --boot "$IMAGE" --topic 1 --key 0x16 --png "$WORK/keyboard2.png" || fail "zemlo-replay keyboard page 2"

start_zemlo "$WORK/disk.mte"
local_window=$(wait_for_window '^Zemlo local$' 15) || fail "no local window"
sleep 1
compare_with_replay "$local_window" "$WORK/index.png" "the booted floppy"

# Help > Zemlo keyboard: open the first menu, wrap round to the last one.
xdotool mousemove --window "$local_window" 15 10 click 1
sleep 0.5
xdotool key Left
sleep 0.3
xdotool key Down Down Return
help_window=$(wait_for_window '^Zemlo help$' 15) || fail "no help window"
sleep 1
compare_with_replay "$help_window" "$WORK/keyboard.png" "the keyboard topic"
# The help window is laid out as a terminal window is, status bar included.
[ "$(frame_geometry "$help_window" | cut -d' ' -f3-)" = "$(frame_geometry "$local_window" | cut -d' ' -f3-)" ] ||
    fail "help window $(frame_geometry "$help_window"), terminal window $(frame_geometry "$local_window")"

xdotool windowfocus --sync "$help_window" 2>/dev/null || xdotool windowfocus "$help_window"
xdotool key --window "$help_window" Return
sleep 1
compare_with_replay "$help_window" "$WORK/keyboard2.png" "the keyboard topic's second page"
assert_no_error_box
echo "local boot and help window match zemlo-replay --boot"
