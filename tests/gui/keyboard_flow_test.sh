#!/bin/sh
# Flow control under a flooding host: the host sends a megabyte of text as
# fast as the terminal takes it. The terminal's word ring fills, it sends
# XOFF, later XON (classic: keys 01607 and 01606, bytes 07 87 and 07 86;
# ASCII, once the host has enabled flow control: 13 and 11), and a key
# typed meanwhile still arrives whole.
#   keyboard_flow_test.sh ZEMLO TESTHOST EXPECTATIONS classic|ascii
ZEMLO=$1 TESTHOST=$2 EXPECTATIONS=$3 PROTOCOL=$4
. "$(dirname "$0")/lib.sh"

"$EXPECTATIONS" "$PROTOCOL" "$WORK/setup.bin" > "$WORK/expected.txt" || fail "key_expectations"
python3 - "$PROTOCOL" "$WORK/setup.bin" <<'EOF' || fail "flood capture"
import sys
protocol, path = sys.argv[1], sys.argv[2]
def frame(word):
    return bytes([(word >> 12) & 0x7F, 0x80 | ((word >> 6) & 0x3F), 0xC0 | (word & 0x3F)])
if protocol == "classic":
    text_mode = 0o100000 | (3 << 3) | (3 << 1)
    flood = frame(text_mode) + frame((1 << 18) | (1 << 12) | (2 << 6) | 3) * 350000
else:
    flood = b"abc" * 350000   # PLATO mode is text mode
with open(path, "ab") as capture:
    capture.write(flood)
EOF
if [ "$PROTOCOL" = classic ]; then xoff="07 87" xon="07 86"; else xoff="13" xon="11"; fi
next=$(grep '^Return	' "$WORK/expected.txt" | cut -f2)

start_host "$WORK/setup.bin" 0 --keep-open --record "$WORK/sent.hex"
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# wait_for_line PATTERN SECONDS: until a receive of the host matches.
wait_for_line() {
    tries=$(($2 * 10))
    while ! grep -q "$1" "$WORK/sent.hex" && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    grep -q "$1" "$WORK/sent.hex"
}
wait_for_line "$xoff" 20 || fail "no XOFF while the host floods: $(tr '\n' ' ' < "$WORK/sent.hex")"
xdotool key Return
wait_for_line "$xon" 30 || fail "no XON after the flood: $(tr '\n' ' ' < "$WORK/sent.hex")"
wait_for_line "$next" 10 || fail "NEXT typed during the flood did not arrive"
# XOFF before XON, in the order the backlog crossed its marks.
stream=$(tr '\n' ' ' < "$WORK/sent.hex")
case "$stream" in
    *"$xoff"*"$xon"*) ;;
    *) fail "XON before XOFF: $stream" ;;
esac
assert_no_error_box
echo "host received: $(tr '\n' ' ' < "$WORK/sent.hex")"
