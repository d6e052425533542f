#!/bin/sh
# Time from a click on the connection dialog's Edit button until the
# profile editor is mapped on the screen (polled without pause, so the
# figure includes a few milliseconds of xdotool), over several openings (each
# closed again with Cancel), under a virtual X server. Prints each time and
# the median in milliseconds; the goal is under 150 ms.
#   xvfb-run -a -s "-screen 0 1600x1400x24" sh bench/pref_dialog_open.sh build/src/app/zemlo [RUNS]
ZEMLO=$1 RUNS=${2:-10}
. "$(dirname "$0")/../tests/gui/lib.sh"
. "$(dirname "$0")/../tests/gui/pref_lib.sh"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

start_zemlo
dialog=$(wait_for_window 'Open a new terminal window' 10) || fail "no connection dialog"
height=$(xdotool getwindowgeometry "$dialog" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
times=""
run=0
while [ "$run" -lt "$RUNS" ]; do
    xdotool mousemove --window "$dialog" 40 $((height - 28))
    start=$(now_ms)
    xdotool click 1
    editor=""
    while [ -z "$editor" ]; do
        editor=$(xdotool search --onlyvisible --name '^Profile editor' 2>/dev/null | head -1)
    done
    times="$times $(( $(now_ms) - start ))"
    click "$editor" -153 -28
    sleep 0.3
    run=$((run + 1))
done
echo "profile editor opened in (ms):$times"
echo "$times" | tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print "median:", v[int((NR + 1) / 2)], "ms" }'
