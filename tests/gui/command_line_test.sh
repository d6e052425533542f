#!/bin/sh
# Command-line handling of the real program:
# - --help and --version answer on standard output, exit 0 and need no
#   display; an option is never taken for a host;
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

start_zemlo -x
box=$(wait_for_window '^Usage$' 10) || fail "no usage box for an unknown option"
[ "$(window_count "$TERMINAL_TITLE")" -eq 0 ] || fail "an option was taken for a host"
kill "$ZEMLO_PID"

start_zemlo "$WORK/missing.trc"
box=$(wait_for_window '^Error$' 10) || fail "no error box for the missing test file"
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "the dialog came before the error box"
dismiss "$box"
wait_for_window 'Open a new terminal window' 10 > /dev/null || fail "no connection dialog after the error box"
kill "$ZEMLO_PID"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\n' "$PORT" > "$HOME/.local/share/zemlo/a.ppf"
start_zemlo a.ppf extra
box=$(wait_for_window '^Usage$' 10) || fail "no usage box"
[ "$(window_count "$TERMINAL_TITLE")" -eq 1 ] || fail "the profile's window did not open"
dismiss "$box"
sleep 1
[ "$(window_count '^Usage$')" -eq 0 ] || fail "the usage box stayed"
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "a connection dialog opened beside the window"
echo "missing test file and usage boxes shown as expected"
