// Key encoder: every keyboard key in both protocols, both phases of the
// ASCII protocol and with and without flow control, against the bytes the
// protocols define, written out here key by key (not taken from the tables
// the encoder reads); the high codes and MicroTutor's keys likewise.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/key_encoder.h"

namespace {

using Bytes = std::vector<int>;

// The ASCII protocol's byte for each keyboard key, octal 000 to 177, eight
// keys a row; "--": the key has no byte.
const char kAsciiBytes[] =
    "30 31 32 33 34 35 36 37 "  // 000 digits
    "38 39 26 60 0A 5E 2B 2D "  // 010
    "13 04 07 08 7B 0B 0D 1A "  // 020 SUPER SUB ANS ERASE MICRO HELP NEXT EDIT
    "02 12 01 03 7D 0C -- -- "  // 030 BACK DATA STOP COPY SQUARE LAB
    "3C 3E 5B 5D 24 25 5F 7C "  // 040
    "2A 28 40 27 1C 5C 23 7E "  // 050
    "17 05 14 19 7F 09 1E 18 "  // 060
    "0E 1D 11 16 00 0F -- -- "  // 070 ... ACCESS
    "20 61 62 63 64 65 66 67 "  // 100 space a-g
    "68 69 6A 6B 6C 6D 6E 6F "  // 110
    "70 71 72 73 74 75 76 77 "  // 120
    "78 79 7A 3D 3B 2F 2E 2C "  // 130
    "1F 41 42 43 44 45 46 47 "  // 140
    "48 49 4A 4B 4C 4D 4E 4F "  // 150
    "50 51 52 53 54 55 56 57 "  // 160
    "58 59 5A 29 3A 3F 21 22 "; // 170

// Under flow control, the keys whose bytes would collide with it.
const struct {
    int key;
    Bytes bytes;
} kFlowControlled[] = {
    {074, {0x1B, 0x1D}}, {061, {0x1B, 0x04}}, {065, {0x0A}}, {014, {0x09}}, {072, {0x05}},
    {020, {0x17}},       {060, {0x1B, 0x17}}, {053, {0x7C}}, {047, {0x27}},
};

std::vector<Bytes> AsciiTable()
{
    std::vector<Bytes> table;
    std::istringstream in(kAsciiBytes);
    for (std::string field; in >> field;)
        table.push_back(field == "--" ? Bytes{} : Bytes{std::stoi(field, nullptr, 16)});
    return table;
}

Bytes Encoded(int key, KeyProtocol protocol, bool plainPhase, bool flowControl)
{
    const KeyBytes bytes = EncodeKey(key, {protocol, plainPhase, flowControl});
    return Bytes(bytes.data, bytes.data + bytes.length);
}

std::string Name(int key, bool plainPhase, bool flowControl)
{
    char text[64];
    std::snprintf(text, sizeof text, "key %03o, %s phase, flow control %s", key, plainPhase ? "plain" : "PLATO",
                  flowControl ? "on" : "off");
    return text;
}

TEST(KeyEncoderTest, EveryKeyboardKeyInTheAsciiProtocol)
{
    const std::vector<Bytes> table = AsciiTable();
    ASSERT_EQ(table.size(), 128u);
    for (bool plainPhase : {true, false})
        for (bool flowControl : {false, true})
            for (int key = 0; key < 0200; ++key) {
                Bytes expected = table[key];
                for (const auto& substitution : kFlowControlled)
                    if (flowControl && substitution.key == key)
                        expected = substitution.bytes;
                EXPECT_EQ(Encoded(key, KeyProtocol::Ascii, plainPhase, flowControl), expected)
                    << Name(key, plainPhase, flowControl);
            }
}

// Two bytes: the key's bits 7 and up, then its low seven bits with bit 7 set.
TEST(KeyEncoderTest, EveryKeyInTheClassicProtocol)
{
    for (bool plainPhase : {true, false})
        for (bool flowControl : {false, true}) {
            for (int key = 0; key < 0200; ++key)
                EXPECT_EQ(Encoded(key, KeyProtocol::Classic, plainPhase, flowControl), (Bytes{0x00, 0x80 + key}))
                    << Name(key, plainPhase, flowControl);
            EXPECT_EQ(Encoded(0x13C, KeyProtocol::Classic, plainPhase, flowControl), (Bytes{0x02, 0xBC}));  // touch
            EXPECT_EQ(Encoded(0212, KeyProtocol::Classic, plainPhase, flowControl), (Bytes{0x01, 0x8A}));   // echo
            EXPECT_EQ(Encoded(903, KeyProtocol::Classic, plainPhase, flowControl), (Bytes{0x07, 0x87}));    // XOFF
        }
}

TEST(KeyEncoderTest, HighCodesInTheAsciiProtocol)
{
    const struct {
        int key;
        bool flowControl;
        Bytes bytes;
    } cases[] = {
        {0xFC, false, {0x1B, 0x7C, 0x63}},   // echo reply 0x7C
        {0200, false, {0x1B, 0x40, 0x62}},   // echo reply 0
        {0x13C, false, {0x1B, 0x7C, 0x64}},  // touch at (100, 400)
        {0x2FE, true, {0x1B, 0x7E, 0x6B}},   // external data 0xFE
        {903, false, {}},                    // XOFF, XON: only under flow control
        {902, false, {}},
        {903, true, {0x13}},
        {902, true, {0x11}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encoded(c.key, KeyProtocol::Ascii, false, c.flowControl), c.bytes) << std::hex << c.key;
        EXPECT_EQ(Encoded(c.key, KeyProtocol::Ascii, true, c.flowControl), Bytes{}) << "plain phase " << c.key;
    }
}

// MicroTutor reads every key as itself, but for 054 (read as 034) and the
// four keys without an ASCII byte, which it never gets.
TEST(KeyEncoderTest, EveryKeyboardKeyForMicroTutor)
{
    for (int key = 0; key < 0200; ++key) {
        int expected = key;
        if (key == 054)
            expected = 034;
        if (key == 036 || key == 037 || key == 076 || key == 077)
            expected = -1;
        EXPECT_EQ(MtutorKeyFor(key), expected) << std::oct << key;
    }
}

}  // namespace
