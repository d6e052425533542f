#!/bin/sh
# The start-up measurement works end to end: every case gives a launch time
# and a memory figure. Its numbers are not judged.
#   startup_tool_test.sh ZEMLO STARTUP
ZEMLO=$1 STARTUP=$2
. "$(dirname "$0")/lib.sh"

"$STARTUP" --zemlo "$ZEMLO" --launches 2 --memory-launches 1 > "$WORK/figures.txt" 2>&1 ||
    fail "zemlo-startup: $(cat "$WORK/figures.txt")"
cat "$WORK/figures.txt"
for what in "HOST PORT, first GTK program  *to mapped window" "HOST PORT, later launch  *to host bytes shown" \
            "(connection dialog), first GTK program to mapped window"; do
    grep "^zemlo $what .*(2 of 2 launches)" "$WORK/figures.txt" > /dev/null || fail "no figures for $what"
done
grep "^zemlo HOST PORT, first GTK program  *resident  *[0-9.]* MB" "$WORK/figures.txt" > /dev/null || fail "no memory figure"
grep "^zemlo: a second window  *+" "$WORK/figures.txt" > /dev/null || fail "no second-window figure"
