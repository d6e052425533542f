"""Host streams that cost the terminal more to decode than to send, for the
end-to-end tests of a window under a hostile host.

    hostile_streams.py STREAM PATH [--short] [--then-line | --line-only]

STREAM is random, paint, windows, mode5 or text; PATH gets the bytes.
--short writes a few seconds' worth of the stream instead of a flood.
--then-line appends what a host sends next: it puts the terminal's text
state back (erase, write mode, the first character memory, plain text
direction and size, colours in the ASCII protocol) and writes LINE at the
top left (in small letters in the classic protocol). --line-only writes only the stream's start and that line: a
reference for the screen the window must show once it has caught up.
"""
import random
import sys

LINE = "HELLO HELLO"


def frame(word):
    return bytes([(word >> 12) & 0x7F, 0x80 | ((word >> 6) & 0x3F), 0xC0 | (word & 0x3F)])


def six(value, count):
    return bytes(0x40 | ((value >> (6 * i)) & 0x3F) for i in range(count))


def esc(c):
    return b"\x1b" + c.encode()


def coordinate(x, y):
    return bytes([0x20 | (y >> 5), 0x60 | (y & 31), 0x20 | (x >> 5), 0x40 | (x & 31)])


PLATO = esc("\x02")
CLASSIC_START = frame(0o100036)


def classic_line():
    # Load mode: write, character data, erase the screen; then the
    # uncover code and its control codes (M0, horizontal, forward, size 1).
    data = frame(0o100036 | 1) + frame(0o200000) + frame(0o201000 | 496)
    codes = [0o77, 0o20, 0o77, 0o30, 0o77, 0o32, 0o77, 0o34]
    codes += [0o55 if c == " " else ord(c) - ord("a") + 1 for c in LINE.lower()]
    codes += [0o55] * (-len(codes) % 3)
    for i in range(0, len(codes), 3):
        data += frame((1 << 18) | (codes[i] << 12) | (codes[i + 1] << 6) | codes[i + 2])
    return data


def ascii_line():
    return (PLATO + esc("a") + six(0xFFFFFF, 4) + esc("b") + six(0, 4) + esc("\x0c") + esc("\x12") + esc("B")
            + esc("J") + esc("L") + esc("N") + esc("2") + coordinate(0, 496) + b"\x1f" + LINE.encode())


def stream_bytes(stream, short):
    """The stream's bytes and whether it speaks the classic protocol."""
    if stream == "random":
        rng = random.Random(18)
        return CLASSIC_START + bytes(rng.getrandbits(8) for _ in range((64 << 10) if short else (4 << 20))), True
    if stream == "paint":
        # A screen erased in a colour that is not the background: every fill
        # covers it all.
        setup = esc("b") + six(0x111111, 4) + esc("\x0c") + esc("b") + six(0, 4)
        fill = b"".join(esc("a") + six(color, 4) + esc("2") + coordinate(256, 256) + esc("c") + six(0, 2)
                        for color in (0x102030, 0x405060))
        return PLATO + setup + fill * (50 if short else 20000), False
    if stream == "windows":
        def window(function):
            return (esc("Q") + six(0x1F00, 3) + b"".join(esc("R") + six(v, 3) for v in (function, 3, 0, 511, 511, 0))
                    + esc("Q") + six(0x1D00, 3) + esc("R") + six(1012, 3))
        return PLATO + (window(0) + window(1)) * (500 if short else 50000), False
    if stream == "text":
        # Whole screens of text in rewrite mode, "abc" and "xyz" in turn.
        def screen(codes):
            return b"".join(frame(0o200000) + frame(0o201000 | (16 * line))
                            + frame((1 << 18) | (codes[0] << 12) | (codes[1] << 6) | codes[2]) * 22
                            for line in range(32))
        return frame(0o100032) + (screen((1, 2, 3)) + screen((0o30, 0o31, 0o32))) * (20 if short else 1800), True
    # Data words of mode 5: a processor run each.
    return frame(0o100036 | (5 << 3)) + frame((1 << 18) | 0x10000) * (5 if short else 1000), True


def main(argv):
    stream, path = argv[1], argv[2]
    options = set(argv[3:])
    data, classic = stream_bytes(stream, "--short" in options)
    line = classic_line() if classic else ascii_line()
    if "--line-only" in options:
        data = (CLASSIC_START if classic else PLATO) + line
    elif "--then-line" in options:
        data += line
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv)
