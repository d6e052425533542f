#!/bin/sh
# `make demo`'s script, run as a user runs it: the window opens connected
# to the demo host, and closing it through the window manager is a clean
# exit: status 0, the host gone, no temporary directory left behind.
#   demo_test.sh RUN_DEMO BUILD_DIR
RUN_DEMO=$1 BUILD=$2
. "$(dirname "$0")/lib.sh"

start_window_manager
mkdir -p "$WORK/tmp"
TMPDIR="$WORK/tmp" sh "$RUN_DEMO" "$BUILD" > "$WORK/demo.out" 2>&1 &
demo=$!
PIDS="$PIDS $demo"
window=$(wait_for_window '^Zemlo$' 15) || fail "no demo window: $(cat "$WORK/demo.out")"
port=$(sed -n 's/^demo host on 127.0.0.1 port \([0-9]*\)$/\1/p' "$WORK/demo.out")
[ -n "$port" ] || fail "the demo named no host: $(cat "$WORK/demo.out")"
sleep 1
wmctrl -i -c "$window" || fail "wmctrl could not close the window"
status=0
wait "$demo" || status=$?
[ "$status" -eq 0 ] || fail "closing the demo window: exit status $status: $(cat "$WORK/demo.out")"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the demo left behind: $(ls -A "$WORK/tmp")"
! pgrep -f "$WORK/tmp" > /dev/null || fail "the demo host still runs"
echo "demo on port $port closed cleanly"
