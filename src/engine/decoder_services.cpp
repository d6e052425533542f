// The terminal's side of its decoders: each unit of host output counted
// and handed to the decoder of the protocol, and what the decoders ask of
// the terminal (DecoderContext) beyond the registers: memory data, echo
// replies, the operating system's report, host routines on the processor,
// the station and sign-on texts, the bell, the ASCII phase.
#include <cstring>

#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr uint16_t kResidentMainEntry = 0x003D;
constexpr int kLastCharMemoryOffset = 2032;

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        AppendUtf8(out, c);
    return out;
}
}  // namespace

bool ZemloTerminal::DecodeWord(int word, bool asciiMode)
{
    ++m_decodePosition.sequence;
    bool changed;
    if (asciiMode) {
        m_decodePosition.word = static_cast<uint32_t>(word);
        changed = m_ascii.Decode(word);
    } else {
        const uint32_t classicWord = static_cast<uint32_t>(word) & 0x7FFFF;
        m_decodePosition.word = classicWord;
        changed = m_classic.Decode(classicWord);
    }
    m_decodePosition.word = 0;
    return changed;
}

// The last character word that fits M2/M3 is 1016 (offset 2032): the final
// seven words of M3 code 63 are reachable only through Z80 memory.
void ZemloTerminal::StoreMemoryWord(uint32_t word)
{
    const uint16_t address = static_cast<uint16_t>(m_memoryAddress);
    m_machine.WriteRAM16(address, static_cast<uint16_t>(word));
    const int offset = static_cast<int>(m_memoryAddress & 0xFFFF) - Registers().CharMemoryBase();
    if (offset >= 0 && offset <= kLastCharMemoryOffset) {
        if ((word & 0x30000) == 0) {
            Trace("character memdata %06o to char word %04o", word & 0xFFFF, offset / 2);
            m_charMemory[offset / 2] = static_cast<uint16_t>(word);
        }
    } else {
        Trace("memdata %04x to %04x", word & 0xFFFF, address);
    }
    m_memoryAddress = (m_memoryAddress + 2) & 0xFFFF;
}

// A reply waits in the deferred echo key while the host is far ahead of the
// display, so that it answers the word the host is waiting on, not an
// earlier one.
void ZemloTerminal::ReplyEcho(int value)
{
    if (!m_connection)
        return;
    const int key = value + 0x80;
    if (m_connection->PendingWords() <= DeferredEchoThreshold) {
        SendKey(key);
        m_deferredEchoKey = -1;
    } else {
        m_deferredEchoKey = key;
    }
}

void ZemloTerminal::SendDeferredEcho()
{
    if (m_deferredEchoKey == -1)
        return;
    const int key = m_deferredEchoKey;
    m_deferredEchoKey = -1;
    SendKey(key);
}

// Mac OS versions arrive from the toolkit as two-digit BCD.
void ZemloTerminal::ReportOperatingSystem()
{
    int identifier = 0, major = 0, minor = 0;
    m_host.OperatingSystem(identifier, major, minor);
    if (identifier == 1 || identifier == 2) {
        major = (major >> 4) * 10 + (major & 0xF);
        minor = (minor >> 4) * 10 + (minor & 0xF);
    }
    SendWithPauses({identifier, major, minor});
}

// DE holds the word's low 16 bits, C bits 16-18. Modes 5 and 6 take over
// from a MicroTutor resume that was due.
void ZemloTerminal::CallHostRoutine(int mode, uint32_t word, bool fresh)
{
    if (mode != 7 && ClockRunning(TerminalClock::MtutorResume))
        StopClock(TerminalClock::MtutorResume);
    Z80& cpu = Cpu();
    cpu.SetReg(Z80::RegDE, static_cast<uint16_t>(word));
    cpu.SetRegLow(Z80::RegBC, static_cast<uint8_t>((word >> 16) & 7));
    CallResidentHandler(mode, fresh);
}

// A fresh call starts a new stack that returns into the resident main
// loop; a nested call pushes the current PC.
void ZemloTerminal::CallResidentHandler(int mode, bool fresh)
{
    Z80& cpu = Cpu();
    if (fresh) {
        m_machine.WriteRAM(0xFFFE, 0);
        m_machine.WriteRAM(0xFFFD, static_cast<uint8_t>(kResidentMainEntry));
        cpu.SetReg(Z80::RegSP, 0xFFFD);
    } else {
        uint16_t sp = cpu.Reg(Z80::RegSP);
        sp = static_cast<uint16_t>(sp - 1);
        m_machine.WriteRAM(sp, static_cast<uint8_t>(cpu.PC() >> 8));
        sp = static_cast<uint16_t>(sp - 1);
        m_machine.WriteRAM(sp, static_cast<uint8_t>(cpu.PC()));
        cpu.SetReg(Z80::RegSP, sp);
    }
    cpu.SetPC(Registers().RoutineVector(mode));
    StartHostRoutine();
}

void ZemloTerminal::SetStation(const std::string& station)
{
    m_station = station;
    PushConnectionSettings();
    m_host.UpdateTitle();
}

// "name=", "group=", "system=" and "station=" each up to a semicolon.
void ZemloTerminal::SignOn(const std::u16string& metadata)
{
    const std::string text = Narrow(metadata);
    const struct {
        const char* key;
        std::string* field;
    } fields[] = {
        {"name=", &m_signonName}, {"group=", &m_signonGroup}, {"system=", &m_signonSystem}, {"station=", &m_station}};
    for (const auto& f : fields) {
        const size_t at = text.find(f.key);
        if (at == std::string::npos)
            continue;
        std::string value = text.substr(at + std::strlen(f.key));
        const size_t semicolon = value.find(';');
        if (semicolon != std::string::npos)
            value.erase(semicolon);
        *f.field = value;
    }
    PushConnectionSettings();
    m_host.UpdateTitle();
}

void ZemloTerminal::EnterPlato()
{
    m_asciiPlainPhase = false;
    PushConnectionSettings();
}

void ZemloTerminal::LeavePlato()
{
    m_asciiPlainPhase = true;
    m_flowControl = false;
    PushConnectionSettings();
    m_featuresReported = false;
}

void ZemloTerminal::EnableFlowControl()
{
    m_flowControl = true;
    PushConnectionSettings();
}

void ZemloTerminal::Beep()
{
    if (!m_settings.beep)
        return;
    Trace("beep");
    m_host.RingBell();
    m_host.RequestAttention();
}
