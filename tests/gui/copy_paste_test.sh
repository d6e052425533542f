#!/bin/sh
# Copy and paste through the real clipboard. A mouse drag selects three
# rows of the text a loopback host wrote; Ctrl+C (the profile has UseAccel)
# runs "Copy text" and xclip reads the rows back, trimmed, with CR LF line
# ends. Text put on the clipboard with xclip and pasted with Ctrl+V reaches
# the host as keys, paced: charDelay between characters, lineDelay after a
# line end. "Copy Screen" from the context menu puts the whole display on
# the clipboard as a 512 x 512 image, selection or not. A key typed during
# a paste of 100 KB stops it and is not sent.
#   copy_paste_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4
. "$(dirname "$0")/lib.sh"
command -v xclip > /dev/null || fail "xclip is not installed (scripts/install-deps)"

capture="$WORK/capture.bin"
printf 'Hello, PLATO\r\nline two   x\r\n' > "$capture"
"$REPLAY" --bytes "$capture" --plain --png "$WORK/reference.png" || fail "zemlo-replay"
start_host "$capture" 0 --keep-open --record "$WORK/sent.hex" --stamp
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\nUseAccel=1\ncharDelay=60\nlineDelay=400\n' "$PORT" \
    > "$HOME/.local/share/zemlo/paste.ppf"
start_zemlo paste.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 2
offset=$(display_offset "$window" "$WORK/reference.png") || fail "display not found: $offset"
ox=${offset% *} oy=${offset#* }

# drag X1 Y1 X2 Y2: a left-button drag between two display dots.
drag() {
    xdotool mousemove --window "$window" $((ox + $1)) $((oy + 511 - $2)) mousedown 1
    xdotool mousemove --window "$window" $((ox + ($1 + $3) / 2)) $((oy + 511 - ($2 + $4) / 2))
    xdotool mousemove --window "$window" $((ox + $3)) $((oy + 511 - $4)) mouseup 1
}
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# Columns 0-4 of the top three rows (31, 30, 29): "Hello", "line " and blanks.
drag 1 510 40 470
xdotool key --window "$window" ctrl+c
sleep 0.5
xclip -o -selection clipboard > "$WORK/copied.txt" 2>/dev/null || fail "nothing on the clipboard"
printf 'Hello\r\nline\r\n\r\n' > "$WORK/expected.txt"
cmp -s "$WORK/copied.txt" "$WORK/expected.txt" || fail "copied text: $(od -An -tx1 "$WORK/copied.txt")"

# "Copy Screen", the first item of the context menu, with the selection on.
xdotool mousemove --window "$window" $((ox + 100)) $((oy + 300)) click 3
sleep 0.5
xdotool mousemove --window "$window" $((ox + 120)) $((oy + 312)) click 1
sleep 0.5
xclip -o -selection clipboard -t image/png > "$WORK/screen.png" 2>/dev/null || fail "no image on the clipboard"
[ "$("$FIND_DISPLAY" "$WORK/screen.png" "$WORK/reference.png")" = "0 0" ] ||
    fail "the copied image is not the display: $(file "$WORK/screen.png")"

# Receives so far (one line each, "ms bytes").
sent_lines() { wc -l < "$WORK/sent.hex"; }
before=$(sent_lines)
printf 'ab\ncd' | xclip -selection clipboard
xdotool key --window "$window" ctrl+v
sleep 2
tail -n +$((before + 1)) "$WORK/sent.hex" > "$WORK/paste.hex"
# ASCII protocol: a b NEXT c d are 61 62 0d 63 64, one receive each.
[ "$(cut -d' ' -f2- "$WORK/paste.hex" | tr '\n' ' ')" = "61 62 0d 63 64 " ] ||
    fail "pasted keys: $(tr '\n' ' ' < "$WORK/paste.hex")"
# Pauses: a-b, b-NEXT after charDelay; NEXT-c after lineDelay.
gaps=$(awk 'NR > 1 { printf "%d ", $1 - last } { last = $1 }' "$WORK/paste.hex")
echo "pauses between pasted keys (ms): $gaps(charDelay 60, lineDelay 400)"
set -- $gaps
[ "$1" -ge 40 ] && [ "$1" -lt 300 ] && [ "$2" -ge 40 ] && [ "$2" -lt 300 ] && [ "$3" -ge 300 ] && [ "$4" -lt 300 ] ||
    fail "pasted keys are not paced: $gaps"

# A long paste, stopped by a typed key.
before=$(sent_lines)
head -c 100000 /dev/zero | tr '\0' 'x' | xclip -selection clipboard
xdotool key --window "$window" ctrl+v
sleep 1.5
xdotool key --window "$window" q
sleep 1
stopped=$(sent_lines)
sleep 1.5
[ "$(sent_lines)" -eq "$stopped" ] || fail "the paste went on after a key was typed"
typed=$((stopped - before))
[ "$typed" -ge 5 ] && [ "$typed" -lt 100 ] || fail "$typed keys of the long paste arrived"
tail -n +$((before + 1)) "$WORK/sent.hex" | grep -qv ' 78$' && fail "the typed key was sent"
assert_no_error_box
echo "copy and paste work; the long paste stopped after $typed keys"
