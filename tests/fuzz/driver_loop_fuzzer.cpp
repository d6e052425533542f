// Fuzz target: host bytes as a window receives them. They go through the
// real host connection's framing (protocol detection, resynchronisation,
// escapes, pacing, flow control, the word ring) into the driver loop, which
// the window's events run: idle events, the display tick and the other
// timers (FuzzTerminal::Step).
//
// Input: one set-up byte (FuzzSetup), one byte of driver-loop settings (bit
// 0: classic speed, every word paced; bit 1: the decoder's pauses last a
// few milliseconds instead of none), then records of one length byte (the
// chunk size, 1 to 255) followed by that many bytes. Each chunk is written
// into the receive ring as far as it has room, framed, and followed by a
// few events; while the ring is full the events go on. After the input the
// host sends a harmless unit (a classic no-op word, or ESC STX), and
// everything the host sent must be decoded within
// FuzzTerminal::LivenessEvents: a terminal that stops taking host output
// aborts like a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_terminal.h"
#include "net/host_connection.h"
#include "ring_link.h"

namespace {

constexpr int kEventsPerChunk = 3;
constexpr long kPauseMs = 3;
constexpr uint8_t kClassicNoOp[] = {0x00, 0x80, 0xC0};
constexpr uint8_t kEscStxTwice[] = {0x1B, 0x02, 0x1B, 0x02};  // three bytes or more settle the protocol

class HostStream {
public:
    HostStream(FuzzTerminal& fuzz, uint8_t settingsByte) : m_fuzz(fuzz)
    {
        ZemloTerminal& terminal = fuzz.terminal;
        auto connection = std::make_unique<ZemloHostConnection>("fuzz.invalid", 5004);
        m_connection = connection.get();
        terminal.AdoptConnection(std::move(connection));
        TerminalSettings settings = terminal.Settings();
        settings.classicSpeed = settingsByte & 1;
        settings.charDelay = (settingsByte & 2) ? kPauseMs : 0;
        terminal.ApplySettings(settings);
    }

    // Writes the bytes as the ring makes room for them, running events.
    void Send(const uint8_t* bytes, size_t count)
    {
        int eventsWithoutRoom = 0;
        while (count > 0) {
            const size_t written = std::min(count, m_ring.Room());
            m_ring.Write(bytes, written);
            bytes += written;
            count -= written;
            Frame();
            for (int i = 0; i < kEventsPerChunk; ++i)
                Event();
            eventsWithoutRoom = written > 0 ? 0 : eventsWithoutRoom + kEventsPerChunk;
            if (eventsWithoutRoom > FuzzTerminal::LivenessEvents)
                std::abort();  // the terminal stopped taking host output
        }
    }
    void SendHarmlessUnit()
    {
        if (m_connection->m_connMode == ConnModeClassic)
            Send(kClassicNoOp, sizeof kClassicNoOp);
        else
            Send(kEscStxTwice, sizeof kEscStxTwice);
    }
    void ExpectAllDecoded()
    {
        m_fuzz.ExpectLive([this] {
            Frame();
            return m_ring.Empty() && m_connection->PendingWords() == 0 && m_fuzz.terminal.m_pendingWord < 0;
        });
    }

private:
    // The receiver frames what has come and wakes the window when there are
    // new words; framing that stopped at a full word ring goes on once
    // there is room.
    void Frame()
    {
        const int waiting = m_connection->PendingWords();
        m_connection->FrameReceivedBytes(&m_ring.link);
        if (m_connection->PendingWords() != waiting)
            m_fuzz.Woken();
    }
    void Event()
    {
        m_fuzz.Step();
        Frame();
    }

    FuzzTerminal& m_fuzz;
    ZemloHostConnection* m_connection;
    RingLink m_ring;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzTerminal::Input input(FuzzSetup(data[0]), ConnModeUnknown);
    HostStream host(input.fuzz, data[1]);
    for (size_t i = 2; i < size;) {
        const size_t length = std::min<size_t>(data[i] ? data[i] : 1, size - i - 1);
        ++i;
        host.Send(data + i, length);
        i += length;
    }
    host.SendHarmlessUnit();
    host.ExpectAllDecoded();
    return 0;
}
