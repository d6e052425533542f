// Classic protocol decoder: 19-bit output words, commands and data modes.
//
// Bit 18 marks a data word, handled by the data-mode handler selected by
// the mode byte; otherwise bits 15-17 select the command. Every word is
// complete in itself; the only multi-word sequences are block-erase pairs,
// metadata strings and deferred echo replies.
#include <cstring>

#include "engine/ascii_tables.h"
#include "engine/glyph_tables.h"
#include "engine/trace_file.h"
#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr uint32_t kDataWordBit = 1u << 18;
constexpr uint16_t kResidentMainEntry = 0x003D;
constexpr int kDefaultTermType = 10;

inline int Bits(uint32_t word, int low, int count)
{
    return static_cast<int>((word >> low) & ((1u << count) - 1));
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        AppendUtf8(out, c);
    return out;
}
}  // namespace

const ZemloTerminal::ModeHandler ZemloTerminal::s_modeHandlers[8] = {
    &ZemloTerminal::ModeDot,        &ZemloTerminal::ModeLine, &ZemloTerminal::ModeMemData, &ZemloTerminal::ModeChars,
    &ZemloTerminal::ModeBlockErase, &ZemloTerminal::Mode5,    &ZemloTerminal::Mode6,       &ZemloTerminal::Mode7,
};

bool ZemloTerminal::DecodeWord(int word, bool asciiMode)
{
    if (asciiMode)
        return DecodeAsciiUnit(word);
    return DecodeClassicWord(static_cast<uint32_t>(word) & 0x7FFFF);
}

bool ZemloTerminal::DecodeClassicWord(uint32_t word)
{
    ++m_seq;
    m_currentWord = word;
    if ((word & 0x78000) != 0 || (word & 1) != 0)
        m_wc = (m_wc + 1) & 0x7F;

    bool changed = false;
    if (word & kDataWordBit) {
        ++m_dataWordCount;
        const int mode = DataMode();
        (this->*s_modeHandlers[mode])(word);
        changed = mode != 2;
    } else {
        switch (Bits(word, 15, 3)) {
        case 0: NopWord(word); break;
        case 1: LoadMode(word, changed); break;
        case 2: LoadCoordinate(word); break;
        case 3: LoadEcho(word); break;
        case 4:
            m_memoryAddress = word & 0x7FFF;
            TraceMessage("load address %o (0x%x)", m_memoryAddress, m_memoryAddress);
            break;
        case 5:
            if (Bits(word, 10, 5) == 1) {
                TraceMessage("ssf touch %o", word & 0x7FFF);
                m_host.SetTouchEnabled(Bits(word, 5, 1) != 0);
            } else {
                TraceMessage("ssf %o", word & 0x7FFF);
            }
            break;
        default: TraceMessage("Ext %07o", word & 0xFFFF); break;
        }
    }
    m_currentWord = 0;
    return changed;
}

void ZemloTerminal::NopWord(uint32_t word)
{
    TraceMessage("nop");
    const int code = Bits(word, 0, 6);
    switch (Bits(word, 9, 6)) {
    case 042: {
        char station[32];
        std::snprintf(station, sizeof station, "%d-%d", Bits(word, 5, 4), Bits(word, 0, 5));
        m_station = station;
        PushConnectionSettings();
        m_host.UpdateTitle();
        break;
    }
    case 043:
        if (!m_metaCollecting) {
            m_metaCollecting = true;
            m_metaDataText.clear();
            if (AddClassicMetaChar(code))
                ParseSignonInfo();
        }
        break;
    case 044:
        if (m_metaCollecting && AddClassicMetaChar(code))
            ParseSignonInfo();
        break;
    case 045:
        if (m_metaCollecting) {
            m_metaCollecting = false;
            AddClassicMetaChar(code);
            ParseSignonInfo();
        }
        break;
    case 050: SelectFontFamily(code); break;
    case 051: m_font.size = code < 1 ? 1 : code; break;
    case 052:
        SetFontFlags(code);
        ApplyFont();
        break;
    case 053: SendWithPauses({m_fontCharWidth, m_fontCharHeight}); break;
    case 054: ReportOperatingSystem(); break;
    default: break;
    }
}

bool ZemloTerminal::AddClassicMetaChar(int code)
{
    TraceMessage("plato meta data: %d", code);
    if (m_metaDataText.size() >= MetaDataLimit) {
        TraceMessage("plato meta data limit reached: 1000 bytes");
        m_metaCollecting = false;
        return true;
    }
    if (const char16_t ch = MetaDataCharFor(code))
        m_metaDataText += ch;
    return false;
}

void ZemloTerminal::ParseSignonInfo()
{
    const std::string text = Narrow(m_metaDataText);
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

void ZemloTerminal::LoadMode(uint32_t word, bool& changed)
{
    m_dataWordCount = 0;
    if (word & (1u << 13))
        m_wc = Bits(word, 6, 7);
    m_xorMode = false;
    SetModeByte(static_cast<uint8_t>(Bits(word, 1, 5)));
    if (word & 1) {
        FullScreenErase();
        changed = true;
    }
    TraceMessage("load mode %d screen %d", ModeByte(), int(word & 1));
}

void ZemloTerminal::LoadCoordinate(uint32_t word)
{
    const int value = Bits(word, 0, 9);
    const bool isY = word & (1u << 9);
    int& coordinate = isY ? m_Y : m_X;
    if (word & (1u << 11))
        coordinate = static_cast<int>(static_cast<unsigned>(coordinate) +
                                      static_cast<unsigned>((word & (1u << 10)) ? -value : value));
    else
        coordinate = value;
    const bool margin = word & (1u << 12);
    if (margin)
        SetMargin(coordinate);
    TraceMessage("load coord %c %d %s", isY ? 'Y' : 'X', value, margin ? "margin" : "");
}

void ZemloTerminal::LoadEcho(uint32_t word)
{
    const int echo = Bits(word, 0, 7);
    switch (echo) {
    case 0160: {
        const int type = m_settings.termtype >= 0 ? m_settings.termtype : kDefaultTermType;
        TraceMessage("load echo termtype %d", type + 0x70);
        ReplyEcho(type);
        break;
    }
    case 0173:
        if (m_settings.beep) {
            TraceMessage("beep");
            m_host.RingBell();
            m_host.RequestAttention();
        }
        break;
    case 0175:
        TraceMessage("report MAR %o", m_memoryAddress);
        ReplyEcho(static_cast<int>(m_memoryAddress));
        break;
    default:
        TraceMessage("load echo %d", echo);
        ReplyEcho(echo);
        break;
    }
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

bool ZemloTerminal::ModeDot(uint32_t word)
{
    const int x = Bits(word, 9, 9), y = Bits(word, 0, 9);
    TraceMessage("dot %d %d", x, y);
    m_display.PlotDot(x, y, CurrentPen());
    m_X = x;
    m_Y = y;
    return true;
}

bool ZemloTerminal::ModeLine(uint32_t word)
{
    const int x = Bits(word, 9, 9), y = Bits(word, 0, 9);
    TraceMessage("lineto %d %d", x, y);
    m_display.PlotLine(m_X, m_Y, x, y, CurrentPen());
    m_X = x;
    m_Y = y;
    return true;
}

// The last character word that fits M2/M3 is 1016 (offset 2032): the final
// seven words of M3 code 63 are reachable only through Z80 memory.
bool ZemloTerminal::ModeMemData(uint32_t word)
{
    const uint16_t address = static_cast<uint16_t>(m_memoryAddress);
    WriteRAM(address, static_cast<uint8_t>(word));
    WriteRAM(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(word >> 8));
    const int offset = static_cast<int>(m_memoryAddress & 0xFFFF) - ReadRAM16(AddrCharMemBase);
    if (offset >= 0 && offset <= 2032) {
        if ((word & 0x30000) == 0) {
            TraceMessage("character memdata %06o to char word %04o", word & 0xFFFF, offset / 2);
            m_charMemory[offset / 2] = static_cast<uint16_t>(word);
        }
    } else {
        TraceMessage("memdata %04x to %04x", word & 0xFFFF, address);
    }
    m_memoryAddress = (m_memoryAddress + 2) & 0xFFFF;
    return false;
}

bool ZemloTerminal::ModeChars(uint32_t word)
{
    const int codes[3] = {Bits(word, 12, 6), Bits(word, 6, 6), Bits(word, 0, 6)};
    if (TraceFile::Instance().IsOpen()) {
        std::string shown;
        for (int code : codes)
            AppendUtf8(shown, kGlyphUnicode[code]);
        TraceMessage("char %02o %02o %02o (%s)", codes[0], codes[1], codes[2], shown.c_str());
    }
    for (int code : codes)
        PlotCharCode(code);
    return true;
}

bool ZemloTerminal::ModeBlockErase(uint32_t word)
{
    if (m_dataWordCount & 1) {
        TraceMessage("block erase first word");
        m_blockEraseFirst = static_cast<int>(word);
        return true;
    }
    const uint32_t first = static_cast<uint32_t>(m_blockEraseFirst);
    const int x1 = Bits(first, 9, 9), y1 = Bits(first, 0, 9);
    const int x2 = Bits(word, 9, 9), y2 = Bits(word, 0, 9);
    TraceMessage("block erase %d %d to %d %d", x1, y1, x2, y2);
    m_display.BlockErase(x1, y1, x2, y2, CurrentPen());
    m_X = x1;
    m_Y = y1 - 15;
    m_skipPacing = true;
    return true;
}

// Hands a data word to the MicroTutor routine at the vector: DE holds the
// low 16 bits, C bits 16-18. A fresh call starts a new stack that returns
// into the resident main loop; a nested call pushes the current PC.
void ZemloTerminal::CallResidentHandler(uint16_t vector, bool fresh)
{
    if (fresh) {
        SetReg(RegSP, 0xFFFE);
        m_memory[0xFFFE] = 0;
        SetReg(RegSP, 0xFFFD);
        WriteRAM(0xFFFD, static_cast<uint8_t>(kResidentMainEntry));
    } else {
        uint16_t sp = Reg(RegSP);
        sp = static_cast<uint16_t>(sp - 1);
        WriteRAM(sp, static_cast<uint8_t>(m_PC >> 8));
        sp = static_cast<uint16_t>(sp - 1);
        WriteRAM(sp, static_cast<uint8_t>(m_PC));
        SetReg(RegSP, sp);
    }
    m_PC = ReadRAM16(vector);
    StartHostRoutine();
}

namespace {
void LoadHandlerRegisters(ZemloTerminal& t, uint32_t word)
{
    t.SetReg(Z80::RegDE, static_cast<uint16_t>(word));
    t.SetRegLow(Z80::RegBC, static_cast<uint8_t>(Bits(word, 16, 3)));
}
}  // namespace

bool ZemloTerminal::Mode5(uint32_t word)
{
    TraceMessage("mode5 %06o", word);
    if (ClockRunning(TerminalClock::MtutorResume))
        StopClock(TerminalClock::MtutorResume);
    LoadHandlerRegisters(*this, word);
    const bool fresh = Bits(word, 16, 2) != 0 || Bits(word, 8, 8) == 0;
    CallResidentHandler(AddrMode5Vector, fresh);
    return true;
}

bool ZemloTerminal::Mode6(uint32_t word)
{
    TraceMessage("mode6 %06o", word);
    if (ClockRunning(TerminalClock::MtutorResume))
        StopClock(TerminalClock::MtutorResume);
    LoadHandlerRegisters(*this, word);
    CallResidentHandler(AddrMode6Vector, false);
    return true;
}

bool ZemloTerminal::Mode7(uint32_t word)
{
    TraceMessage("mode7 %06o", word);
    LoadHandlerRegisters(*this, word);
    CallResidentHandler(AddrMode7Vector, true);
    return true;
}
