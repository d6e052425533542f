// Key sending: one PLATO key code onto the wire of the current protocol,
// or into MicroTutor when a MicroTutor program has taken the keyboard.
//
// Classic: two bytes per key, (key >> 7) then (key & 0x7F) | 0x80.
// ASCII: one byte from the key table (with flow-control substitutions), or
// ESC + two bytes for codes of 0200 and up (echo replies, touches, ...).
#include "engine/key_tables.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kMtutorStop1 = 0x3A;
constexpr int kKeyStop1 = 072;
constexpr int kMtutorTickMs = 17;
constexpr int kSecondMs = 1000;

// Puts the substitution for byte into out; returns the number of bytes.
int SubstituteForFlowControl(uint8_t byte, unsigned char out[2])
{
    for (const FlowControlSubstitution& s : kFlowControlSubstitutions) {
        if (s.byte == byte) {
            out[0] = s.sent[0];
            out[1] = s.sent[1];
            return s.length;
        }
    }
    out[0] = byte;
    return 1;
}
}  // namespace

void ZemloTerminal::SendBytes(const unsigned char* data, int length)
{
    if (!m_connection)
        return;
    OnSendData(data, length);
    m_connection->SendData(data, length);
}

void ZemloTerminal::SendKey(int key)
{
    if (!TimerRunning(TimerMtutorTick))
        StartTimer(TimerMtutorTick, kMtutorTickMs, false);
    if (!TimerRunning(TimerSecond))
        StartTimer(TimerSecond, kSecondMs, false);
    if (!CanSend())
        return;
    TraceFile::Instance().TraceLineFormatted("key to plato %03o", key);

    const bool toMtutor = KeysToMtutor();
    if (!toMtutor && !m_localBooted && !AsciiMode()) {
        const unsigned char frame[2] = {static_cast<unsigned char>((key >> 7) & 0xFF),
                                        static_cast<unsigned char>((key & 0x7F) | 0x80)};
        SendBytes(frame, 2);
        return;
    }

    if (key < 0200) {
        const int ascii = key >= 0 ? kKeyToAscii[key] : kNoAscii;
        if (ascii == kNoAscii)
            return;
        unsigned char bytes[2] = {static_cast<unsigned char>(ascii), 0};
        int length = 1;
        if (m_flowControl && !toMtutor)
            length = SubstituteForFlowControl(static_cast<uint8_t>(ascii), bytes);
        if (toMtutor) {
            const int mtutorKey = kAsciiToMtutor[ascii];
            if (mtutorKey < 0)
                return;
            if (m_tracing)
                TraceFile::Instance().TraceLineFormatted("key to mtutor 0x%02x", mtutorKey);
            if (mtutorKey == m_lastMtutorKey && mtutorKey == kMtutorStop1) {
                m_lastMtutorKey = -1;
                return;
            }
            m_lastMtutorKey = mtutorKey;
            m_mtutorKey = static_cast<uint16_t>(mtutorKey);
            if (key == kKeyStop1) {
                const unsigned char stop = 0x05;
                SendBytes(&stop, 1);
            }
            return;
        }
        if (m_localBooted)
            return;
        if (m_tracing) {
            if (length == 1)
                TraceFile::Instance().TraceLineFormatted("ascii mode key to plato 0x%02x", bytes[0]);
            else
                TraceFile::Instance().TraceLineFormatted("ascii mode key to plato 0x%02x 0x%02x", bytes[0],
                                                         bytes[1]);
        }
        SendBytes(bytes, length);
        if (m_asciiPlainPhase && m_connection)
            m_connection->StoreWord(bytes[length - 1]);
        return;
    }

    if (m_asciiPlainPhase) {
        if (toMtutor && key > 0xFF)
            m_mtutorKey = static_cast<uint16_t>(key);
        return;
    }
    unsigned char bytes[3];
    int length = 1;
    if (key == KeyXoff || key == KeyXon) {
        if (!m_flowControl)
            return;
        bytes[0] = key == KeyXoff ? 0x13 : 0x11;
        if (m_tracing)
            TraceFile::Instance().TraceLineFormatted("ascii mode key to plato %s", key == KeyXoff ? "XOFF" : "XON");
    } else {
        bytes[0] = 0x1B;
        bytes[1] = static_cast<unsigned char>(0x40 + (key & 0x3F));
        bytes[2] = static_cast<unsigned char>((0x60 + (key >> 6)) & 0xFF);
        length = 3;
        if (m_tracing)
                TraceFile::Instance().TraceLineFormatted("ascii mode key to plato 0x%02x 0x%02x 0x%02x", bytes[0],
                                                     bytes[1], bytes[2]);
    }
    if (!m_localBooted)
        SendBytes(bytes, length);
    else if (key > 0xFF)
        m_mtutorKey = static_cast<uint16_t>(key);
}

void ZemloTerminal::SendExternal(int value)
{
    value &= 0xFF;
    if (AsciiMode()) {
        const unsigned char bytes[3] = {0x1B, static_cast<unsigned char>(0x40 | (value & 0x3F)),
                                        static_cast<unsigned char>(0x68 | (value >> 6))};
        SendBytes(bytes, 3);
    } else {
        const unsigned char bytes[2] = {static_cast<unsigned char>(0x04 | (value >> 7)),
                                        static_cast<unsigned char>(value | 0x80)};
        SendBytes(bytes, 2);
    }
}
