#!/bin/sh
# Command-line handling of the real program:
# - --help and --version answer on standard output, exit 0 and need no
#   display; an unknown option is named on standard error with the usage,
#   status 2, and never taken for a host;
# - a profile that does not exist: an error box, then the connection
#   dialog;
# - a test data file that does not exist: the error box, then the
#   connection dialog, so the program never runs without a window;
# - a profile followed by an argument that is neither: the profile's window
#   opens, then the usage box.
#   command_line_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

dismiss() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key --window "$1" Return
}

for option in --help --version; do
    out=$(DISPLAY= "$ZEMLO" "$option") || fail "$option: exit status $?"
    echo "$out" | grep -q "zemlo" || fail "$option printed: $out"
done
DISPLAY= "$ZEMLO" --help | grep -q "usage: zemlo" || fail "--help shows no usage"
DISPLAY= "$ZEMLO" --version | grep -qx "zemlo [0-9.]*" || fail "--version shows no version"

start_zemlo Missing.ppf
box=$(wait_for_window '^Error$' 10) || fail "no error box for the missing profile"
dismiss "$box"
wait_for_window 'Open a new terminal window' 10 > /dev/null || fail "no connection dialog after the profile's error box"
kill "$ZEMLO_PID"
wait "$ZEMLO_PID" 2>/dev/null  # its dialog must be gone before the next check

# An unknown option: named on standard error with the usage, status 2, no
# window at all (not even the connection dialog).
status=0
"$ZEMLO" a.ppf --bogus > "$WORK/bogus.out" 2> "$WORK/bogus.err" || status=$?
[ "$status" -eq 2 ] || fail "--bogus: exit status $status"
head -1 "$WORK/bogus.err" | grep -qx "zemlo: unknown option '--bogus'" || fail "--bogus printed: $(cat "$WORK/bogus.err")"
grep -q "^usage: zemlo" "$WORK/bogus.err" || fail "--bogus printed no usage"
[ ! -s "$WORK/bogus.out" ] || fail "--bogus wrote on standard output"
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "--bogus opened the connection dialog"

# error_box_then_dialog TRACE WHAT: the trace file argument shows an error
# box, no test window, and after it the connection dialog.
error_box_then_dialog() {
    start_zemlo "$1"
    box=$(wait_for_window '^Error$' 10) || fail "no error box for $2"
    [ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "the dialog came before the error box ($2)"
    [ "$(window_count '^Test: ')" -eq 0 ] || fail "a test window opened for $2"
    dismiss "$box"
    wait_for_window 'Open a new terminal window' 10 > /dev/null || fail "no connection dialog after $2"
    kill "$ZEMLO_PID"
    wait "$ZEMLO_PID" 2>/dev/null
}

error_box_then_dialog "$WORK/missing.trc" "the missing test file"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\n' "$PORT" > "$HOME/.local/share/zemlo/a.ppf"
start_zemlo a.ppf extra
box=$(wait_for_window '^Usage$' 10) || fail "no usage box"
[ "$(window_count "$TERMINAL_TITLE")" -eq 1 ] || fail "the profile's window did not open"
dismiss "$box"
wait_for_no_window '^Usage$' 10 || fail "the usage box stayed"
sleep 1  # time for a wrong connection dialog to appear
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "a connection dialog opened beside the window"
echo "missing test file and usage boxes shown as expected"
kill "$ZEMLO_PID"
wait "$ZEMLO_PID" 2>/dev/null

# Started without arguments, the current profile opens at once when it
# connects at start-up; --dialog or Shift held shows the dialog instead, and
# so does a current profile that does not connect by itself.
mkdir -p "$HOME/.config/zemlo"
printf 'curProfile=auto\n' > "$HOME/.config/zemlo/zemlo.conf"
profile="$HOME/.local/share/zemlo/auto.ppf"
started_with() {
    start_zemlo "$@"
    wait_for_window "$expected" 10 > /dev/null || fail "$*: no window '$expected' (autoconnect=$autoconnect)"
    sleep 0.5
    [ "$(window_count "$unexpected")" -eq 0 ] || fail "$*: '$unexpected' opened too (autoconnect=$autoconnect)"
    kill "$ZEMLO_PID"
    wait "$ZEMLO_PID" 2>/dev/null
}
autoconnect=1
printf 'autoconnect=1\nhost=127.0.0.1\nport=%s\n' "$PORT" > "$profile"
expected=$TERMINAL_TITLE unexpected='Open a new terminal window' started_with
expected='Open a new terminal window' unexpected=$TERMINAL_TITLE started_with --dialog
# The server lets the key go when the client that pressed it leaves, so one
# xdotool holds it: pressed, it makes the file SHIFT_HELD and lets the key
# go once the file is removed, after the program has started.
SHIFT_HELD="$WORK/shift-held"
xdotool keydown shift exec --sync --args 5 sh -c 'touch "$1"; while [ -e "$1" ]; do sleep 0.1; done' sh "$SHIFT_HELD" \
    keyup shift &
SHIFT_PID=$!
PIDS="$PIDS $SHIFT_PID"
tries=100
while [ ! -e "$SHIFT_HELD" ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
[ -e "$SHIFT_HELD" ] || fail "xdotool did not press Shift"
expected='Open a new terminal window' unexpected=$TERMINAL_TITLE started_with
rm "$SHIFT_HELD"
wait "$SHIFT_PID" || fail "xdotool did not let Shift go"
autoconnect=0
printf 'autoconnect=0\nhost=127.0.0.1\nport=%s\n' "$PORT" > "$profile"
expected='Open a new terminal window' unexpected=$TERMINAL_TITLE started_with
echo "start-up without arguments opens the profile that connects at start-up"

# A trace file with nothing readable in it: an error box instead of a
# blank test window, then the connection dialog.
printf 'PK\003\004 not a trace\nat all\n' > "$WORK/garbage.trc"
error_box_then_dialog "$WORK/garbage.trc" "a trace file with nothing readable"
echo "a trace file with nothing readable is reported"
