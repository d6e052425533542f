#!/bin/sh
# The latency measurement works end to end: a few keys into a real window
# through XTest give figures for both halves. Its numbers are not judged.
#   latency_tool_test.sh ZEMLO LATENCY
ZEMLO=$1 LATENCY=$2
. "$(dirname "$0")/lib.sh"

"$LATENCY" --zemlo "$ZEMLO" --keys 5 > "$WORK/figures.txt" 2>&1 || fail "zemlo-latency: $(cat "$WORK/figures.txt")"
cat "$WORK/figures.txt"
for what in "zemlo host to pixels" "zemlo key to echo"; do
    grep "^$what .*(5 samples, 0 missed)" "$WORK/figures.txt" > /dev/null || fail "no figures for $what"
done
