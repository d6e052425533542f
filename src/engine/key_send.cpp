// Key sending: one PLATO key code onto the wire of the current protocol,
// or into MicroTutor when a MicroTutor program has taken the keyboard.
//
// Classic: two bytes per key. ASCII: one byte from the key table (with
// flow-control substitutions), or ESC + two bytes for codes of 0200 and up
// (echo replies, touches, ...); the frames are in key_frames.h.
#include "engine/key_tables.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "net/key_frames.h"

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

    // A locally booted MicroTutor gets the keyboard's keys: there is no
    // host to take them.
    const bool toMtutor = KeysToMtutor() || (m_localBooted && !m_residentTransmit);
    if (!toMtutor && !m_localBooted && !AsciiMode()) {
        const KeyBytes frame = ClassicKeyBytes(key);
        SendBytes(frame.data, frame.length);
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
    KeyBytes bytes;
    if (key == KeyXoff || key == KeyXon) {
        if (!m_flowControl)
            return;
        bytes = {{key == KeyXoff ? kAsciiXoffByte : kAsciiXonByte, 0, 0}, 1};
        if (m_tracing)
            TraceFile::Instance().TraceLineFormatted("ascii mode key to plato %s", key == KeyXoff ? "XOFF" : "XON");
    } else {
        bytes = AsciiEscapedKeyBytes(key);
        if (m_tracing)
            TraceFile::Instance().TraceLineFormatted("ascii mode key to plato 0x%02x 0x%02x 0x%02x", bytes.data[0],
                                                     bytes.data[1], bytes.data[2]);
    }
    if (!m_localBooted)
        SendBytes(bytes.data, bytes.length);
    else if (key > 0xFF)
        m_mtutorKey = static_cast<uint16_t>(key);
}

// External data is the key 0x200 + value, framed for the protocol but not
// a key press: no timers, no MicroTutor delivery.
void ZemloTerminal::SendExternal(int value)
{
    const int key = 0x200 + (value & 0xFF);
    const KeyBytes bytes = AsciiMode() ? AsciiEscapedKeyBytes(key) : ClassicKeyBytes(key);
    SendBytes(bytes.data, bytes.length);
}
