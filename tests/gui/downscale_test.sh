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
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
xdotool windowsize "$window" 313 313
sleep 2
import -depth 8 -window "$window" "$WORK/shot.ppm" || fail "no screenshot"
# Lit rows of the column through the middle of the lines, counted as runs.
runs=$(python3 - "$WORK/shot.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maxval
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
runs, was = 0, False
for y in range(height):
    offset = (y * width + 150) * 3
    lit = max(pixels[offset:offset + 3]) > 40
    runs += lit and not was
    was = lit
print(runs)
PY
)
echo "visible lines: $runs of 10"
[ "$runs" -eq 10 ] || fail "one-dot lines lost at 0.6 scale: $runs of 10 visible"
