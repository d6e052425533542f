#!/bin/sh
# A profile's ShellFirst command runs only once the user has allowed it:
# the first opening asks (Run / Don't run), later openings of the same
# profile with the same command follow the remembered answer, and a changed
# command is asked about again.
#   shell_first_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"

ask='^Run the profile.s command\?$'
capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
write_profile() {
    printf 'ShellFirst=touch %s\nhost=127.0.0.1\nport=%s\n' "$1" "$PORT" > "$profiles/tunnel.ppf"
}

# answer KEY: opens the profile, answers the question with KEY, waits for the window.
answer() {
    start_zemlo tunnel.ppf
    box=$(wait_for_window "$ask" 15) || fail "no question before running the command"
    [ "$(window_count "$TERMINAL_TITLE")" -eq 0 ] || fail "the window opened before the answer"
    # A key pressed before the dialog takes input is lost: press until it goes.
    tries=20
    while [ "$tries" -gt 0 ] && xdotool search --onlyvisible --name "$ask" 2>/dev/null | grep -qx "$box"; do
        xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null
        xdotool key --window "$box" "$1" 2>/dev/null
        sleep 0.3
        tries=$((tries - 1))
    done
    wait_for_window "$TERMINAL_TITLE" 15 > /dev/null || fail "no terminal window after the answer"
}

# reopen: opens the profile again; no question may come.
reopen() {
    start_zemlo tunnel.ppf
    wait_for_window "$TERMINAL_TITLE" 15 > /dev/null || fail "no terminal window"
    [ "$(window_count "$ask")" -eq 0 ] || fail "asked again about an answered command"
}

stop_zemlo() {
    kill "$ZEMLO_PID"
    wait "$ZEMLO_PID" 2>/dev/null
}

write_profile "$WORK/ran"
answer alt+r
[ -f "$WORK/ran" ] || fail "the allowed command did not run"
stop_zemlo
rm -f "$WORK/ran"
reopen
[ -f "$WORK/ran" ] || fail "the remembered Run did not run the command"
stop_zemlo

write_profile "$WORK/other"
answer alt+d
sleep 0.5
[ ! -e "$WORK/other" ] || fail "the refused command ran"
stop_zemlo
reopen
sleep 0.5
[ ! -e "$WORK/other" ] || fail "the remembered Don't run ran the command"
stop_zemlo
echo "ShellFirst asked once per command, answers remembered"
