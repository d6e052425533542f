#!/bin/sh
# Every test key, pressed in a real terminal window, reaches the loopback
# test host as the keyboard tables say. key_expectations works the bytes out
# with the terminal engine and writes the host output that prepares the
# terminal (ASCII: PLATO mode, flow control and features report; touch
# input on); this script presses each key with xdotool and compares what the
# host recorded. Finally a click on the display must arrive as a touch.
#   keyboard_table_test.sh ZEMLO TESTHOST EXPECTATIONS classic|ascii [SETTING=0|1 ...]
ZEMLO=$1 TESTHOST=$2 EXPECTATIONS=$3 PROTOCOL=$4
shift 4
. "$(dirname "$0")/lib.sh"

"$EXPECTATIONS" "$PROTOCOL" "$WORK/setup.bin" "$@" > "$WORK/expected.txt" || fail "key_expectations"
start_host "$WORK/setup.bin" 0 --keep-open --record "$WORK/sent.hex"
profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
{
    printf 'host=127.0.0.1\nport=%s\n' "$PORT"
    for setting in "$@"; do echo "$setting"; done
} > "$profiles/keys.ppf"
start_zemlo keys.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The bytes the host received, one per line.
received_bytes() {
    tr -s ' \n' '\n\n' < "$WORK/sent.hex" | grep .
}
received_count() {
    received_bytes | wc -l
}
# take_bytes COUNT: waits (up to 3 s) until COUNT more bytes than the
# last take have arrived; sets GOT to everything that arrived since then.
taken=0
take_bytes() {
    tries=150
    while [ "$(received_count)" -lt $((taken + $1)) ] && [ "$tries" -gt 0 ]; do
        sleep 0.02
        tries=$((tries - 1))
    done
    all=$(received_count)
    GOT=$(received_bytes | sed -n "$((taken + 1)),${all}p" | tr '\n' ' ' | sed 's/ $//')
    taken=$all
}
byte_count() {
    echo "$1" | wc -w
}

failures=0
silent=0
report() {
    echo "terminal output:" >&2; tail -20 "$WORK/zemlo.out" >&2
    echo "host errors:" >&2; tail -5 "$WORK/host.err" >&2
    echo "last bytes received: $(received_bytes | tail -16 | tr '\n' ' ')" >&2
    kill -0 "$ZEMLO_PID" 2>/dev/null || echo "the terminal has exited" >&2
}
check() {
    label=$1 expected=$2
    take_bytes "$(byte_count "$expected")"
    if [ "$GOT" != "$expected" ]; then
        echo "MISMATCH $label: expected [$expected] got [$GOT]" >&2
        failures=$((failures + 1))
    fi
    # Keys that stop arriving altogether: the window has gone deaf.
    if [ -n "$expected" ] && [ -z "$GOT" ]; then silent=$((silent + 1)); else silent=0; fi
    [ "$silent" -lt 3 ] || { report; fail "no more keys arrive after $label"; }
}

tab=$(printf '\t')
cases=0
while IFS="$tab" read -r keys expected; do
    if [ "$keys" = setup ]; then
        check "replies to the host's setup" "$expected"
        continue
    fi
    # shellcheck disable=SC2086
    xdotool key --delay 10 $keys
    check "$keys" "$expected"
    cases=$((cases + 1))
done < "$WORK/expected.txt"
sleep 0.5
check "after the last key" ""

# A click in the middle of a 32 x 32 touch cell, so that the few dots of
# menu bar and margin the window puts around the display do not matter.
touch_x=272 touch_y=240
xdotool mousemove --window "$window" $((touch_x + 5)) $((511 - touch_y + 30)) click 1
if [ "$PROTOCOL" = ascii ]; then take_bytes 9; else take_bytes 2; fi
if [ "$PROTOCOL" = ascii ]; then
    # The touch report carries the dot the terminal saw; the key must
    # agree with it.
    set -- $GOT
    [ $# -ge 6 ] || fail "no touch report: [$GOT]"
    touch_x=$(( (0x$3 & 0x1F) | ((0x$4 & 0x0F) << 5) ))
    touch_y=$(( (0x$5 & 0x1F) | ((0x$6 & 0x0F) << 5) ))
    [ $(( (touch_x - 272) / 16 )) -eq 0 ] && [ $(( (touch_y - 240) / 16 )) -eq 0 ] ||
        fail "touch at ($touch_x, $touch_y), far from the click"
fi
expected=$("$EXPECTATIONS" "$PROTOCOL" --touch "$touch_x" "$touch_y")
[ "$GOT" = "$expected" ] || fail "touch: expected [$expected] got [$GOT]"
assert_no_error_box
[ "$failures" -eq 0 ] || report
[ "$failures" -eq 0 ] || fail "$failures of $cases keys sent other bytes than the tables say"
echo "$cases keys and a touch reached the host as the tables say"
