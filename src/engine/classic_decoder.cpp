// The classic protocol's words: commands and data modes (classic_decoder.h).
#include "engine/classic_decoder.h"

#include "engine/ascii_tables.h"
#include "engine/glyph_tables.h"
#include "engine/trace_file.h"
#include "engine/utf8.h"

namespace {
// Bit 18, the top bit of a 19-bit word, tells data words from commands.
constexpr uint32_t kDataWordBit = 1u << 18;
constexpr int kDefaultTermType = 10;

// Takes `count` bits starting at bit `low`, moved down to bit 0: Bits(0x28000, 15, 3) has bits 15
// and 17 set and gives 5, the ssf command.
inline int Bits(uint32_t word, int low, int count)
{
    return static_cast<int>((word >> low) & ((1u << count) - 1));
}
}  // namespace

bool ClassicDecoder::Decode(uint32_t word)
{
    // The mask covers bits 15-18, so data words and commands 1-7 count, while a command 0 word
    // counts only when bit 0 is set. The count wraps from 127 to 0. It is raised before dispatch,
    // so a count set by LoadMode is not raised again by the same word.
    if ((word & 0x78000) != 0 || (word & 1) != 0)
        m_position.wordCount = (m_position.wordCount + 1) & 0x7F;

    bool changed = false;
    if (word & kDataWordBit) {
        // Must precede DataWord, because BlockErase reads the parity of this count to tell first
        // corner from second.
        ++m_dataWordCount;
        changed = DataWord(Bits(m_context.ModeByte(), 2, 3), word);
    } else {
        switch (Bits(word, 15, 3)) {
        case 0: NopWord(word); break;
        case 1: LoadMode(word, changed); break;
        case 2: LoadCoordinate(word); break;
        case 3: LoadEcho(word); break;
        case 4:
            m_context.MemoryAddress() = word & 0x7FFF;
            m_context.Trace("load address %o (0x%x)", m_context.MemoryAddress(), m_context.MemoryAddress());
            break;
        case 5:
            // Bits 10-14 equal to 1 address the touch panel, and bit 5 switches it on or off.
            // Other ssf words are only traced.
            if (Bits(word, 10, 5) == 1) {
                m_context.Trace("ssf touch %o", word & 0x7FFF);
                m_context.SetTouchEnabled(Bits(word, 5, 1) != 0);
            } else {
                m_context.Trace("ssf %o", word & 0x7FFF);
            }
            break;
        default: m_context.Trace("Ext %07o", word & 0xFFFF); break;
        }
    }
    return changed;
}

bool ClassicDecoder::DataWord(int mode, uint32_t word)
{
    switch (mode) {
    case 0: Dot(word); break;
    case 1: Line(word); break;
    // Filling memory draws nothing, so this is the one mode that reports no display change.
    case 2: m_context.StoreMemoryWord(word); return false;
    case 3: Chars(word); break;
    case 4: BlockErase(word); break;
    default: HostRoutine(mode, word); break;
    }
    return true;
}

bool ClassicDecoder::BlockEraseWord(uint32_t word)
{
    // Raised before drawing, as in Decode, so an even count afterwards means the second corner has
    // just been used.
    ++m_dataWordCount;
    BlockErase(word);
    return (m_dataWordCount & 1) == 0;
}

void ClassicDecoder::NopWord(uint32_t word)
{
    m_context.Trace("nop");
    const int code = Bits(word, 0, 6);
    switch (Bits(word, 9, 6)) {
    case 042: {
        char station[32];
        // Bits 5-8 and 0-4 form the two numbers: low bits 0145 (101) give "3-5".
        std::snprintf(station, sizeof station, "%d-%d", Bits(word, 5, 4), Bits(word, 0, 5));
        m_context.SetStation(station);
        break;
    }
    case 043:
        // A start word that arrives during collection is ignored, its character included, so the
        // text gathered so far is kept.
        if (!m_metaCollecting) {
            m_metaCollecting = true;
            m_metaDataText.clear();
            if (AddMetaChar(code))
                m_context.SignOn(m_metaDataText);
        }
        break;
    case 044:
        // A full string signs on at once and ends collection, so further 044 and 045 words do
        // nothing until the next 043.
        if (m_metaCollecting && AddMetaChar(code))
            m_context.SignOn(m_metaDataText);
        break;
    case 045:
        if (m_metaCollecting) {
            m_metaCollecting = false;
            // The result can be ignored, since the sign-on follows whether or not the last
            // character fitted.
            AddMetaChar(code);
            m_context.SignOn(m_metaDataText);
        }
        break;
    case 050: m_context.SelectFontFamily(code); break;
    case 051: m_context.SetFontSize(code); break;
    case 052: m_context.SetFontStyle(code); break;
    case 053: m_context.ReportFontCell(); break;
    case 054: m_context.ReportOperatingSystem(); break;
    default: break;
    }
}

// True when the string is over its limit, which ends it.
bool ClassicDecoder::AddMetaChar(int code)
{
    m_context.Trace("plato meta data: %d", code);
    // Tested before appending, so the text stops at 1000 characters and the one that finds it full
    // is dropped.
    if (m_metaDataText.size() >= MetaDataLimit) {
        m_context.Trace("plato meta data limit reached: 1000 bytes");
        m_metaCollecting = false;
        return true;
    }
    // A code that maps to 0 adds nothing to the text.
    if (const char16_t ch = MetaDataCharFor(code))
        m_metaDataText += ch;
    return false;
}

void ClassicDecoder::LoadMode(uint32_t word, bool& changed)
{
    // Makes the next block-erase word a first corner, even if a pair was left half done.
    m_dataWordCount = 0;
    if (word & (1u << 13))
        m_position.wordCount = Bits(word, 6, 7);
    m_context.SetXorMode(false);
    // Word bits 1-5 become mode byte bits 0-4, and Decode reads the data mode from bits 2-4 of
    // that byte. Word bits 3-5 holding 3 therefore select Chars.
    m_context.SetModeByte(static_cast<uint8_t>(Bits(word, 1, 5)));
    if (word & 1) {
        m_context.FullScreenErase();
        changed = true;
    }
    m_context.Trace("load mode %d screen %d", m_context.ModeByte(), int(word & 1));
}

void ClassicDecoder::LoadCoordinate(uint32_t word)
{
    const int value = Bits(word, 0, 9);
    const bool isY = word & (1u << 9);
    int& coordinate = isY ? m_context.PositionY() : m_context.PositionX();
    if (word & (1u << 11))
        coordinate = static_cast<int>(static_cast<unsigned>(coordinate) +
                                      static_cast<unsigned>((word & (1u << 10)) ? -value : value));
    else
        coordinate = value;
    const bool margin = word & (1u << 12);
    if (margin)
        m_context.SetMargin(coordinate);
    m_context.Trace("load coord %c %d %s", isY ? 'Y' : 'X', value, margin ? "margin" : "");
}

void ClassicDecoder::LoadEcho(uint32_t word)
{
    const int echo = Bits(word, 0, 7);
    switch (echo) {
    case 0160: {
        const int termType = m_context.Settings().termtype;
        // A negative setting means no type was chosen, so the default is used.
        const int type = termType >= 0 ? termType : kDefaultTermType;
        m_context.Trace("load echo termtype %d", type + 0x70);
        m_context.ReplyEcho(type);
        break;
    }
    case 0173: m_context.Beep(); break;
    case 0175:
        m_context.Trace("report MAR %o", m_context.MemoryAddress());
        m_context.ReplyEcho(static_cast<int>(m_context.MemoryAddress()));
        break;
    default:
        m_context.Trace("load echo %d", echo);
        m_context.ReplyEcho(echo);
        break;
    }
}

void ClassicDecoder::Dot(uint32_t word)
{
    const int x = Bits(word, 9, 9), y = Bits(word, 0, 9);
    m_context.Trace("dot %d %d", x, y);
    m_display.PlotDot(x, y, m_context.CurrentPen());
    // The dot becomes the start of the next line: a dot at 100,200 and then a Line word for
    // 150,200 joins the two.
    m_context.PositionX() = x;
    m_context.PositionY() = y;
}

void ClassicDecoder::Line(uint32_t word)
{
    const int x = Bits(word, 9, 9), y = Bits(word, 0, 9);
    m_context.Trace("lineto %d %d", x, y);
    // These refer to the live position registers, so the line must be drawn before they are
    // overwritten with its end.
    int& fromX = m_context.PositionX();
    int& fromY = m_context.PositionY();
    m_display.PlotLine(fromX, fromY, x, y, m_context.CurrentPen());
    fromX = x;
    fromY = y;
}

void ClassicDecoder::Chars(uint32_t word)
{
    const int codes[3] = {Bits(word, 12, 6), Bits(word, 6, 6), Bits(word, 0, 6)};
    // The readable text is built only while a trace is open, sparing the work for each character
    // word.
    if (TraceFile::Instance().IsOpen()) {
        std::string shown;
        for (int code : codes)
            AppendUtf8(shown, kGlyphUnicode[code]);
        m_context.Trace("char %02o %02o %02o (%s)", codes[0], codes[1], codes[2], shown.c_str());
    }
    // The codes go highest bits first, and the order matters because each character moves the
    // position for the next.
    for (int code : codes)
        m_context.PlotCharCode(code);
}

void ClassicDecoder::BlockErase(uint32_t word)
{
    // An odd count marks the first corner, which is only kept. Drawing waits for the second word.
    if (m_dataWordCount & 1) {
        m_context.Trace("block erase first word");
        m_blockEraseFirst = word;
        return;
    }
    const int x1 = Bits(m_blockEraseFirst, 9, 9), y1 = Bits(m_blockEraseFirst, 0, 9);
    const int x2 = Bits(word, 9, 9), y2 = Bits(word, 0, 9);
    m_context.Trace("block erase %d %d to %d %d", x1, y1, x2, y2);
    m_display.BlockErase(x1, y1, x2, y2, m_context.CurrentPen());
    m_context.PositionX() = x1;
    // Glyphs are 16 dots high and grow upwards from the position, so text written next has its top
    // row at y1. A y1 of 10 gives -5, which the register may hold.
    m_context.PositionY() = y1 - 15;
    m_skipPacing = true;
}

// Mode 5 starts afresh when bits 16-17 are set or bits 8-15 are clear,
// mode 6 nests, mode 7 always starts afresh.
void ClassicDecoder::HostRoutine(int mode, uint32_t word)
{
    m_context.Trace("mode%d %06o", mode, word);
    // In mode 5, 0x40041 has bits 8-17 clear and starts afresh, while 0x40141 has bit 8 set and
    // nests, keeping the current stack.
    const bool fresh = mode == 7 || (mode == 5 && (Bits(word, 16, 2) != 0 || Bits(word, 8, 8) == 0));
    m_context.CallHostRoutine(mode, word, fresh);
}
