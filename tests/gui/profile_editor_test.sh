#!/bin/sh
# The profile editor of the real program, opened from the connection
# dialog's Edit button: a Save As that cannot write shows an error and
# keeps the typed name; a new profile is added with Save As, its host, port
# and foreground colour are changed and saved; the file has the new values
# and the editor shows them again when reopened; Delete removes the file;
# Help opens the help window.
#   profile_editor_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pref_lib.sh"

start_zemlo
dialog=$(wait_for_window 'Open a new terminal window' 10) || fail "no connection dialog"
click "$dialog" 40 -28
editor=$(wait_for_window '^Profile editor$' 10) || fail "Edit opened no profile editor"

# Profiles page: the name field and Save As. The first time the profiles
# directory is a plain file, so the save fails: an error box, and the
# dialog keeps what was typed.
mv "$PROFILES" "$WORK/profiles.saved"
touch "$PROFILES"
click "$editor" 218 -86
xdotool type "e2e test"
click "$editor" -55 -86
box=$(wait_for_window '^Error$' 5) || fail "a failed Save As showed no error box"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key --window "$box" Return
wait_for_no_window '^Error$' 10 || fail "the error box stayed"
[ "$(window_count '^Profile editor$')" -eq 1 ] || fail "a failed Save As changed or closed the editor"
rm "$PROFILES"
mv "$WORK/profiles.saved" "$PROFILES"
click "$editor" -55 -86
wait_for_window '^Profile editor: e2e test$' 5 > /dev/null || fail "Save As did not name the edited profile"
file="$PROFILES/e2e test.ppf"
[ -f "$file" ] || fail "Save As wrote no file"

# Connection page: host and port, in tab order after "Run this first"; the
# port field refuses the letter typed in the middle.
click "$editor" 158 23
xdotool key Tab ctrl+a
xdotool type "plato.example"
xdotool key Tab ctrl+a
xdotool type "80x05"
wait_for_window '^\* Profile editor: e2e test$' 5 > /dev/null || fail "the title shows no change"

# Display page: the foreground colour button.
click "$editor" 430 23
click "$editor" 23 123
pick_colour Foreground '#00FF00'

click "$editor" 234 -28
wait_for_no_window 'Profile editor' 10 || fail "Save left the editor open"
has_line "$file" "host=plato.example"
has_line "$file" "port=8005"
has_line "$file" "foreground=0 255 0"
[ "$(wc -l < "$file")" -eq 47 ] || fail "the saved profile is not 47 lines"

# Reopened, the editor edits the saved profile (the current one since
# Save As) and its colour button shows the saved colour.
click "$dialog" 40 -28
editor=$(wait_for_window '^Profile editor: e2e test$' 10) || fail "the reopened editor does not edit e2e test"
click "$editor" 430 23
import -window "$editor" "$WORK/editor.png" || fail "screen capture"
colour=$(convert "$WORK/editor.png" -format '%[hex:p{23,123}]' info:)
[ "$colour" = "00FF00" ] || fail "the foreground button shows #$colour"

# Delete, confirmed with Yes.
click "$editor" 66 23
click "$editor" 148 421
confirm=$(wait_for_window '^Confirm$' 5) || fail "Delete asked nothing"
click "$confirm" -90 -20
sleep 0.5
[ ! -e "$file" ] || fail "Delete left the file"
[ "$(window_count '^Confirm$')" -eq 0 ] || fail "the question stayed"
wait_for_window '^Profile editor$' 5 > /dev/null || fail "the editor still names the deleted profile"
# Help opens the help window.
click "$editor" 139 -28
wait_for_window '^Zemlo help$' 10 > /dev/null || fail "Help opened no help window"
! grep -q "Gtk-CRITICAL" "$WORK/zemlo.out" || fail "GTK complained: $(grep -m 1 Gtk-CRITICAL "$WORK/zemlo.out")"
assert_no_error_box
echo "profile created, saved with host, port and colour, reopened and deleted"
