#!/bin/sh
# Zemlo draws no OpenGL, so even as the first GTK program on a display (no
# visuals cached on the root window) it loads no GL driver to choose one,
# (the replay comparisons show that the window's pixels are those of the
# display).
#   toolkit_gl_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
xprop -root -remove GDK_VISUALS
unset GDK_GL
start_zemlo 127.0.0.1 "$PORT"
wait_for_window '^Zemlo$' 15 > /dev/null || fail "no terminal window"
grep -E 'dri/|libLLVM|libGLX_mesa' "/proc/$ZEMLO_PID/maps" && fail "the toolkit loaded a GL driver"
exit 0
