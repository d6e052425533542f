#!/bin/sh
# A connected window whose host has gone quiet uses less than 1% of one core,
# measured as process CPU time over 10 seconds.
#   idle_cpu_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
start_zemlo 127.0.0.1 "$PORT"
wait_for_window "$TERMINAL_TITLE" 15 > /dev/null || fail "no terminal window"
sleep 3
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks "$ZEMLO_PID")
sleep 10
after=$(cpu_ticks "$ZEMLO_PID")
used=$((after - before))
limit=$((ticks_per_second * 10 / 100))
echo "idle CPU: $used ticks in 10 s ($ticks_per_second ticks per second; limit $limit)"
[ "$used" -lt "$limit" ] || fail "idle window used $used ticks, limit $limit"
