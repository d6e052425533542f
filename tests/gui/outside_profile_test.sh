#!/bin/sh
# A profile opened by its path from outside the profiles directory (a
# profile received by mail): its window connects with its settings; the
# file is never written; the profile editor shows it as unsaved with a note,
# and Save puts it in the profiles directory under its name and makes it the
# current profile. A bare name that is no profile opens the file of that
# name in the current directory.
#   outside_profile_test.sh ZEMLO TESTHOST GENERATOR
ZEMLO=$1 TESTHOST=$2 GENERATOR=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pref_lib.sh"

capture="$WORK/capture.bin"
python3 "$GENERATOR" "$capture" || fail "generator"
start_host "$capture" 0 --keep-open
mkdir -p "$WORK/Downloads"
mail="$WORK/Downloads/My Host.ppf"
printf 'host=127.0.0.1\nport=%s\nShowSignon=1\n' "$PORT" > "$mail"
cp "$mail" "$WORK/mail.orig"

start_zemlo --dialog "$mail"
wait_for_window "$TERMINAL_TITLE" 10 > /dev/null || fail "the profile from elsewhere opened no window"
dialog=$(wait_for_window 'Open a new terminal window' 10) || fail "no connection dialog for --dialog"
[ ! -e "$PROFILES/My Host.ppf" ] || fail "opening the profile copied it into the profiles directory"
click "$dialog" 40 -28
editor=$(wait_for_window '^\* Profile editor: My Host$' 10) || fail "the editor does not offer the unsaved profile"
import -window "$editor" "$WORK/editor.png" 2>/dev/null
click "$editor" 234 -28
wait_for_no_window 'Profile editor' 10 || fail "Save left the editor open"
has_line "$PROFILES/My Host.ppf" "host=127.0.0.1"
has_line "$PROFILES/My Host.ppf" "port=$PORT"
has_line "$PROFILES/My Host.ppf" "ShowSignon=1"
cmp -s "$mail" "$WORK/mail.orig" || fail "the file elsewhere was written"
grep -qx 'curProfile=My Host' "$HOME/.config/zemlo/zemlo.conf" || fail "the saved profile is not the current one"
kill "$ZEMLO_PID"
wait "$ZEMLO_PID" 2>/dev/null

# A bare name: the profiles directory has none, the current directory has it.
printf 'host=127.0.0.1\nport=%s\n' "$PORT" > "$WORK/Downloads/here.ppf"
(cd "$WORK/Downloads" && exec "$ZEMLO" here.ppf > "$WORK/here.out" 2>&1) &
ZEMLO_PID=$!
PIDS="$PIDS $ZEMLO_PID"
wait_for_window "$TERMINAL_TITLE" 10 > /dev/null || fail "a bare name was not found in the current directory"
assert_no_error_box
echo "a profile from elsewhere opens, and Save makes it one's own"
