// Key bytes on the wire: how a PLATO key code travels to the host.
//
// Classic protocol: two bytes, (key >> 7), then (key & 0x7F) | 0x80.
// ASCII protocol: codes of 0200 and up (echo replies, touches, external
// data) as ESC, 0x40 + (key & 0x3F), 0x60 + (key >> 6); flow control as
// the single bytes XOFF and XON. Shared by the terminal's key path and the
// connection, which sends flow-control keys from its own threads.
#pragma once

struct KeyBytes {
    unsigned char data[3];
    int length;
};

// The flow-control requests as key codes.
constexpr int kKeyXon = 902;
constexpr int kKeyXoff = 903;

constexpr unsigned char kAsciiXoffByte = 0x13;
constexpr unsigned char kAsciiXonByte = 0x11;

inline KeyBytes ClassicKeyBytes(int key)
{
    return {{static_cast<unsigned char>((key >> 7) & 0xFF), static_cast<unsigned char>((key & 0x7F) | 0x80), 0}, 2};
}

inline KeyBytes AsciiEscapedKeyBytes(int key)
{
    return {{0x1B, static_cast<unsigned char>(0x40 + (key & 0x3F)), static_cast<unsigned char>((0x60 + (key >> 6)) & 0xFF)},
            3};
}
