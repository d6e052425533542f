#!/bin/sh
# What the first window of a launch has loaded once it shows. Zemlo draws no
# OpenGL, so even as the first GTK program on a display (no visuals cached
# on the root window) it loads no GL driver to choose one (the replay
# comparisons show that the window's pixels are those of the display). Nor
# has it loaded SDL2 or libsndfile: they open with the first GSW music or
# recording (gui_gsw_sound, gui_gsw_record). Its 32 x 32 icon is there, and
# the desktop's MIME database was not read.
#   first_window_libraries_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
xprop -root -remove GDK_VISUALS
unset GDK_GL
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
grep -E 'dri/|libLLVM|libGLX_mesa' "/proc/$ZEMLO_PID/maps" && fail "the toolkit loaded a GL driver"
grep -E 'libSDL2|libsndfile' "/proc/$ZEMLO_PID/maps" && fail "the sound libraries were loaded before any sound"
grep -F 'mime.cache' "/proc/$ZEMLO_PID/maps" && fail "the MIME database was read"
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || fail "the window has no 32 x 32 icon"
exit 0
