# Helpers of the preferences dialog scripts: clicks at places of a window
# (the layout of the dialogs is fixed by their sizes), the colour dialog,
# the profile files.

# click WINDOW X Y: a left click at X,Y inside WINDOW; negative values count
# from the right or bottom edge.
click() {
    geometry=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    set -- "$1" "$2" "$3" $geometry
    x=$2; y=$3
    [ "$x" -lt 0 ] && x=$(( $4 + x ))
    [ "$y" -lt 0 ] && y=$(( $5 + y ))
    xdotool mousemove --window "$1" "$x" "$y" click 1
    sleep 0.3
}

# pick_colour TITLE #RRGGBB: sets the colour in the open colour dialog
# TITLE by its colour name field and chooses it.
pick_colour() {
    picker=$(wait_for_window "^$1\$" 10) || fail "no colour dialog \"$1\""
    xdotool mousemove --window "$picker" 368 155 click --repeat 3 1
    xdotool key ctrl+a
    xdotool type "$2"
    xdotool key Return
    sleep 0.3
    click "$picker" 600 276
    wait_for_no_window "^$1\$" 10 || fail "the colour dialog stayed open"
}

# has_line FILE LINE: the profile file holds exactly that line.
has_line() {
    grep -qx "$2" "$1" || fail "$1 lacks \"$2\": $(tr '\n' ' ' < "$1")"
}

PROFILES="$HOME/.local/share/zemlo"
