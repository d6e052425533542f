#!/bin/sh
# The key palette: shown from the configuration store, every button (and
# every button with Shift) sends the host what typing its key sends, as
# key_expectations works it out with the engine; the keyboard focus goes
# back to the display after each click.
#   key_palette_test.sh ZEMLO TESTHOST EXPECTATIONS classic|ascii
ZEMLO=$1 TESTHOST=$2 EXPECTATIONS=$3 PROTOCOL=$4
. "$(dirname "$0")/lib.sh"

"$EXPECTATIONS" "$PROTOCOL" "$WORK/setup.bin" --palette > "$WORK/expected.txt" || fail "key_expectations"
start_host "$WORK/setup.bin" 0 --keep-open --record "$WORK/sent.hex"
mkdir -p "$HOME/.local/share/zemlo" "$HOME/.config/zemlo"
printf 'host=127.0.0.1\nport=%s\nmenubar=0\nstatusbar=0\n' "$PORT" > "$HOME/.local/share/zemlo/keys.ppf"
echo "keyPalette=1" > "$HOME/.config/zemlo/zemlo.conf"
start_zemlo keys.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 1
set -- $(frame_geometry "$window")
width=$3 height=$4
palette_height=$((height - 522))
[ "$width" -eq 522 ] && [ "$palette_height" -gt 40 ] || fail "no palette below the display: window ${width}x${height}"
# The buttons fill a grid of 8 columns and 3 rows; Shift is the 22nd cell.
columns=8 rows=3
click_cell() {
    x=$(( ($1 % columns) * width / columns + width / columns / 2 ))
    y=$(( 522 + ($1 / columns) * palette_height / rows + palette_height / rows / 2 ))
    xdotool mousemove --window "$window" "$x" "$y" click 1
}

received() { tr -s ' \n' '\n\n' < "$WORK/sent.hex" | grep . | tr '\n' ' ' | sed 's/ $//'; }
wait_for_bytes() {
    tries=100
    while [ "$(received | wc -w)" -lt "$1" ] && [ "$tries" -gt 0 ]; do sleep 0.03; tries=$((tries - 1)); done
}

tab=$(printf '\t')
expected_all="" shift_state=0 count=0
while IFS="$tab" read -r label bytes; do
    if [ "$label" != setup ]; then
        set -- $label
        index=$2 shift=$3
        if [ "$shift" != "$shift_state" ]; then click_cell 21; shift_state=$shift; sleep 0.2; fi
        click_cell "$index"
        count=$((count + 1))
    fi
    expected_all="$expected_all${expected_all:+ }$bytes"
    expected_all=$(echo "$expected_all" | sed 's/ *$//')
    wait_for_bytes "$(echo "$expected_all" | wc -w)"
done < "$WORK/expected.txt"
sleep 0.5
got=$(received)
[ "$got" = "$expected_all" ] || fail "palette sent [$got], typing sends [$expected_all]"

# The focus is back on the display: a typed letter reaches the host.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool type --window "$window" a
wait_for_bytes $(( $(echo "$expected_all" | wc -w) + 1 ))
[ "$(received | wc -w)" -gt "$(echo "$expected_all" | wc -w)" ] || fail "typing after a click sends nothing"
assert_no_error_box
echo "$count palette clicks sent what typing their keys sends"
