#!/bin/sh
# File > "Save Screen", the name typed and Return pressed in the name field,
# with the PNG filter selected: a name ending in one of the five formats'
# extensions is written in that format under that name; any other name
# gets ".png".
#   save_screen_test.sh ZEMLO HELP_IMAGE
ZEMLO=$1 IMAGE=$2
. "$(dirname "$0")/lib.sh"

start_window_manager
start_local_window "$IMAGE"
window=$LOCAL_WINDOW

# save_as NAME: Save Screen (third in the File menu), NAME typed, Return.
# On a loaded machine the dialog can take keys before its name field has
# the focus, and the typed name goes astray: then the dialog is closed and
# opened again, up to three times; a Return that never saves still fails.
save_as() {
    for attempt in 1 2 3; do
        xdotool windowactivate --sync "$window"
        xdotool mousemove --window "$window" 15 10 click 1
        sleep 0.5
        xdotool mousemove --window "$window" 60 85 click 1
        dialog=$(wait_for_window '^Save screen to$' 10) || fail "no save dialog for $1"
        xdotool windowactivate --sync "$dialog" 2>/dev/null
        sleep 0.5
        xdotool type "$1"
        xdotool key Return
        if wait_for_no_window '^Save screen to$' 10; then
            sleep 0.5
            return
        fi
        echo "attempt $attempt: the dialog is still open after Return"
        xdotool windowactivate --sync "$dialog" 2>/dev/null
        xdotool key Escape
        wait_for_no_window '^Save screen to$' 10 || fail "the save dialog does not close"
    done
    fail "Return did not save $1"
}

# format_of FILE: the format ImageMagick reads in it.
format_of() {
    identify -format '%m' "$1" 2>/dev/null
}

save_as "$WORK/save3.tif"
[ "$(format_of "$WORK/save3.tif")" = TIFF ] || fail "save3.tif is not a TIFF image: $(ls "$WORK")"
[ ! -e "$WORK/save3.tif.png" ] || fail "save3.tif got .png appended"
save_as "$WORK/shot.BMP"
format_of "$WORK/shot.BMP" | grep -q '^BMP' || fail "shot.BMP is not a Windows bitmap: $(ls "$WORK")"
save_as "$WORK/plain"
[ "$(format_of "$WORK/plain.png")" = PNG ] || fail "plain was not saved as plain.png: $(ls "$WORK")"
assert_no_error_box
echo "Save Screen keeps a typed image extension and adds the filter's to other names"
