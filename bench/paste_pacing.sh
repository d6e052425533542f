#!/bin/sh
# Paste pacing, end to end: 100 characters in two lines (a line end after
# the first 50) pasted into the real window with the default charDelay
# (165 ms) and lineDelay (500 ms); the loopback test host stamps each key's
# arrival. Prints the mean and the
# worst pause between characters and after the line end, and their
# deviation from the settings. Run under a virtual X server:
#   xvfb-run -a sh paste_pacing.sh ZEMLO TESTHOST
# or, from the build tree: cmake --build build --target paste_pacing
ZEMLO=$1 TESTHOST=$2
. "$(dirname "$0")/../tests/gui/lib.sh"

printf 'x' > "$WORK/capture.bin"   # a classic host: NEXT arrives as 00 96
start_host "$WORK/capture.bin" 0 --keep-open --record "$WORK/sent.hex" --stamp
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\nUseAccel=1\n' "$PORT" > "$HOME/.local/share/zemlo/pacing.ppf"
start_zemlo pacing.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
line=$(head -c 50 /dev/zero | tr '\0' 'a')
printf '%s\n%s' "$line" "${line%a}" | xclip -selection clipboard
xdotool key --window "$window" ctrl+v
sleep 18
awk -v char=165 -v line=500 '
    NR > 1 {
        gap = $1 - last
        if (prev == "00 96" || prev == "0d") { lines++; lsum += gap; if (gap > lmax) lmax = gap }
        else { chars++; csum += gap; if (gap > cmax) cmax = gap }
    }
    { last = $1; prev = substr($0, index($0, " ") + 1) }
    END {
        if (chars == 0 || lines == 0) { print "paste_pacing: too few keys arrived"; exit 1 }
        printf "keys: %d\n", NR
        printf "after a character: mean %.1f ms, worst %.1f ms (charDelay %d: %+.1f %%, %+.1f %%)\n",
               csum / chars, cmax, char, 100 * (csum / chars - char) / char, 100 * (cmax - char) / char
        printf "after the line end: %.1f ms (lineDelay %d: %+.1f %%)\n", lsum / lines, line,
               100 * (lsum / lines - line) / line
    }' "$WORK/sent.hex" || fail "the host received: $(tr '\n' ' ' < "$WORK/sent.hex")"
