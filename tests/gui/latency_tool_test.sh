#!/bin/sh
# The latency measurement works end to end: a few keys into a real window
# through XTest give figures for both halves, also under a window manager
# (whose frames come and go while the tool searches for a window), and no
# window the tool started is left once it has ended. Its numbers are not
# judged.
#   latency_tool_test.sh ZEMLO LATENCY
ZEMLO=$1 LATENCY=$2
. "$(dirname "$0")/lib.sh"

# measure WHEN [--xterm xterm]
measure() {
    when=$1
    shift
    "$LATENCY" --zemlo "$ZEMLO" --keys 5 "$@" > "$WORK/figures.txt" 2>&1 ||
        fail "zemlo-latency$when: $(cat "$WORK/figures.txt")"
    cat "$WORK/figures.txt"
    for what in "zemlo host to pixels" "zemlo key to echo"; do
        grep "^$what .*(5 samples, 0 missed)" "$WORK/figures.txt" > /dev/null || fail "no figures for $what$when"
    done
    [ "$(window_count '^Zemlo$')" -eq 0 ] || fail "the Zemlo window outlived the tool$when"
    [ "$(window_count '^cat$')" -eq 0 ] || fail "the xterm window outlived the tool$when"
}

measure ""
start_window_manager
# xterm's window, reparented into a frame, is looked for while it maps.
measure " under a window manager" $(command -v xterm > /dev/null && echo --xterm xterm)
