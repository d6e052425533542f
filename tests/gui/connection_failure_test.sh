#!/bin/sh
# A host that goes away in the middle of a stream: the connection-failed
# dialog appears; Reconnect opens a new window to the same host and port and
# closes the failed one.
#   connection_failure_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
# A slow stream that is still running when the host is stopped.
start_host "$capture" 0 --rate 30
start_zemlo 127.0.0.1 "$PORT"
first=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 1
kill "$HOST_PID"
wait "$HOST_PID" 2>/dev/null  # its port is free again for the second host
dialog=$(wait_for_window ' on ' 10) || fail "no connection-failed dialog"

# The same port again, so that the reconnected window finds a host.
start_host "$capture" "$PORT" --keep-open
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
# Close has the focus; the button before it is Reconnect.
xdotool key --window "$dialog" shift+Tab space
wait_for_no_window ' on ' 10 || fail "the dialog did not close"
# Until the one terminal window is a new one that has connected (titled
# after the host); the checks below say what is wrong when it never is.
tries=100
while [ "$tries" -gt 0 ]; do
    terminal=$(xdotool search --onlyvisible --name "$TERMINAL_TITLE" 2>/dev/null)
    [ "$(echo "$terminal" | wc -w)" -eq 1 ] && [ "$terminal" != "$first" ] &&
        [ "$(xdotool getwindowname "$terminal" 2>/dev/null)" = 127.0.0.1 ] && break
    sleep 0.1
    tries=$((tries - 1))
done
sleep 1  # a reconnection that fails after all has a second to show its dialog
[ "$(window_count "$TERMINAL_TITLE")" -eq 1 ] || fail "expected one terminal window, found $(window_count "$TERMINAL_TITLE")"
[ "$(wait_for_window "$TERMINAL_TITLE" 1)" != "$first" ] || fail "the failed window is still open"
[ "$(window_count 'Open a new terminal window')" -eq 0 ] || fail "New Connection was chosen instead"
[ "$(window_count ' on ')" -eq 0 ] || fail "the reconnected window failed too"
kill -0 "$ZEMLO_PID" || fail "the program ended"
assert_no_error_box
echo "failure dialog shown; Reconnect opened a new window"
