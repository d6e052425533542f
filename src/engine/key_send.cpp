// Key routing: one PLATO key code to the host, in the bytes the key encoder
// (key_encoder.h) gives for the protocol and its phase, or to MicroTutor
// when a MicroTutor program has taken the keyboard. In the ASCII protocol's
// plain-terminal phase the host does not echo, so the typed characters
// also go into the terminal's local echo, which the driver loop decodes
// after the host words that had arrived before the key (NextInput).
#include "engine/key_encoder.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kMtutorStop1 = 0x3A;
constexpr int kKeyStop1 = 072;
// STOP1 typed to MicroTutor is also told to the host, as this byte.
constexpr unsigned char kStop1HostByte = 0x05;
}  // namespace

void ZemloTerminal::SendBytes(const unsigned char* data, int length)
{
    if (!m_connection)
        return;
    m_host.OnSendData(data, length);
    m_connection->SendData(data, length);
}

void ZemloTerminal::SendKey(int key)
{
    if (!CanSend())
        return;
    if (m_maskKeysInTrace)
        TraceFile::Instance().TraceLine("key to plato ****");
    else
        TraceFile::Instance().TraceLineFormatted("key to plato %03o", key);

    // A locally booted MicroTutor gets the keyboard's keys: there is no
    // host to take them. Keys for MicroTutor take the ASCII path, whatever
    // the connection speaks.
    const bool toMtutor = KeysToMtutor() || (m_localBooted && !m_residentTransmit);
    const bool classic = !toMtutor && !m_localBooted && !AsciiMode();
    const KeyEncoding encoding{classic ? KeyProtocol::Classic : KeyProtocol::Ascii, m_asciiPlainPhase, m_flowControl};
    if (classic) {
        const KeyBytes bytes = EncodeKey(key, encoding);
        SendBytes(bytes.data, bytes.length);
        return;
    }
    if (key < 0200) {
        if (toMtutor)
            DeliverToMtutor(key);
        else if (!m_localBooted)
            SendAsciiKeyboardKey(key, encoding);
        return;
    }
    if (m_asciiPlainPhase) {
        if (toMtutor && key > 0xFF)
            m_mtutorKey = static_cast<uint16_t>(key);
        return;
    }
    const KeyBytes bytes = EncodeKey(key, encoding);
    if (bytes.length == 0)
        return;
    TraceAsciiKey(key, bytes);
    if (!m_localBooted)
        SendBytes(bytes.data, bytes.length);
    else if (key > 0xFF)
        m_mtutorKey = static_cast<uint16_t>(key);
}

void ZemloTerminal::SendAsciiKeyboardKey(int key, const KeyEncoding& encoding)
{
    const KeyBytes bytes = EncodeKey(key, encoding);
    if (bytes.length == 0)
        return;
    TraceAsciiKey(key, bytes);
    SendBytes(bytes.data, bytes.length);
    if (m_asciiPlainPhase) {
        const uint64_t arrived = m_connection ? static_cast<uint64_t>(m_connection->PendingWords()) : 0;
        m_localEcho.push_back({bytes.data[bytes.length - 1], m_wordsTaken + arrived});
    }
}

// A second STOP1 in a row is swallowed.
void ZemloTerminal::DeliverToMtutor(int key)
{
    const int mtutorKey = MtutorKeyFor(key);
    if (mtutorKey < 0)
        return;
    if (m_tracing && m_maskKeysInTrace)
        TraceFile::Instance().TraceLine("key to mtutor ****");
    else if (m_tracing)
        TraceFile::Instance().TraceLineFormatted("key to mtutor 0x%02x", mtutorKey);
    if (mtutorKey == m_lastMtutorKey && mtutorKey == kMtutorStop1) {
        m_lastMtutorKey = -1;
        return;
    }
    m_lastMtutorKey = mtutorKey;
    m_mtutorKey = static_cast<uint16_t>(mtutorKey);
    if (key == kKeyStop1)
        SendBytes(&kStop1HostByte, 1);
}

void ZemloTerminal::TraceAsciiKey(int key, const KeyBytes& bytes)
{
    if (!m_tracing)
        return;
    TraceFile& trace = TraceFile::Instance();
    if (key == KeyXoff || key == KeyXon)
        trace.TraceLineFormatted("ascii mode key to plato %s", key == KeyXoff ? "XOFF" : "XON");
    else if (m_maskKeysInTrace)
        trace.TraceLine("ascii mode key to plato ****");
    else if (bytes.length == 1)
        trace.TraceLineFormatted("ascii mode key to plato 0x%02x", bytes.data[0]);
    else if (bytes.length == 2)
        trace.TraceLineFormatted("ascii mode key to plato 0x%02x 0x%02x", bytes.data[0], bytes.data[1]);
    else
        trace.TraceLineFormatted("ascii mode key to plato 0x%02x 0x%02x 0x%02x", bytes.data[0], bytes.data[1],
                                 bytes.data[2]);
}

int ZemloTerminal::NextInput()
{
    if (!m_localEcho.empty() && m_wordsTaken >= m_localEcho.front().after)
        return TakeLocalEcho();
    const int word = m_connection->NextWord();
    if (word != WordNone) {
        ++m_wordsTaken;
        return word;
    }
    // Once nothing is left to take, the echo waits for nothing (a count
    // taken while music played may be off by the words in flight).
    if (m_localEcho.empty() || m_connection->PendingWords() > 0)
        return WordNone;
    return TakeLocalEcho();
}

int ZemloTerminal::TakeLocalEcho()
{
    const int echo = m_localEcho.front().byte;
    m_localEcho.pop_front();
    return echo;
}

// External data is the key 0x200 + value, framed for the protocol but not
// a key press: no MicroTutor delivery.
void ZemloTerminal::SendExternal(int value)
{
    const int key = 0x200 + (value & 0xFF);
    const KeyBytes bytes = AsciiMode() ? AsciiEscapedKeyBytes(key) : ClassicKeyBytes(key);
    SendBytes(bytes.data, bytes.length);
}
