#!/bin/sh
# A screen reader's view of a terminal window: an AT-SPI client on a
# session bus of its own reads the terminal object's text and events while
# a loopback host writes (tests/gui/screen_reader_client.py says what is
# checked).
#   screen_reader_test.sh ZEMLO REPLAY classic|ascii
ZEMLO=$1 REPLAY=$2 PROTOCOL=$3
. "$(dirname "$0")/lib.sh"
command -v dbus-run-session > /dev/null || fail "dbus-run-session is not installed (scripts/install-deps)"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2> /dev/null ||
    fail "gir1.2-atspi-2.0 or python3-gi is not installed (scripts/install-deps)"
dbus-run-session -- /usr/bin/python3 -u "$(dirname "$0")/screen_reader_client.py" "$ZEMLO" "$REPLAY" "$PROTOCOL" "$WORK" ||
    fail "the screen reader's view ($PROTOCOL); the window said: $(cat "$WORK/zemlo.out" 2>/dev/null)"
