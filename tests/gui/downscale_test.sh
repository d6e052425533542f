#!/bin/sh
# A stretched window smaller than the display (0.6 device pixels per dot):
# ten one-dot lines, 7 dots apart, must all stay visible. Dropping every
# other row, as plain scaling does, loses some of them.
#   downscale_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/lines.bin"
python3 - "$GENERATOR" "$capture" <<'PY' || fail "generator"
import importlib.util, sys
spec = importlib.util.spec_from_file_location("demo", sys.argv[1])
demo = importlib.util.module_from_spec(spec)
spec.loader.exec_module(demo)
words = [demo.load_mode(demo.MODE_LINE, erase=True)]
for i in range(10):
    y = 200 + 7 * i
    words += demo.at(100, y) + [demo.load_mode(demo.MODE_LINE), demo.point(400, y)]
with open(sys.argv[2], "wb") as out:
    for word in words:
        out.write(demo.frame(word))
PY
start_host "$capture" 0 --keep-open
profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
printf 'host=127.0.0.1\nport=%s\nscale=-1\nmenubar=0\nstatusbar=0\n' "$PORT" > "$profiles/small.ppf"
start_zemlo small.ppf
window=$(wait_for_window '^Zemlo$' 15) || fail "no terminal window"
xdotool windowsize "$window" 313 313
sleep 2
import -window "$window" "$WORK/shot.png" || fail "no screenshot"
# Lit rows of the column through the middle of the lines, as runs.
runs=$(convert "$WORK/shot.png" -crop 1x313+150+0 -colorspace gray -depth 8 txt:- |
    sed -n 's/.*gray(\([0-9]*\).*/\1/p' |
    awk '{ lit = ($1 > 40); if (lit && !was) runs++; was = lit } END { print runs + 0 }')
echo "visible lines: $runs of 10"
[ "$runs" -eq 10 ] || fail "one-dot lines lost at 0.6 scale: $runs of 10 visible"
