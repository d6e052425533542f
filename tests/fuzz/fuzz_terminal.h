// The terminal the decoder and floppy fuzz targets drive: the engine with
// a recording host, fake outline-font metrics that vary with
// the character, a check that font drawing stays inside the display, and a
// processor that runs host-loaded code (data modes 5-7) and MicroTutor for
// a small budget of T-states and of resident work, so that the routines a
// host loads are executed too.
//
// Speed: one input's terminal at a time (FuzzTerminal::Input), built in
// the same storage with the pixel buffers, their drawn extent, the paint
// scratch space and a window image's storage the one before left, and torn
// down when the input ends; so an input costs no allocation of the big
// buffers, its first erase refills only what the one before drew, every
// allocation of an input is freed by its end (libFuzzer's leak check has
// nothing to repeat), and each input starts from exactly the state a new
// window has. Tracing goes to standard output, which the fuzz runs send to
// /dev/null (-close_fd_mask=1): the trace lines are formatted and written
// as ever, without opening and emptying a file per input; running one
// input without that flag shows its trace.
//
// The window around it is simulated too: the terminal's deadlines on the
// recording host's manual clock, which moves on a little at every reading
// (so that the driver loop's slices end) and jumps to the next deadline
// when nothing else is left to do, and the window's events (Step: an idle
// event while the terminal asks for them, else the next deadline). After the input a target checks liveness
// (ExpectLive): a harmless unit the host sends next must be decoded within
// a bounded number of events; a terminal that stalls aborts like a crash.
//
// The first input byte chooses the set-up (FuzzSetup); the rest are the
// host's output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "mtutor/resident_entries.h"
#include "recording_host.h"

// A connection with a backlog the set-up chooses and at most one word to
// deliver, the liveness check's.
class FuzzConnection : public ZemloConnection {
public:
    FuzzConnection(int mode, int pending) : m_pending(pending) { m_connMode = mode; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override
    {
        const int word = m_word;
        m_word = WordNone;
        return word;
    }
    int PendingWords() override { return m_pending + (m_word != WordNone); }
    void Deliver(int word) { m_word = word; }

private:
    int m_pending;
    int m_word = WordNone;
};

// Bits of the first input byte.
struct FuzzSetup {
    explicit FuzzSetup(uint8_t b)
        : plainPhase(b & 1), noColor(b & 2), tracing(b & 4), fonts(b & 8), backlog(b & 16), noColorShips(b & 32)
    {
    }
    bool plainPhase, noColor, tracing, fonts, backlog, noColorShips;
};

// The fuzz targets' host, which owns the terminal of one input (terminal),
// and the watch that bounds its processor's work.
class FuzzTerminal : public RecordingHost, public ProcessorWatch {
public:
    // T-states one processor run may take: enough for a host routine's
    // loops, little enough to keep thousands of inputs a second.
    static constexpr int FuzzRunBudget = 4000;
    // T-states all of one input's runs may take: each run is charged its
    // whole budget when it starts, so a long input of host routines costs
    // at most this many, whatever its length.
    static constexpr int FuzzInputBudget = 2 * FuzzRunBudget;
    // The resident's work one input's processor may ask for, in characters:
    // an entry does all its work in one instruction (a string of up to
    // 65,536 characters, a paint of the whole screen), so one call, or a
    // routine calling one in a loop, could take seconds under the
    // sanitizers within its budget of T-states. A call counts
    // ResidentCallWork, a string or a character load its characters too
    // (a load's words are counted modulo 65,536, eight a character, as the
    // resident counts them); a call that would go past the budget, and
    // every call after it, stops the processor instead, as the resident's
    // stop entry does.
    static constexpr int ResidentCallWork = 100;
    static constexpr int FuzzResidentWork = 40 * ResidentCallWork;

    // The terminal of one input, as a new window would have it.
    class Input {
    public:
        Input(const FuzzSetup& setup, int connMode) : fuzz(*new (Storage()) FuzzTerminal(setup, connMode, SpareStorage()))
        {
        }
        ~Input()
        {
            SpareStorage() = fuzz.terminal.LeaveStorage();
            fuzz.~FuzzTerminal();
            TraceFile::Instance().Close();
        }
        Input(const Input&) = delete;
        Input& operator=(const Input&) = delete;

        FuzzTerminal& fuzz;
    };

    // Events of the window's loop that may pass without a unit decoded: a
    // paced word or a pause waits for a tick, a sleeping routine for its
    // wake-up (each sleep at least one call, 17 T-states, of the input's
    // budget).
    static constexpr int LivenessEvents = 2000;
    // The clock moves on this much at every reading: a driver-loop slice
    // ends after some 200 readings.
    static constexpr int64_t ClockStepNanoseconds = 20000;

    // One event of the window: an idle event while the terminal asks for
    // them, else the next deadline (the clock moved on to it), followed by
    // an idle event as the toolkit sends after every event. False when
    // there is neither.
    bool Step()
    {
        if (m_idleWanted) {
            m_idleWanted = terminal.OnIdle();
            return true;
        }
        const std::optional<int64_t> next = terminal.NextDeadline();
        if (!next)
            return false;
        now = std::max(now, *next);
        terminal.OnDeadline(now);
        m_idleWanted = true;
        return true;
    }
    // The host's data arrived: the window runs the driver loop.
    void Woken() { m_idleWanted = true; }
    // Steps until decoded() says the unit the host sent last is decoded;
    // aborts when LivenessEvents pass without a unit decoded (words still
    // waiting, paced ones one a tick, are taken as they come), or when
    // nothing is left to happen.
    template <typename Decoded>
    void ExpectLive(Decoded decoded)
    {
        Woken();
        uint32_t decodedBefore = terminal.Decoding().sequence;
        for (int events = 0; !decoded(); ++events) {
            if (terminal.Decoding().sequence != decodedBefore) {
                decodedBefore = terminal.Decoding().sequence;
                events = 0;
            }
            if (events == LivenessEvents || !Step())
                std::abort();  // the terminal stopped decoding
        }
    }
    // For the targets that decode the input directly: the unit, delivered
    // by the connection after the input, reaches the decoder.
    void ExpectLiveAfter(int unit)
    {
        const uint32_t decodedBefore = terminal.Decoding().sequence;
        static_cast<FuzzConnection*>(terminal.Connection())->Deliver(unit);
        ExpectLive([&] { return terminal.Decoding().sequence != decodedBefore; });
    }

    // Drive 1 gets a disk from this maker at the start of every processor
    // run where it has none (the boot closes drives its settings do not
    // name, just before its first run).
    void UseDriveOneDisk(std::function<std::unique_ptr<FloppyImageStore>()> maker) { m_driveOneDisk = std::move(maker); }
    // This input's processor may take `runs` whole runs instead.
    void AllowRuns(int runs) { m_inputBudget = runs * FuzzRunBudget; }
    // Whether the processor may still run: a run under way, or budget for
    // another.
    bool BudgetLeft() const { return terminal.m_processorBudget > 0 || m_inputBudget > 0; }

    // ProcessorWatch
    void RunStarts(ZemloTerminal& running) override
    {
        running.m_processorBudget = std::min(running.m_processorBudget, m_inputBudget);
        m_inputBudget -= running.m_processorBudget;
        if (m_driveOneDisk && !running.Drive(1).HasImage())
            running.AttachFloppyStore(1, m_driveOneDisk());
    }
    bool ResidentCallAllowed(const ZemloTerminal& calling, uint16_t address) override
    {
        m_residentWork = std::min(m_residentWork + ResidentWorkOf(calling, address), FuzzResidentWork + 1);
        return m_residentWork <= FuzzResidentWork;
    }

private:
    // Metrics that vary with the character, and a check that drawing stays
    // inside the display.
    class FuzzFonts : public OutlineFontRenderer {
    public:
        explicit FuzzFonts(bool available) : m_available(available) {}
        bool Measure(const OutlineFont& font, char32_t ch, int& width, int& height) override
        {
            width = static_cast<int>(ch % 23) + font.size % 7;
            height = static_cast<int>(ch % 31) + font.size;
            return m_available;
        }
        void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout&) override
        {
            constexpr int side = ZemloTerminal::ScreenSize;
            if (request.column < 0 || request.column >= side || request.topRow < 0 || request.topRow >= side)
                std::abort();
            pixels[request.topRow * side + request.column] ^= 1;
        }

    private:
        bool m_available;
    };

    // What one input's terminal leaves to the next.
    static DisplayModel::Storage& SpareStorage()
    {
        static DisplayModel::Storage storage;
        return storage;
    }
    static void* Storage()
    {
        alignas(FuzzTerminal) static unsigned char storage[sizeof(FuzzTerminal)];
        return storage;
    }

    FuzzTerminal(const FuzzSetup& setup, int connMode, DisplayModel::Storage& spare)
        : m_fonts(setup.fonts), terminal(*this, SettingsFor(setup), PixelLayout(), std::move(spare))
    {
        UseManualClock(0);
        clockStep = ClockStepNanoseconds;
        fontRenderer = &m_fonts;
        terminal.SetProcessorWatch(this);
        terminal.m_runBudget = FuzzRunBudget;
        terminal.m_asciiPlainPhase = setup.plainPhase;
        terminal.AdoptConnection(std::make_unique<FuzzConnection>(
            connMode, setup.backlog ? ZemloTerminal::DeferredEchoThreshold + 1 : 0));
        if (setup.tracing)
            TraceFile::Instance().Open(std::string());  // standard output
        else
            TraceFile::Instance().Close();
    }
    // The work of the call at address; more than the whole budget for a
    // string that does not end within it.
    static int ResidentWorkOf(const ZemloTerminal& calling, uint16_t address)
    {
        int work = ResidentCallWork;
        const ResidentEntryInfo* entry = FindResidentEntry(address);
        if (entry && entry->entry == ResidentEntry::Chars) {
            // Up to the string's end, 0x3F 0x00, as the resident reads it.
            for (uint16_t at = calling.Cpu().Reg(Z80::RegHL); work <= FuzzResidentWork; ++at, ++work)
                if (calling.Machine().ReadRAM(at) == 0x3F && calling.Machine().ReadRAM(static_cast<uint16_t>(at + 1)) == 0)
                    break;
        } else if (entry && entry->entry == ResidentEntry::LoadCharacters) {
            work += static_cast<uint16_t>(8 * calling.Cpu().Reg(Z80::RegHL)) / 8;
        }
        return work;
    }

    static TerminalSettings SettingsFor(const FuzzSetup& setup)
    {
        TerminalSettings settings;
        settings.noColor = setup.noColor;
        settings.noColorShips = setup.noColorShips;
        settings.charDelay = 0;
        return settings;
    }

    FuzzFonts m_fonts;
    bool m_idleWanted = false;
    int m_residentWork = 0;
    int m_inputBudget = FuzzInputBudget;
    std::function<std::unique_ptr<FloppyImageStore>()> m_driveOneDisk;

public:
    ZemloTerminal terminal;
};
