"""Names a screen reader speaks, read over AT-SPI.

    accessible_names_client.py dialogs|palette

dialogs: the connection dialog is open; its profile list, its buttons and,
after its "Edit" button is pressed (through AT-SPI's action), the profile
editor's page tabs, lists, text fields, check boxes and buttons, on every
page once it is shown, all have names.
palette: a terminal window shows the key palette; every button of it has
a name, and the terminal object is named after the window.
Must run on a session bus (dbus-run-session) under an X display with Zemlo
started. Prints what it found; exit status 1 with "FAIL: ..." when not.
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import find, zemlo_app  # noqa: E402

NAMED_ROLES = {"push button", "toggle button", "table", "text", "page tab", "terminal", "check box", "combo box"}


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def controls(obj, depth=0):
    """(role, name) of every control a name is wanted for, in tree order."""
    found = []
    if obj is None or depth > 40:
        return found
    if obj.get_role_name() in NAMED_ROLES:
        found.append((obj.get_role_name(), obj.get_name(), obj))
    for i in range(obj.get_child_count()):
        found += controls(obj.get_child_at_index(i), depth + 1)
    return found


def zemlo_frames(count, seconds=20):
    """Waits until the Zemlo application shows that many frames or dialogs."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = zemlo_app()
        if app is not None and app.get_child_count() >= count:
            return [app.get_child_at_index(k) for k in range(app.get_child_count())]
        time.sleep(0.2)
    fail("Zemlo did not show %d windows on the AT-SPI bus" % count)


def check_named(frame, wanted):
    found = controls(frame)
    roles = {role for role, _, _ in found}
    if not wanted <= roles:
        fail("%r has no %s" % (frame.get_name(), ", ".join(sorted(wanted - roles))))
    unnamed = [role for role, name, _ in found if not name]
    if unnamed:
        fail("%r has controls without a name: %s" % (frame.get_name(), ", ".join(unnamed)))
    print("%r: %s" % (frame.get_name(), ", ".join("%s %r" % (role, name) for role, name, _ in found)), flush=True)
    return found


def main(mode):
    if mode == "dialogs":
        dialog = zemlo_frames(1)[0]
        found = check_named(dialog, {"table", "push button"})
        edit = [obj for role, name, obj in found if role == "push button" and name == "Edit"]
        if not edit:
            fail("the connection dialog has no Edit button")
        Atspi.Action.do_action(edit[0], 0)
        editor = [f for f in zemlo_frames(2) if f.get_name() != dialog.get_name()][0]
        check_named(editor, {"page tab", "table", "text", "push button"})
        # Every page, once shown, has its controls.
        tabs = find(editor, lambda obj: obj.get_role_name() == "page tab list")
        for page in range(1, tabs.get_child_count()):
            Atspi.Selection.select_child(tabs, page)
            time.sleep(0.5)
        check_named(editor, {"page tab", "table", "text", "push button", "check box"})
    else:
        frame = zemlo_frames(1)[0]
        found = check_named(frame, {"terminal", "push button", "toggle button"})
        terminal = [obj for role, _, obj in found if role == "terminal"][0]
        if terminal.get_name() != frame.get_name():
            fail("the terminal is named %r in the window %r" % (terminal.get_name(), frame.get_name()))


main(sys.argv[1])
