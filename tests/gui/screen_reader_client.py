"""A screen reader's view of a terminal window, over AT-SPI.

    screen_reader_client.py ZEMLO REPLAY classic|ascii WORKDIR

Plays a loopback PLATO host in the protocol given and starts ZEMLO on it
(the profile's TrimEnd off in the classic run, on in the ASCII run). As an
AT-SPI client it then finds the Zemlo application and in it the object with
the terminal role, named after the window, and checks, in order:
  - its text is the screen's text as `zemlo-replay --text` gives it for the
    same host output (lines trimmed when TrimEnd is on), and its caret
    offset is the character position's;
  - a line the host writes on a blank row arrives as one text insert of
    exactly that line (untrimmed, after one delete of as many blanks),
    followed by the caret's move;
  - that line's characters are where the window shows them;
  - a full-screen erase is one text delete, holding the text that was shown;
  - a key typed in the window, which the host echoes after its prompt, is
    reported as a key event first and then as the insert of the echoed
    character.
Must run on a session bus (dbus-run-session) under an X display. Prints
what it checked; exit status 1 with "FAIL: ..." on the first failure.
"""
import os
import socket
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostile_streams as streams  # noqa: E402
from atspi_tree import find, zemlo_app  # noqa: E402

ZEMLO, REPLAY, PROTOCOL, WORK = sys.argv[1:5]
CLASSIC = PROTOCOL == "classic"
TRIM_END = not CLASSIC


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def classic_codes(text):
    codes = [0o55 if c == " " else ord(c) - ord("a") + 1 for c in text]
    codes += [0o55] * (-len(codes) % 3)
    return b"".join(streams.frame((1 << 18) | (codes[i] << 12) | (codes[i + 1] << 6) | codes[i + 2])
                    for i in range(0, len(codes), 3))


def text_at(x, y, text):
    """Host output that writes text (small letters and spaces) at a dot."""
    if CLASSIC:
        return streams.frame(0o200000 | x) + streams.frame(0o201000 | y) + classic_codes(text)
    return streams.esc("2") + streams.coordinate(x, y) + b"\x1f" + text.encode()


def erase_screen():
    return streams.frame(0o100036 | 1) if CLASSIC else streams.esc("\x0c")


def case(text):
    return text if CLASSIC else text.upper()


START = (streams.CLASSIC_START + streams.classic_line()) if CLASSIC else (streams.PLATO + streams.ascii_line())
START += text_at(0, 240, case("line three"))
FIRST_LINE = case("hello hello")
SECOND_LINE = case("hi from host")  # whole data words in the classic protocol
PROMPT = case("say")
ECHO = case("k")


def pump(seconds, until=lambda: False):
    """Runs the main loop (which delivers AT-SPI events) for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.01)
    return until()


def expected_text():
    capture = os.path.join(WORK, "start.bin")
    with open(capture, "wb") as out:
        out.write(START)
    text_file = os.path.join(WORK, "replay.txt")
    subprocess.run([REPLAY, "--bytes", capture, "--text", text_file], check=True)
    with open(text_file, encoding="utf-8") as replayed:
        lines = replayed.read().split("\n")[:-1]
    if len(lines) != 32:
        fail("zemlo-replay gave %d lines" % len(lines))
    return "".join((line.rstrip() if TRIM_END else line) + "\n" for line in lines)


def main():
    expected = expected_text()
    listener_socket = socket.socket()
    listener_socket.bind(("127.0.0.1", 0))
    listener_socket.listen(1)
    port = listener_socket.getsockname()[1]
    profiles = os.path.join(os.environ["HOME"], ".local/share/zemlo")
    os.makedirs(profiles, exist_ok=True)
    with open(os.path.join(profiles, "reader.ppf"), "w") as profile:
        profile.write("host=127.0.0.1\nport=%d\nTrimEnd=%d\n" % (port, 1 if TRIM_END else 0))
    zemlo = subprocess.Popen([ZEMLO, "reader.ppf"], stdout=open(os.path.join(WORK, "zemlo.out"), "w"),
                             stderr=subprocess.STDOUT)
    try:
        listener_socket.settimeout(20)
        host, _ = listener_socket.accept()
        host.sendall(START)
        check(zemlo, host, expected)
    finally:
        zemlo.terminate()
        zemlo.wait()


def terminal_text(terminal):
    return Atspi.Text.get_text(terminal, 0, -1)


def check_extents(terminal, offset):
    """The character at offset is in text row 6, column 0: on the screen
    where the display shows that cell (8 x 16 pixels at zoom 1, below a
    5-pixel margin), and found there again by a point in it."""
    screen = Atspi.CoordType.SCREEN
    area = Atspi.Component.get_extents(terminal, screen)
    cell = Atspi.Text.get_character_extents(terminal, offset, screen)
    where = (cell.x - area.x, cell.y - area.y, cell.width, cell.height)
    if where != (5, 5 + 6 * 16, 8, 16):
        fail("the character at %d is shown at %r in the terminal, not (5, 101, 8, 16)" % (offset, where))
    found = Atspi.Text.get_offset_at_point(terminal, cell.x + 4, cell.y + 8, screen)
    if found != offset:
        fail("the point of the character at %d gives offset %d" % (offset, found))
    line = Atspi.Text.get_range_extents(terminal, offset, offset + len(SECOND_LINE), screen)
    if (line.x, line.y, line.width, line.height) != (cell.x, cell.y, 8 * len(SECOND_LINE), 16):
        fail("the line's extents are %r" % ((line.x, line.y, line.width, line.height),))
    print("the line is shown at %r in the terminal" % (where,), flush=True)


def check(zemlo, host, expected):
    found = {}

    def located():
        found["app"] = found.get("app") or zemlo_app()
        found["terminal"] = find(found["app"], lambda obj: obj.get_role() == Atspi.Role.TERMINAL)
        return found["terminal"] is not None
    if not pump(20, located):
        fail("no Zemlo application with a terminal object on the AT-SPI bus")
    terminal = found["terminal"]
    if not pump(10, lambda: terminal_text(terminal) == expected):
        fail("the terminal's text is not the screen's:\n%r\nexpected\n%r" % (terminal_text(terminal), expected))
    print("terminal %r: its text is zemlo-replay's (%d characters)" % (terminal.get_name(), len(expected)),
          flush=True)

    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", r"^127\.0\.0\.1$"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        fail("no terminal window")
    if terminal.get_name() != "127.0.0.1":
        fail("the terminal object is named %r, the window 127.0.0.1" % terminal.get_name())
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]])
    if not pump(5, lambda: terminal.get_state_set().contains(Atspi.StateType.FOCUSED)):
        fail("the terminal object is not focused with the window")

    log = []

    def on_event(event):
        if event.source is not None and event.source.get_role() == Atspi.Role.TERMINAL:
            log.append((event.type, event.detail1, event.detail2, event.any_data))

    def on_key(event):
        log.append(("key", event.id, 0, event.event_string))
        return False
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved"):
        listener.register(kind)
    keys = Atspi.DeviceListener.new(on_key)
    Atspi.register_keystroke_listener(keys, None, 0, 1 << Atspi.EventType.KEY_PRESSED_EVENT,
                                      Atspi.KeyListenerSyncType.NOSYNC)
    pump(0.5)

    # A line on a blank row: one insert of that line, then the caret.
    del log[:]
    host.sendall(text_at(0, 400, SECOND_LINE))
    if not pump(5, lambda: any(e[0] == "object:text-caret-moved" for e in log)):
        fail("no caret move after a line: %r" % log)
    pump(0.5)
    inserts = [e for e in log if e[0] == "object:text-changed:insert"]
    # Untrimmed, the row's blanks go as the line comes.
    blanks = [e for e in log if e[0] == "object:text-changed:delete" and e[3] == " " * len(SECOND_LINE)]
    deletes = [e for e in log if e[0] == "object:text-changed:delete"]
    if [e[3] for e in inserts] != [SECOND_LINE] or deletes != ([] if TRIM_END else blanks[:1]):
        fail("a line on a blank row gave %r" % log)
    text = terminal_text(terminal)
    row_start = sum(len(line) + 1 for line in text.split("\n")[:6])
    if inserts[0][1] != row_start or text[row_start:row_start + len(SECOND_LINE)] != SECOND_LINE:
        fail("the insert at %d is not where the line is in %r" % (inserts[0][1], text))
    caret = Atspi.Text.get_caret_offset(terminal)
    if caret != row_start + len(SECOND_LINE) or log[-1][1] != caret:
        fail("caret at %d (event %r), the position is %d" % (caret, log[-1], row_start + len(SECOND_LINE)))
    print("a line on a blank row: one insert %r at %d, caret to %d" % (SECOND_LINE, row_start, caret), flush=True)
    check_extents(terminal, row_start)

    # A full-screen erase: one delete of what was shown.
    del log[:]
    shown = terminal_text(terminal)
    host.sendall(erase_screen())
    pump(1.5)
    deletes = [e for e in log if e[0] == "object:text-changed:delete"]
    if len(deletes) != 1:
        fail("a full-screen erase gave %d deletes: %r" % (len(deletes), log))
    removed = deletes[0][3]
    if not all(line in removed for line in (FIRST_LINE, SECOND_LINE, case("line three"))):
        fail("the delete %r lacks the text shown" % removed)
    if shown[deletes[0][1]:deletes[0][1] + deletes[0][2]] != removed:
        fail("the delete at %d is not the text shown there" % deletes[0][1])
    if terminal_text(terminal).strip() != "":
        fail("text left after the erase: %r" % terminal_text(terminal))
    print("a full-screen erase: one delete of %d characters" % len(removed), flush=True)

    # A typed key, echoed by the host after its prompt: the key, then the
    # insert.
    host.sendall(text_at(0, 304, PROMPT))
    host.setblocking(False)
    pump(0.3)
    try:
        while host.recv(4096):
            pass
    except BlockingIOError:
        pass
    del log[:]
    subprocess.run(["xdotool", "key", "k"])
    received = b""
    deadline = time.monotonic() + 5
    while not received and time.monotonic() < deadline:
        pump(0.05)
        try:
            received = host.recv(4096)
        except BlockingIOError:
            pass
    if not received:
        fail("the host received no key")
    host.sendall(text_at(8 * len(PROMPT), 304, ECHO))
    if not pump(5, lambda: any(e[0] == "object:text-changed:insert" for e in log)):
        fail("no insert for the echo: %r" % log)
    order = [e[0] for e in log if e[0] in ("key", "object:text-changed:insert")]
    echoed = [e[3] for e in log if e[0] == "object:text-changed:insert"]
    if order[:2] != ["key", "object:text-changed:insert"] or echoed != [ECHO]:
        fail("the key and its echo came as %r" % log)
    print("typed k, host received %s: key event, then insert %r" % (received.hex(" "), ECHO), flush=True)


main()
