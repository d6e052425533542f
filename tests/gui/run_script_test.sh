#!/bin/sh
# File > "Run Script..." in a window on a loopback host: a script waits for
# the host's question, types the name, waits until it is signed on and
# writes the screen text, all in the live window. A key the user types
# while a script runs stops it: the script's later steps never run, and
# the key is not sent.
#   run_script_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

start_window_manager
python3 "$(dirname "$0")/signon_host.py" "$WORK/received" > "$WORK/host.out" 2> "$WORK/host.err" &
PIDS="$PIDS $!"
tries=50
while [ "$tries" -gt 0 ] && [ ! -s "$WORK/host.out" ]; do sleep 0.1; tries=$((tries - 1)); done
PORT=$(head -1 "$WORK/host.out")
[ -n "$PORT" ] || fail "the sign-on host printed no port: $(cat "$WORK/host.err")"
mkdir -p "$HOME/.local/share/zemlo"
printf 'host=127.0.0.1\nport=%s\n' "$PORT" > "$HOME/.local/share/zemlo/signon.ppf"
start_zemlo signon.ppf
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 2

# run_script FILE: File > "Run Script..." (the fifth item from the end),
# the file's path typed into the dialog's location field, Return.
run_script() {
    xdotool windowactivate --sync "$window"
    xdotool mousemove --window "$window" 15 10 click 1
    sleep 0.5
    xdotool key Up Up Up Up Up Return
    wait_for_window '^Run Script$' 10 > /dev/null || fail "no Run Script dialog for $1"
    sleep 0.5
    # The location field, then the path (a second Return when the first
    # only took the completion).
    xdotool key ctrl+l
    sleep 0.3
    xdotool type "$1"
    sleep 0.5
    xdotool key Return
    sleep 0.5
    [ "$(window_count '^Run Script$')" -eq 0 ] || xdotool key Return
    tries=50
    while [ "$(window_count '^Run Script$')" -ne 0 ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
    [ "$(window_count '^Run Script$')" -eq 0 ] || fail "Return did not run $1"
}

cat > "$WORK/signon.zrs" <<SCRIPT
wait "type your name"
type "alice\n"
wait "signed on"
text "$WORK/screen.txt"
SCRIPT
run_script "$WORK/signon.zrs"
tries=100
while [ "$tries" -gt 0 ] && [ ! -s "$WORK/screen.txt" ]; do sleep 0.1; tries=$((tries - 1)); done
[ -s "$WORK/screen.txt" ] || fail "the script wrote no screen text; the host got: $(cat "$WORK/received")"
grep -q "you are signed on" "$WORK/screen.txt" || fail "the window does not show the sign-on: $(cat "$WORK/screen.txt")"
grep -q alice "$WORK/received" || fail "the host got no name"

cat > "$WORK/late.zrs" <<SCRIPT
sleep 3000
type "late\n"
text "$WORK/late.txt"
SCRIPT
run_script "$WORK/late.zrs"
sleep 1
xdotool windowactivate --sync "$window"
xdotool key q
sleep 4
[ ! -e "$WORK/late.txt" ] || fail "the script went on after a typed key"
! grep -q late "$WORK/received" || fail "the stopped script still typed"
! grep -q q "$WORK/received" || fail "the key that stopped the script was sent"
assert_no_error_box
echo "Run Script signs on in the window, and a typed key stops a script"
