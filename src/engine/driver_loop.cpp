// Driver loop: moves host output from the connection into the decoder on
// the GUI thread, paces words that ask for a pause (the 1260-baud classic
// line, ASCII NULs), shares the thread with the MicroTutor processor, and
// reports connection failures.
//
// Without pacing, a run decodes what is available for up to one time slice
// (decoder_slices.cpp) with a single refresh, and the next run goes on
// where it stopped. A paced word is parked and decoded on a later
// display-timer tick, and a pause of the decoder waits for a tick too, so
// the window stays responsive.
#include <ctime>
#include <iterator>

#include "engine/zemlo_terminal.h"

namespace {
constexpr int kAsciiPaceMs = 8;
constexpr int kClassicPaceMs = 17;
// A MicroTutor program that has not yielded for this long is busy: it goes
// on for one slice every kBusyPauseMs, some tenth of a core, instead of at
// every idle event.
constexpr int64_t kBusyAfterNanoseconds = 1000000000;
constexpr int kBusyPauseMs = 36;

bool EndsTheRun(int c)
{
    return c == WordNone || c == WordBadHost || c == WordConnLost || c == WordConnFailed;
}

// The time slice of one run of the driver loop.
class Slice {
public:
    explicit Slice(ZemloTerminal& t) : m_terminal(t)
    {
        t.m_sliceDeadline = t.SteadyNanoseconds() + ZemloTerminal::SliceNanoseconds;
    }
    ~Slice() { m_terminal.m_sliceDeadline = 0; }
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;

private:
    ZemloTerminal& m_terminal;
};

std::string LocalTimeAndDate(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[64], date[64];
    std::strftime(time, sizeof time, "%X", &local);
    std::strftime(date, sizeof date, "%x", &local);
    char text[256];
    std::snprintf(text, sizeof text, format, time);
    return text + std::string(date);
}
}  // namespace

void ZemloTerminal::RunDecoder()
{
    Registers().ClearRunByte();
    m_decoderBehind = false;
    if (EndPause())
        return;
    const Slice slice(*this);
    bool changed = false;
    if (HostRoutineRunning()) {
        RunProcessorSlices();
        changed = true;
    }
    if (!HostRoutineRunning() && m_pendingWord >= 0) {
        m_classic.ClearPacingSkip();
        changed |= DecodeWord(m_pendingWord, AsciiMode());
        m_pendingWord = -1;
    }
    int c = WordNone;
    while (!m_localBooted && m_connection) {
        if (HostRoutineRunning() || m_pausing || SliceOver()) {
            m_decoderBehind = !m_pausing && !ProcessorAsleep();
            break;
        }
        c = NextInput();
        if (EndsTheRun(c))
            break;
        if (c < WordPaced) {
            m_classic.ClearPacingSkip();
            changed |= DecodeWord(c, AsciiMode());
            continue;
        }
        if ((m_classic.SkipsPacing() && c == WordPaced) || (c == (WordPaced | 1) && !AsciiMode()))
            continue;
        m_delayTicks = c >> 19;
        m_pendingWord = c & 0x7FFFF;
        StartClock(TerminalClock::Display, AsciiMode() ? kAsciiPaceMs : kClassicPaceMs, true);
        if (changed)
            m_host.RefreshDisplay();
        return;
    }
    if (changed)
        m_host.RefreshDisplay();
    if (m_localBooted)
        return;
    if (c == WordBadHost || c == WordConnLost || c == WordConnFailed)
        ReportConnectionFailure(c);
}

void ZemloTerminal::DecodeAtOnce(int c)
{
    if (c >= 0)
        DecodeWord(c & 0x7FFFF, AsciiMode());
    FinishPauses();
}

void ZemloTerminal::ReportConnectionFailure(int code)
{
    SetConnectionStatusText(m_host.Translate(" Not connected"));
    const bool dropped = code == WordConnLost;
    const std::string format =
        dropped ? m_host.Translate("Dropped connection @ %s on ") : m_host.Translate("Connection failed @ %s on ");
    const std::string message = LocalTimeAndDate(format.c_str());
    Trace("%s", message.c_str());
    m_host.ShowConnectionFailure(code, LocalTimeAndDate(m_host.Translate("%s on ").c_str()));
}

// The processor yields to the decoder when it has stopped itself or asked
// to be stopped; a budget-ended run is simply continued, one slice at a
// time (a busy program's by the resume timer only). A host routine under
// way is the decoder's own work.
void ZemloTerminal::DecodeOrResume(bool fromTimer)
{
    if (HostRoutineRunning() || !Cpu().RunActive() || Cpu().StoppedOnRequest()) {
        if (fromTimer)
            StopClock(TerminalClock::Display);
        RunDecoder();
        if (!ClockRunning(TerminalClock::MtutorResume) || ProcessorAsleep())
            return;
        StopClock(TerminalClock::MtutorResume);
    } else if (m_programBusy) {
        return;
    }
    ResumeInSlice();
}

void ZemloTerminal::OnMtutorResumeTimer()
{
    ResumeInSlice();
}

// Only MicroTutor and a host routine under way go on, and only while they
// run: a program that has stopped (r.main, r.init, a wild jump, the end of a
// host routine) stays stopped, whatever timer is left from it.
void ZemloTerminal::ResumeInSlice()
{
    if (!Cpu().RunActive() || (!m_localBooted && !m_hostRoutine))
        return;
    const Slice slice(*this);
    ResumeMtutor();
    if (!m_hostRoutine)
        FollowBusyProgram();
}

// After a slice of a MicroTutor program: one that has run for more than a
// second without yielding or stopping is busy, and says so in the status
// bar, until it yields or stops (a wild jump included). A yield whose stop
// is still to come (the slice ended at its resident call) counts.
void ZemloTerminal::FollowBusyProgram()
{
    if (!Cpu().RunActive() || Cpu().StoppedOnRequest() || Cpu().StopRequested()) {
        m_busySince = 0;
        SetProgramBusy(false);
        return;
    }
    const int64_t now = SteadyNanoseconds();
    if (m_busySince == 0)
        m_busySince = now;
    else if (now - m_busySince > kBusyAfterNanoseconds)
        SetProgramBusy(true);
    if (m_programBusy)
        StartClock(TerminalClock::MtutorResume, kBusyPauseMs, false);
}

void ZemloTerminal::SetProgramBusy(bool busy)
{
    if (busy == m_programBusy)
        return;
    m_programBusy = busy;
    SetConnectionStatusText(m_host.Translate(busy ? " Program busy" : " Booted from floppy"));
}

void ZemloTerminal::ServeBootRequest()
{
    if (m_bootRequest) {
        m_bootRequest = false;
        BootInSlice();
    }
}

// The boot's first run is a slice too; the program goes on from the idle
// events.
void ZemloTerminal::BootInSlice()
{
    const Slice slice(*this);
    BootMtutor();
    FollowBusyProgram();
}

void ZemloTerminal::OnDisplayTick()
{
    ServeBootRequest();
    if (--m_delayTicks > 0)
        return;
    DecodeOrResume(true);
}

bool ZemloTerminal::OnIdle()
{
    ServeBootRequest();
    if (!m_connection && !m_localBooted)
        return false;
    if (ClockRunning(TerminalClock::Display))
        return false;
    DecodeOrResume(false);
    return WantsMoreIdle();
}

bool ZemloTerminal::WantsMoreIdle() const
{
    if (ClockRunning(TerminalClock::Display))
        return false;
    const bool processorBusy = Cpu().RunActive() && !Cpu().StoppedOnRequest() && !m_programBusy;
    return processorBusy || m_decoderBehind || HostRoutineRunning() ||
           (m_connection && m_connection->PendingWords() > 0);
}

int ZemloTerminal::ResumeMtutor()
{
    if (m_processorStopped)
        return 0;
    m_savedFg = m_hostFg;
    m_savedBg = m_hostBg;
    SetColors(m_mtutorFg, m_mtutorBg);
    const int used = RunProcessor();
    m_mtutorFg = m_hostFg;
    m_mtutorBg = m_hostBg;
    SetColors(m_savedFg, m_savedBg);
    return used;
}

// In the driver loop's slices a run goes on where the last slice stopped,
// with what is left of its budget (decoder_slices.cpp).
int ZemloTerminal::RunProcessor()
{
    if (m_processorBudget == 0)
        m_processorBudget = m_runBudget;
    m_mtutorLevel = m_machine.ApplyResidentPatches();
    if (m_processorWatch)
        m_processorWatch->RunStarts(*this);
    return RunProcessorSlices();
}

// --- deadlines -------------------------------------------------------------------

void ZemloTerminal::StartClock(TerminalClock clock, int milliseconds, bool periodic)
{
    m_clocks.Start(clock, milliseconds, periodic, SteadyNanoseconds());
    m_host.DeadlinesChanged();
}

void ZemloTerminal::StopClock(TerminalClock clock)
{
    m_clocks.Stop(clock);
    m_host.DeadlinesChanged();
}

void ZemloTerminal::OnDeadline(int64_t now)
{
    constexpr TerminalClock kServingOrder[] = {TerminalClock::Display, TerminalClock::MtutorTick,
                                               TerminalClock::Second, TerminalClock::MtutorResume,
                                               TerminalClock::Paste};
    static_assert(std::size(kServingOrder) == TerminalClocks::Count);
    for (TerminalClock clock : kServingOrder)
        if (m_clocks.TakeDue(clock, now))
            ServeClock(clock);
    m_host.DeadlinesChanged();
}

void ZemloTerminal::ServeClock(TerminalClock clock)
{
    switch (clock) {
    case TerminalClock::Display: OnDisplayTick(); break;
    case TerminalClock::MtutorTick: OnMtutorTick(); break;
    case TerminalClock::Second: OnSecondTick(); break;
    case TerminalClock::MtutorResume: OnMtutorResumeTimer(); break;
    case TerminalClock::Paste: OnPasteTick(); break;
    }
}
