// The MicroTutor resident, carried out natively: every jump, call or return
// into 0x0000-0x1FFF lands here (the machine's host call ResidentCall) and
// runs the entry of that address on the engine's drawing operations, with
// the processor's registers and memory reached through the machine's
// accessors and the terminal registers through its named view.
//
// Entries that return to their caller answer ResidentReturn; r.main, r.init
// and a wild jump stop the processor (ResidentStop); addresses from 0x2000
// up are ordinary RAM and never reach here. GUI thread only, like the rest
// of the engine.
#include <cstdio>

#include "diagnostics/diagnostic_limit.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "mtutor/resident_entries.h"

namespace {

constexpr int kCoordinateMask = 0x1FF;
constexpr int kExecResumeMs = 30;
constexpr int kWait16Ms = 15;
constexpr uint16_t kSsfStopCws = 0x1D00;
constexpr uint16_t kSsfStartCws = 0x1F00;
constexpr int kSsfTouchDevice = 1;
constexpr int kSsfCycleDevice = 15;
constexpr uint8_t kSsfCycle[4] = {0xCC, 0x63, 0x33, 0x40};
constexpr uint16_t kXmitToMtutorKey = 0x3A;
constexpr int kStringEnd = 0x3F;
constexpr int kGlyphWordsPerChar = 8;

}  // namespace

// Host-loaded code can jump wild as often as it likes: the lines on the two
// streams are limited as other repeated diagnostics are.
Z80Bus::ResidentResult ZemloTerminal::WildJump(uint16_t address)
{
    static DiagnosticLimit errorLines("Wild jump", stderr);
    static DiagnosticLimit outputLines("Wild jump/call/ret");
    errorLines.Print("Wild jump to %04x\n", address);
    outputLines.Print("Wild jump/call/ret to %04x\n", address);
    Trace("Wild jump/call/ret to %04x", address);
    Registers().SetKeysToMtutor(false);
    m_localBooted = false;
    return Z80Bus::ResidentStop;
}

Z80Bus::ResidentResult ZemloTerminal::ResidentCall(uint16_t address)
{
    if (m_processorWatch && !m_processorWatch->ResidentCallAllowed(*this, address))
        return Z80Bus::ResidentStop;
    Z80& cpu = Cpu();
    const uint16_t hl = cpu.Reg(Z80::RegHL);
    const uint16_t de = cpu.Reg(Z80::RegDE);
    if (m_tracing)
        TraceFile::Instance().TraceLineFormatted("Resident call %04x %s DE=%04x HL=%04x", address,
                                                 ResidentTraceName(address), de, hl);
    const ResidentEntryInfo* info = FindResidentEntry(address);
    if (!info)
        return WildJump(address);

    using E = ResidentEntry;
    switch (info->entry) {
    case E::Main:
        m_host.RefreshDisplay();
        return Z80Bus::ResidentStop;
    case E::Init:
        m_host.RefreshDisplay();
        SetConnectionStatusText(m_host.Translate(" Program ended"));
        return Z80Bus::ResidentStop;
    case E::Dot:
        m_X = hl & kCoordinateMask;
        m_Y = de & kCoordinateMask;
        m_display.PlotDot(m_X, m_Y, CurrentPen());
        m_host.RefreshDisplay();
        break;
    case E::Line:
        m_display.PlotLine(m_X, m_Y, hl & kCoordinateMask, de & kCoordinateMask, CurrentPen());
        m_X = hl & kCoordinateMask;
        m_Y = de & kCoordinateMask;
        m_host.RefreshDisplay();
        break;
    case E::Chars:
        ResidentChars(hl);
        m_host.RefreshDisplay();
        break;
    case E::Block:
        m_display.BlockErase(WordAt(hl) & kCoordinateMask, WordAt(hl + 2) & kCoordinateMask,
                             WordAt(hl + 4) & kCoordinateMask, WordAt(hl + 6) & kCoordinateMask, CurrentPen());
        m_host.RefreshDisplay();
        break;
    case E::InputX: cpu.SetReg(Z80::RegHL, static_cast<uint16_t>(m_X)); break;
    case E::InputY: cpu.SetReg(Z80::RegHL, static_cast<uint16_t>(m_Y)); break;
    case E::OutputX: m_X = hl & kCoordinateMask; break;
    case E::OutputY: m_Y = hl & kCoordinateMask; break;
    case E::Transmit: ResidentTransmit(); break;
    case E::Mode:
        if (hl & 1)
            FullScreenErase();
        m_xorMode = false;
        SetModeByte(static_cast<uint8_t>((hl & 0xFF) >> 1 & 0x1F));
        break;
    case E::StepX: m_X = (Registers().StepDirection() & 2) ? m_X - 1 : m_X + 1; break;
    case E::StepY: m_Y = (Registers().StepDirection() & 1) ? m_Y - 1 : m_Y + 1; break;
    case E::WriteErase:
        m_display.PlotDot(m_X, m_Y, CurrentPen());
        m_host.RefreshDisplay();
        break;
    case E::Direction: Registers().SetStepDirection(static_cast<uint8_t>(hl & 3)); break;
    case E::Input:
        m_host.OnMtutorInputPoll();
        if (m_tracing)
            TraceFile::Instance().TraceLineFormatted("R_INPUT: %04x", m_mtutorKey);
        cpu.SetReg(Z80::RegHL, m_mtutorKey);
        m_mtutorKey = 0xFFFF;
        break;
    case E::SpecialFunction: ResidentSpecialFunction(); break;
    case E::CharacterMode: SetCharModeByte(static_cast<uint8_t>(hl)); break;
    case E::Exec:
        Trace("R.EXEC");
        StartClock(TerminalClock::MtutorResume, kExecResumeMs, false);
        cpu.RequestStop();
        break;
    case E::LoadCharacters: ResidentLoadCharacters(); break;
    case E::Alarm: m_host.RingBell(); break;
    case E::ForegroundRegisters: SetHostColour(false, RgbColor::Of(hl >> 8, hl & 0xFF, de >> 8)); break;
    case E::ForegroundBytes: SetHostColour(false, ColourBytesAt(de)); break;
    case E::ForegroundRecord: SetHostColour(false, ColourRecordAt(hl)); break;
    case E::BackgroundRegisters: SetHostColour(true, RgbColor::Of(hl >> 8, hl & 0xFF, de >> 8)); break;
    case E::BackgroundBytes: SetHostColour(true, ColourBytesAt(de)); break;
    case E::BackgroundRecord: SetHostColour(true, ColourRecordAt(hl)); break;
    case E::PaintRegister:
        PaintFill(hl);
        m_host.RefreshDisplay();
        break;
    case E::PaintWord:
        PaintFill(WordAt(de));
        m_host.RefreshDisplay();
        break;
    case E::LessonMark:
        std::printf("MTUTOR LESSON MARK %d\n", m_machine.ReadRAM(de) << 8 | m_machine.ReadRAM(static_cast<uint16_t>(de + 1)));
        break;
    case E::Wait16: SleepProcessor(kWait16Ms); break;
    case E::SleepRegister: SleepProcessor(hl); break;
    case E::SleepWord: SleepProcessor(WordAt(de)); break;
    case E::ExternalOutput:
    case E::GetJob:
    case E::ExecJob:
    case E::Nothing:
    case E::Dummy2:
    case E::Dummy3: break;
    }
    // A resident call costs real time the processor's T-states do not
    // show (a string of characters, a paint): a driver-loop slice that is
    // over ends the run here, so a routine calling one in a loop cannot
    // hold the window for a whole processor chunk.
    if (SliceOver())
        cpu.EndRunEarly();
    return Z80Bus::ResidentReturn;
}

// Bytes up to 0x3F 0x00; a byte with bit 6 set comes from the next
// character memory, the character-mode byte restored after it.
// A string without its end stops after one pass through memory.
void ZemloTerminal::ResidentChars(uint16_t address)
{
    for (unsigned n = 0; n < 0x10000; ++n, ++address) {
        const uint8_t b = m_machine.ReadRAM(address);
        if (b == kStringEnd && m_machine.ReadRAM(static_cast<uint16_t>(address + 1)) == 0)
            return;
        if (b < 0x40) {
            PlotCharCode(b);
            continue;
        }
        const uint8_t mode = CharModeByte();
        const int next = ((mode >> 1) & 7) + 1;
        SetCharModeByte(static_cast<uint8_t>((mode & ~0x1E) | (next << 1)));
        PlotCharCode(b & 0x3F);
        SetCharModeByte(mode);
    }
}

void ZemloTerminal::ResidentTransmit()
{
    const uint8_t routing = Registers().KeyRouting();
    const uint16_t key = Cpu().Reg(Z80::RegHL);
    if (key != kXmitToMtutorKey)
        Registers().SetKeyRouting(0);
    m_residentTransmit = true;
    SendKey(key);
    m_residentTransmit = false;
    Registers().SetKeyRouting(routing);
}

void ZemloTerminal::ResidentSpecialFunction()
{
    const uint16_t w = Cpu().Reg(Z80::RegHL);
    const int device = (w >> 10) & 0x1F;
    const bool input = (w >> 9) & 1;
    Registers().SetLastSpecialFunction(static_cast<uint8_t>(w));
    if (device == kSsfCycleDevice && input && !(w & 0x100))
        Cpu().SetRegLow(Z80::RegHL, kSsfCycle[m_ssfCycle++ & 3]);
    if (w == kSsfStopCws) {
        Trace("R_SSF; stop cws mode; %04x", w);
        m_ascii.SetCwsMode(AsciiDecoder::CwsReady);
    } else if (w == kSsfStartCws) {
        Trace("R_SSF; start cws mode; %04x", w);
        m_ascii.SetCwsMode(AsciiDecoder::CwsCollecting);
    } else if (device == kSsfTouchDevice && !input) {
        Trace("R_SSF %04x", w);
        m_host.SetTouchEnabled((w >> 5) & 1);
    }
}

// DE: the glyph data, HL: the number of characters. The words go in as
// mode 2 data words do, from the cell of the character memory DE is in.
void ZemloTerminal::ResidentLoadCharacters()
{
    const int base = Registers().CharMemoryBase();
    uint16_t de = Cpu().Reg(Z80::RegDE);
    const int cells = (static_cast<int>(de) - base) / 16;
    m_memoryAddress = static_cast<uint16_t>(base + 16 * cells);
    const auto words = static_cast<uint16_t>(kGlyphWordsPerChar * Cpu().Reg(Z80::RegHL));
    for (unsigned i = 0; i < words; ++i) {
        StoreMemoryWord(WordAt(de));
        de = static_cast<uint16_t>(de + 2);
    }
    Cpu().SetReg(Z80::RegDE, de);
}

void ZemloTerminal::SetHostColour(bool background, const RgbColor& colour)
{
    (background ? m_hostBg : m_hostFg) = colour;
    SetColors(m_hostFg, m_hostBg);
}

RgbColor ZemloTerminal::ColourBytesAt(uint16_t address) const
{
    return RgbColor::Of(m_machine.ReadRAM(address), m_machine.ReadRAM(static_cast<uint16_t>(address + 1)),
                        m_machine.ReadRAM(static_cast<uint16_t>(address + 2)));
}

// Byte 1 the number of significant bits, bytes 2-4 the value, most
// significant first. More than 24 bits means all 24.
RgbColor ZemloTerminal::ColourRecordAt(uint16_t address) const
{
    const int bits = m_machine.ReadRAM(static_cast<uint16_t>(address + 1));
    const uint32_t value = uint32_t(m_machine.ReadRAM(static_cast<uint16_t>(address + 2))) << 16 |
                           uint32_t(m_machine.ReadRAM(static_cast<uint16_t>(address + 3))) << 8 |
                           m_machine.ReadRAM(static_cast<uint16_t>(address + 4));
    const uint32_t v = bits >= 24 ? value : value >> (24 - bits);
    return RgbColor::Of((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
