#!/bin/sh
# Selected screen text handed to the desktop: Execute URL, Mail to... and
# Search this... with their Ctrl shortcuts (UseAccel on) reach a stand-in
# for xdg-open with exactly the expected address; a file: selection is
# refused with a message and opens nothing. Then the TUTOR colorization
# shortcuts Ctrl+0 to Ctrl+9 type their keys to the host.
#   selection_commands_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY GENERATOR_DIR
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 GENERATOR_DIR=$5
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$WORK/opened.txt"
SCRIPT
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

# Four lines of text, each starting at column 2, on rows 28, 26, 24, 22.
capture="$WORK/capture.bin"
python3 - "$GENERATOR_DIR" "$capture" <<'PY' || fail "capture"
import sys
sys.path.insert(0, sys.argv[1])
from make_demo_screen import ASCII_PLATO_MODE, ASCII_ERASE_SCREEN, ASCII_WRITE_MODE, ascii_text
lines = ["https://example.org/lesson", "jane at example dot org", "plato & tutor", "file:///etc/passwd"]
out = ASCII_PLATO_MODE + ASCII_ERASE_SCREEN + ASCII_WRITE_MODE
for i, line in enumerate(lines):
    out += ascii_text(16, (28 - 2 * i) * 16, line)
open(sys.argv[2], "wb").write(out)
PY
"$REPLAY" --bytes "$capture" --png "$WORK/reference.png" || fail "zemlo-replay"

start_host "$capture" 0 --keep-open --record "$WORK/sent.hex"
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\nUseAccel=1\nTutorColor=1\nSearchURL=https://search.example/?q=\n' "$PORT" \
    > "$HOME/.local/share/zemlo/accel.ppf"
start_zemlo accel.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 2
offset=$(display_offset "$window" "$WORK/reference.png") || fail "display not found ($offset)"
ox=${offset% *} oy=${offset#* }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# select ROW CHARACTERS [COLUMN]: drags over the cells from COLUMN (2, where
# the lines start, by default) along the row.
select_text() {
    first=$(( ${3:-2} * 8 ))
    top=$((oy + 511 - ($1 * 16 + 13))) bottom=$((oy + 511 - ($1 * 16 + 2)))
    left=$((ox + first + 1)) right=$((ox + first + $2 * 8 - 1))
    xdotool mousemove --window "$window" "$left" "$top" mousedown 1 \
        mousemove --window "$window" $((left + 20)) $((top + 5)) \
        mousemove --window "$window" "$right" "$bottom" mouseup 1
    sleep 0.3
}

# run KEY: presses a shortcut, waits for the desktop to get an address.
opened_lines() { [ -f "$WORK/opened.txt" ] && wc -l < "$WORK/opened.txt" || echo 0; }
run() {
    before=$(opened_lines)
    xdotool key --window "$window" "$1"
    tries=30
    while [ "$(opened_lines)" -eq "$before" ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
}

select_text 28 26
run ctrl+x
# From the blank cell before the address: the blank is not part of it.
select_text 26 24 1
run ctrl+m
select_text 24 13
run ctrl+g
expected="https://example.org/lesson
mailto:jane@example.org
https://search.example/?q=plato%20%26%20tutor"
[ "$(cat "$WORK/opened.txt")" = "$expected" ] || fail "opened: $(cat "$WORK/opened.txt")"

select_text 22 18
xdotool key --window "$window" ctrl+x
box=$(wait_for_window '^Execute URL$' 10) || fail "no refusal for a file: address"
xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key --window "$box" Return
[ "$(opened_lines)" -eq 3 ] || fail "a file: address was opened: $(cat "$WORK/opened.txt")"

# Colorization: every shortcut's keys, two bytes each, in order.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
already=$(wc -l < "$WORK/sent.hex")
for digit in 0 1 2 3 4 5 6 7 8 9; do
    xdotool key --window "$window" "ctrl+$digit"
    sleep 0.2
done
sleep 1
# In the ASCII protocol the keys travel as the characters they type: the
# box key as "}", the embed marks (keys 024 000 and 024 001) as "{0", "{1".
expected_keys=$(python3 - <<'PY'
embedded = ["{0c,zc.%s{1" % style for style in ("errf", "info", "keys", "text")]
color = ["color   display;zc." + style for style in ("errf", "info", "keys", "text")]
commands = ["}" * 8] + embedded + color + ["}" * 8 + embedded[2] + "}}" + embedded[3]]
print(" ".join("%02x" % ord(c) for c in "".join(commands)))
PY
)
received=$(tail -n +$((already + 1)) "$WORK/sent.hex" | tr '\n' ' ' | sed 's/ *$//')
[ "$received" = "$expected_keys" ] || fail "colorization keys: got [$received] want [$expected_keys]"
assert_no_error_box
echo "addresses opened: $(tr '\n' ' ' < "$WORK/opened.txt"); colorization keys arrived"
