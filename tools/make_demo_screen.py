#!/usr/bin/env python3
"""Writes the demo screen: a capture of PLATO host output.

    make_demo_screen.py [--ascii | --music] OUT.bin

The capture is what a PLATO host would send. By default it speaks the
classic protocol, 19-bit words framed in three bytes each, and shows what
the terminal does: text in both character sizes, horizontal, vertical and
reverse writing, upper and lower case, lines, a block erase and a character
loaded into the terminal's character memory. With --ascii it speaks the
ASCII protocol instead: text in both sizes and directions, lines, a
block erase and a line in an outline font. With --music a short GSW tune comes first (classic protocol):
one voice playing about 440 Hz for half a second, then about 880 Hz for
half a second, then a rest; the screen is drawn after it.
"""
import sys

UNCOVER = 0o77
CTRL_CR = 0o15
CTRL_MEMORY = 0o20      # + memory number
CTRL_HORIZONTAL, CTRL_VERTICAL = 0o30, 0o31
CTRL_FORWARD, CTRL_REVERSE = 0o32, 0o33
CTRL_SIZE1, CTRL_SIZE2 = 0o34, 0o35
CTRL_NONE = 0o00        # after an uncover: changes nothing; pads data words

WRITE, ERASE = 3, 2
MODE_DOT, MODE_LINE, MODE_MEMDATA, MODE_CHARS, MODE_BLOCK_ERASE = 0, 1, 2, 3, 4
CHAR_MEMORY_BASE = 0x2340
PUNCTUATION = "+-*/()$= ,."


def frame(word):
    """Three bytes on the wire: 7 bits, then 6 and 6 with marker bits."""
    return bytes([(word >> 12) & 0x7F, 0x80 | ((word >> 6) & 0x3F), 0xC0 | (word & 0x3F)])


def load_mode(data_mode, write_mode=WRITE, erase=False):
    return 0o100000 | (data_mode << 3) | (write_mode << 1) | int(erase)


def load_coordinate(axis, value):
    return 0o200000 | ((axis == "y") << 9) | (value & 0o777)


def load_address(address):
    return 0o400000 | (address & 0o77777)


def data_word(value):
    return (1 << 18) | (value & 0o777777)


def point(x, y):
    return data_word(((x & 0o777) << 9) | (y & 0o777))


def control(code):
    return [UNCOVER, code]


def char_codes(text):
    """Six-bit codes for text; capitals switch to memory M1 and back."""
    codes, upper = [], False
    for ch in text:
        if ch.isupper() != upper:
            upper = ch.isupper()
            codes += control(CTRL_MEMORY + (1 if upper else 0))
        c = ch.lower()
        if "a" <= c <= "z":
            codes.append(ord(c) - ord("a") + 1)
        elif "0" <= c <= "9":
            codes.append(ord(c) - ord("0") + 0o33)
        elif c == ":":
            codes.append(0)
        elif c in PUNCTUATION:
            codes.append(0o45 + PUNCTUATION.index(c))
        else:
            raise ValueError(f"no character code for {ch!r}")
    if upper:
        codes += control(CTRL_MEMORY)
    return codes


def chars_words(codes):
    """Packs codes three to a data word, padded with do-nothing pairs."""
    codes = list(codes)
    while len(codes) % 3:
        codes += control(CTRL_NONE)
    return [data_word((codes[i] << 12) | (codes[i + 1] << 6) | codes[i + 2]) for i in range(0, len(codes), 3)]


def at(x, y):
    return [load_coordinate("x", x), load_coordinate("y", y)]


def text(x, y, codes):
    return at(x, y) + [load_mode(MODE_CHARS)] + chars_words(codes)


# A small PLATO terminal in eight columns of sixteen dots, bottom bit first.
LOADED_GLYPH = [0x0000, 0x3FFC, 0x2004, 0x27E4, 0x2424, 0x27E4, 0x3FFC, 0x0180]


def demo_words():
    words = [load_mode(MODE_CHARS, erase=True)]
    words += text(96, 470, control(CTRL_SIZE2) + char_codes("Zemlo PLATO") + control(CTRL_SIZE1))
    words += text(120, 430, char_codes("A terminal for the PLATO system."))
    words += text(120, 410, char_codes("Classic protocol demo screen."))
    # Vertical writing up the left edge, reverse writing right to left.
    words += text(40, 60, control(CTRL_VERTICAL) + char_codes("vertical text") + control(CTRL_HORIZONTAL))
    words += text(470, 360, control(CTRL_REVERSE) + char_codes("esrever") + control(CTRL_FORWARD))
    # A frame and a star of lines.
    words += at(80, 100) + [load_mode(MODE_LINE)]
    words += [point(432, 100), point(432, 340), point(80, 340), point(80, 100)]
    for x, y in ((140, 160), (256, 130), (372, 160), (372, 280), (256, 310), (140, 280)):
        words += at(256, 220) + [load_mode(MODE_LINE), point(x, y)]
    # A filled block with a hole erased out of it, and dots around it.
    words += [load_mode(MODE_BLOCK_ERASE, write_mode=WRITE), point(300, 90), point(420, 40)]
    words += [load_mode(MODE_BLOCK_ERASE, write_mode=ERASE), point(320, 75), point(400, 55)]
    words += [load_mode(MODE_DOT)] + [point(300 + 8 * i, 30) for i in range(16)]
    # Load character M2 0 and write it in both sizes.
    words += [load_address(CHAR_MEMORY_BASE), load_mode(MODE_MEMDATA)]
    words += [data_word(column) for column in LOADED_GLYPH]
    loaded = control(CTRL_MEMORY + 2) + [0] + control(CTRL_SIZE2) + [0] + control(CTRL_SIZE1) + control(CTRL_MEMORY)
    words += text(120, 60, char_codes("Loaded: ") + loaded)
    return words


ESC = 0x1B
ASCII_PLATO_MODE = bytes([ESC, 0x02])
ASCII_ERASE_SCREEN = bytes([ESC, 0x0C])
ASCII_WRITE_MODE = bytes([ESC, 0x12])
ASCII_ERASE_MODE = bytes([ESC, 0x13])
ASCII_MOVE = bytes([ESC, ord("2")])
ASCII_TEXT, ASCII_LINES, ASCII_BLOCK_ERASE = b"\x1f", b"\x1d", b"\x19"
ASCII_VERTICAL, ASCII_HORIZONTAL = bytes([ESC, ord("K")]), bytes([ESC, ord("J")])
ASCII_REVERSE, ASCII_FORWARD = bytes([ESC, ord("M")]), bytes([ESC, ord("L")])
ASCII_SIZE2, ASCII_SIZE1 = bytes([ESC, ord("O")]), bytes([ESC, ord("N")])
# Metadata "F": an outline font, Courier (family 5), 24 dots, no style flags.
ASCII_OUTLINE_FONT = bytes([ESC, ord("X")]) + b"F" + bytes([0x45, 0x58, 0x40])


def ascii_coordinate(x, y):
    """High Y, low Y, high X, low X: five bits each."""
    return bytes([0x20 | (y >> 5) & 0x1F, 0x60 | y & 0x1F, 0x20 | (x >> 5) & 0x1F, 0x40 | x & 0x1F])


def ascii_text(x, y, text, before=b"", after=b""):
    return ASCII_MOVE + ascii_coordinate(x, y) + before + ASCII_TEXT + text.encode("ascii") + after


def ascii_demo_bytes():
    out = ASCII_PLATO_MODE + ASCII_ERASE_SCREEN + ASCII_WRITE_MODE
    out += ascii_text(96, 470, "Zemlo ASCII", ASCII_SIZE2, ASCII_SIZE1)
    out += ascii_text(120, 430, "The ASCII protocol, Upper and lower case.")
    out += ascii_text(40, 60, "vertical text", ASCII_VERTICAL, ASCII_HORIZONTAL)
    out += ascii_text(470, 360, "esrever", ASCII_REVERSE, ASCII_FORWARD)
    out += ASCII_LINES + b"".join(ascii_coordinate(x, y) for x, y in
                                  ((80, 100), (432, 100), (432, 340), (80, 340), (80, 100), (432, 340)))
    out += ASCII_BLOCK_ERASE + ascii_coordinate(300, 90) + ascii_coordinate(420, 40)
    out += ASCII_ERASE_MODE + ASCII_BLOCK_ERASE + ascii_coordinate(320, 75) + ascii_coordinate(400, 55)
    out += ASCII_WRITE_MODE + ascii_text(110, 280, "Outline font", ASCII_OUTLINE_FONT)
    return out


# GSW words, one per sixtieth of a second: a voice-control word (one voice,
# volume 7) and frequency words whose divider n sounds at 3,872,000 / (4n + 2) Hz.
GSW_ONE_VOICE_LOUD = 0x30E00
GSW_NOTE = 0x38000
TUNE = ((2199, 30), (1099, 30), (0, 12))   # (divider, words)


def music_words():
    words = [GSW_ONE_VOICE_LOUD]
    for divider, count in TUNE:
        words += [GSW_NOTE | divider] * count
    return words


def main():
    args = sys.argv[1:]
    options = [a for a in args if a in ("--ascii", "--music")]
    args = [a for a in args if a not in options]
    if len(args) != 1 or len(options) > 1:
        sys.stderr.write("usage: make_demo_screen.py [--ascii | --music] OUT.bin\n")
        return 2
    with open(args[0], "wb") as out:
        if "--ascii" in options:
            out.write(ascii_demo_bytes())
            return 0
        words = demo_words()
        if "--music" in options:
            words = music_words() + words
        for word in words:
            out.write(frame(word))
    return 0


if __name__ == "__main__":
    sys.exit(main())
