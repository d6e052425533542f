// ASCII protocol decoder: the plain-terminal phase and PLATO mode.
//
// Units: a byte 0x01-0x7F, 0 for a paced NUL, or 0x1B00 + c for the pair
// ESC c (the connection joins them). The stream starts in the plain-terminal
// phase, a simple text terminal that scrolls; ESC STX switches to PLATO
// mode, ESC ETX back. In PLATO mode escape pairs and control characters
// select modes and field states (ascii_tables.cpp), and printable bytes are
// assembled by the current field state: 5-bit coordinate parts, six-bit
// values (first byte least significant) or text. Colours, paint, metadata
// and external data are in ascii_extensions.cpp and paint_fill.cpp.
//
// Units that are neither a 7-bit byte nor an escape pair (bytes with the top
// bit set, connection status codes) are ignored in both phases.
//
// Threading: GUI thread only, like the rest of the decoder.
#include <algorithm>

#include "engine/ascii_tables.h"
#include "engine/glyph_tables.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kEscapePrefix = 0x1B00;
constexpr int kEnterPlato = kEscapePrefix | 0x02;
constexpr uint8_t kTextRewriteMode = 0x0D;  // data mode 3, rewrite
constexpr uint8_t kTextEraseMode = 0x0E;    // data mode 3, erase
constexpr uint8_t kDataModeBits = 0x1C;
constexpr uint8_t kWriteModeBits = 0x03;
constexpr int kPlainAdvance = 8;
constexpr int kPlainLine = 16;
constexpr int kLeaveY = 496;
constexpr int kSkippedUnits = 3;
constexpr int kSixBitDataBytes = 3;
constexpr int kColorBytes = 4;
constexpr int kPaintBytes = 2;
constexpr uint16_t kSpace = 0x20;

// Echo requests with a fixed answer.
constexpr int kEchoFlowControl = 0x52, kReplyFlowControl = 0x53;
constexpr int kEchoFeatures = 0x60, kFeatures = 0x09, kReplyFeatures = 0x69;
constexpr int kEchoTermType = 0x70, kTermType = 124, kReplyTermType = 0x7C;
constexpr int kEchoSubType = 0x71, kSubType = 16, kReplySubType = 0x10;
constexpr int kEchoLoadFile = 0x72, kReplyLoadFile = 0x00;
constexpr int kEchoTermData = 0x73, kReplyTermData = 0x60;
constexpr int kEchoBell = 0x7B;
constexpr int kEchoMar = 0x7D;

constexpr int kSsfStopCws = 0x1D00;
constexpr int kSsfStartCws = 0x1F00;
constexpr int kSsfTouchBit = 0x20;

bool IsEscapePair(int unit) { return (unit & ~0xFF) == kEscapePrefix; }
bool IsByte(int unit) { return unit >= 0 && unit <= 0x7F; }

// The text-shadow character of a memory and code; characters of the
// loadable and storage-less memories have no known meaning.
uint16_t CharacterOf(const AsciiTextEntry& entry)
{
    return entry.memory <= 1 ? kGlyphUnicode[64 * entry.memory + entry.code] : kSpace;
}
}  // namespace

bool ZemloTerminal::DecodeAsciiUnit(int unit)
{
    return m_asciiPlainPhase ? DecodePlainUnit(unit) : DecodePlatoUnit(unit);
}

// --- plain-terminal phase ------------------------------------------------------

bool ZemloTerminal::DecodePlainUnit(int unit)
{
    if (unit == kEnterPlato) {
        TraceMessage("Entering PLATO terminal mode");
        m_asciiPlainPhase = false;
        PushConnectionSettings();
        SetModeByte(kTextRewriteMode);
        return false;
    }
    if (unit < 0 || unit >= 0x100)
        return false;
    if (unit == '\r') {
        m_X = 0;
        return true;
    }
    if (unit == '\n') {
        PlainLineFeed();
        return true;
    }
    const AsciiTextEntry entry = AsciiTextFor(unit, AsciiTextColumn::M0);
    if (entry.Defined()) {
        SetModeByte(kTextRewriteMode);
        m_display.StoreShadowChar(m_X, m_Y, CharacterOf(entry), CharStyle(), false);
        PlotChar(m_X, m_Y, entry.memory, entry.code, false);
        m_X = (m_X + kPlainAdvance) & 511;
    }
    return true;
}

// Moves down a line; on the bottom line the screen scrolls up instead. The
// new line is erased either way.
void ZemloTerminal::PlainLineFeed()
{
    if (m_Y != 0) {
        m_Y -= kPlainLine;
    } else {
        m_display.ScrollUpOneRow();
        m_host.ClearSelection();
    }
    SetModeByte(kTextEraseMode);
    m_display.BlockErase(0, m_Y, ScreenSize - 1, m_Y + kPlainLine - 1, CurrentPen());
    SetModeByte(kTextRewriteMode);
}

// --- PLATO mode ---------------------------------------------------------------------

bool ZemloTerminal::DecodePlatoUnit(int unit)
{
    if (!IsByte(unit) && !IsEscapePair(unit))
        return false;
    if (m_asciiField == FieldSkip) {
        if (++m_asciiByteCount >= kSkippedUnits)
            EndAsciiField();
        return false;
    }
    if (m_asciiField == FieldMetadata) {
        if (MetaDataByte(unit))
            FinishMetaData();
        return false;
    }
    if (IsEscapePair(unit))
        return AsciiEscape(unit & 0xFF);
    if (unit >= 0x08 && unit <= 0x1F) {
        AsciiControl(unit);
        return false;
    }
    if (unit < 0x20)
        return false;
    return AsciiFieldByte(unit);
}

void ZemloTerminal::StartAsciiField(int field)
{
    m_asciiField = field;
    m_asciiByteCount = 0;
}

void ZemloTerminal::EndAsciiField()
{
    m_asciiField = FieldData;
    m_asciiByteCount = 0;
}

bool ZemloTerminal::AsciiEscape(int c)
{
    const EscapeEntry& entry = AsciiEscapeFor(c);
    switch (entry.action) {
    case EscapeAction::EnterPlato:
        TraceMessage("%s", entry.trace);
        m_asciiPlainPhase = false;
        PushConnectionSettings();
        break;
    case EscapeAction::LeavePlato:
        TraceMessage("%s", entry.trace);
        m_asciiPlainPhase = true;
        m_flowControl = false;
        PushConnectionSettings();
        m_featuresReported = false;
        m_X = 0;
        m_Y = kLeaveY;
        break;
    case EscapeAction::FullErase:
        TraceMessage("%s", entry.trace);
        FullScreenErase();
        return true;
    case EscapeAction::WriteMode:
        m_xorMode = false;
        SetModeByte(static_cast<uint8_t>((ModeByte() & ~kWriteModeBits) | entry.param));
        TraceMessage("load mode %d", ModeByte());
        break;
    case EscapeAction::XorMode:
        m_xorMode = true;
        SetModeByte(static_cast<uint8_t>((ModeByte() & ~kWriteModeBits) | entry.param));
        TraceMessage("%s", entry.trace);
        break;
    case EscapeAction::StartField:
        TraceMessage("%s", entry.trace);
        StartAsciiField(entry.param);
        break;
    case EscapeAction::CharControl:
        TraceMessage("%s", entry.trace);
        ApplyControlCode(entry.param);
        break;
    case EscapeAction::SelectMemory:
        TraceMessage("select memory M%d", entry.param);
        ApplyControlCode(020 + entry.param);
        break;
    case EscapeAction::DataMode:
        m_xorMode = false;
        SetModeByte(static_cast<uint8_t>((ModeByte() & ~kDataModeBits) | (entry.param << 2)));
        TraceMessage("load mode %d", ModeByte());
        break;
    case EscapeAction::SetMargin:
        TraceMessage("set margin %d", m_X);
        SetMargin((CharModeByte() & CharVertical) ? m_Y : m_X);
        break;
    case EscapeAction::Unknown:
        TraceMessage("Other unknown ESCAPE sequence: %d", c);
        break;
    }
    return false;
}

void ZemloTerminal::AsciiControl(int c)
{
    const ControlEntry& entry = AsciiControlFor(c);
    auto setDataMode = [this](int mode) {
        SetModeByte(static_cast<uint8_t>((ModeByte() & ~kDataModeBits) | (mode << 2)));
    };
    switch (entry.action) {
    case ControlAction::Ignore:
        return;
    case ControlAction::CharControl:
        TraceMessage("%s", entry.trace);
        ApplyControlCode(entry.param);
        return;
    case ControlAction::CarriageReturn:
        ApplyControlCode(entry.param);
        TraceMessage("CR to %d %d", m_X, m_Y);
        return;
    case ControlAction::DataMode:
        setDataMode(entry.param);
        break;
    case ControlAction::BlockEraseMode:
        setDataMode(entry.param);
        m_classic.RestartDataWords();
        break;
    case ControlAction::LineMode:
        setDataMode(entry.param);
        m_asciiField = FieldCoordinate;
        break;
    case ControlAction::Skip:
        TraceMessage("%s", entry.trace);
        StartAsciiField(FieldSkip);
        return;
    }
    TraceMessage("load mode %d", ModeByte());
}

bool ZemloTerminal::AsciiFieldByte(int byte)
{
    switch (m_asciiField) {
    case FieldData:
        return AsciiData(byte);
    case FieldCoordinate:
        if (AssembleCoordinate(byte)) {
            m_X = m_coordX;
            m_Y = m_coordY;
            TraceMessage("load coordinate %d %d", m_X, m_Y);
        }
        return false;
    case FieldEcho:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            AsciiEcho(TraceDataValue());
        return false;
    case FieldAddress:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data")) {
            m_memoryAddress = static_cast<uint32_t>(TraceDataValue()) & 0x7FFF;
            TraceMessage("load memory address %04x", m_memoryAddress);
        }
        return false;
    case FieldSsf:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            AsciiSsf(TraceDataValue());
        return false;
    case FieldForeground:
    case FieldBackground: {
        const bool background = m_asciiField == FieldBackground;
        if (AssembleSixBits(byte, kColorBytes, "color"))
            AsciiColor(background);
        return false;
    }
    case FieldGray:
        AsciiGray(byte);
        return false;
    case FieldPaint:
        if (!AssembleSixBits(byte, kPaintBytes, "paint"))
            return false;
        AsciiPaint();
        return true;
    case FieldExternal:
        TraceMessage("ext %04x", byte);
        return AssembleSixBits(byte, kSixBitDataBytes, "data") && ExternalData(TraceDataValue());
    default:
        return false;
    }
}

// One 5-bit coordinate part; true when the low X byte completed the
// coordinate. Parts left out keep their earlier values.
bool ZemloTerminal::AssembleCoordinate(int byte)
{
    const int part = byte & 0x1F;
    if (byte >= 0x20 && byte <= 0x3F) {
        if (m_asciiByteCount == 0) {
            m_coordY = (m_coordY & 0x1F) | (part << 5);
            m_asciiByteCount = 2;
            TraceMessage("high Y %d", part);
        } else {
            m_coordX = (m_coordX & 0x1F) | (part << 5);
            TraceMessage("high X %d", part);
        }
    } else if (byte >= 0x60 && byte <= 0x7F) {
        m_coordY = (m_coordY & 0x1E0) | part;
        m_asciiByteCount = 2;
        TraceMessage("low Y %d", part);
    } else if (byte >= 0x40 && byte <= 0x5F) {
        m_coordX = (m_coordX & 0x1E0) | part;
        EndAsciiField();
        TraceMessage("low X %d, coordinates %d %d", part, m_coordX, m_coordY);
        return true;
    }
    return false;
}

// One byte of a six-bit field of size bytes; true when the field is
// complete, its value in m_asciiFieldValue.
bool ZemloTerminal::AssembleSixBits(int byte, int size, const char* label)
{
    const int bits = byte & 0x3F;
    if (m_asciiByteCount == 0)
        m_asciiFieldValue = 0;
    m_asciiFieldValue += bits << (6 * m_asciiByteCount);
    if (++m_asciiByteCount < size) {
        TraceMessage("%s byte %d: %d", label, m_asciiByteCount - 1, bits);
        return false;
    }
    EndAsciiField();
    return true;
}

int ZemloTerminal::TraceDataValue()
{
    TraceMessage("data %07o (0x%04x)", m_asciiFieldValue, m_asciiFieldValue);
    return m_asciiFieldValue;
}

// Field state 0: the byte belongs to the current data mode.
bool ZemloTerminal::AsciiData(int byte)
{
    const int mode = DataMode();
    switch (mode) {
    case 0:
    case 1:
    case 4: {
        if (!AssembleCoordinate(byte))
            return false;
        // A Y of 512 or more carries into X, as in a classic data word.
        const uint32_t packed = static_cast<uint32_t>(m_coordX) * ScreenSize + static_cast<uint32_t>(m_coordY);
        if (mode != 4)
            return m_classic.DataWord(mode, packed);
        return m_classic.BlockEraseWord(packed);
    }
    case 2:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            StoreMemoryWord(static_cast<uint32_t>(TraceDataValue()));
        return false;
    case 3:
        return AsciiText(byte);
    default:
        if (!AssembleSixBits(byte, kSixBitDataBytes, "data"))
            return false;
        return m_classic.DataWord(mode, static_cast<uint32_t>(TraceDataValue()));
    }
}

bool ZemloTerminal::AsciiText(int ch)
{
    TraceMessage("char %03o (%c)", ch, ch);
    EndAsciiField();
    const int memory = CharMemorySelected();
    const bool size2 = CharModeByte() & CharSize2;
    if (memory == 0 && m_outlineFontMode) {
        m_display.StoreShadowChar(m_X, m_Y, static_cast<uint16_t>(ch), CharStyle(), size2);
        DrawFontChar(m_X, m_Y, static_cast<char32_t>(ch));
        return true;
    }
    AsciiTextEntry entry;
    if (memory <= 1)
        entry = AsciiTextFor(ch, memory == 0 ? AsciiTextColumn::M0 : AsciiTextColumn::M1);
    else
        entry = {static_cast<int8_t>(memory), static_cast<int8_t>((ch - 0x20) & 077)};
    if (!entry.Defined())
        return true;
    const bool merged = m_display.StoreShadowChar(m_X, m_Y, CharacterOf(entry), CharStyle(), size2);
    PlotChar(m_X, m_Y, entry.memory, entry.code, merged);
    int& along = (CharModeByte() & CharVertical) ? m_Y : m_X;
    along = (along + AlongStep()) & 511;
    return true;
}

void ZemloTerminal::AsciiEcho(int value)
{
    const int echo = value & 0x7F;
    switch (echo) {
    case kEchoFlowControl:
        TraceMessage("enable flow control");
        m_flowControl = true;
        PushConnectionSettings();
        ReplyEcho(kReplyFlowControl);
        break;
    case kEchoFeatures:
        TraceMessage("report features 0x%02x", kFeatures);
        m_featuresReported = true;
        ReplyEcho(kReplyFeatures);
        break;
    case kEchoTermType:
        TraceMessage("load echo termtype %d", kTermType);
        ReplyEcho(kReplyTermType);
        break;
    case kEchoSubType:
        TraceMessage("load echo subtype %d", kSubType);
        ReplyEcho(kReplySubType);
        break;
    case kEchoLoadFile:
        TraceMessage("load echo loadfile (unused)");
        ReplyEcho(kReplyLoadFile);
        break;
    case kEchoTermData:
        TraceMessage("load echo termdata");
        ReplyEcho(kReplyTermData);
        break;
    case kEchoBell:
        Beep();
        break;
    case kEchoMar:
        TraceMessage("report MAR %o", m_memoryAddress);
        if (m_memoryAddress != kEchoBell)
            ReplyEcho(static_cast<int>(m_memoryAddress));
        break;
    default:
        TraceMessage("load echo %d (0x%02x)", echo, echo);
        ReplyEcho(echo);
        break;
    }
}

// Every SSF sets the touch switch from bit 5, whatever device it is aimed
// at; two values switch the CWS window operations.
void ZemloTerminal::AsciiSsf(int value)
{
    TraceMessage("ssf %04x", value);
    const bool touch = value & kSsfTouchBit;
    m_host.SetTouchEnabled(touch);
    if (value == kSsfStopCws) {
        TraceMessage("ssf; stop cws mode; %04x", value);
        m_cwsMode = CwsReady;
    } else if (value == kSsfStartCws) {
        TraceMessage("ssf; start cws mode; %04x", value);
        m_cwsMode = CwsCollecting;
        m_cwsCounter = 0;
    } else {
        TraceMessage("ssf %04x", value);
        m_host.SetTouchEnabled(touch);
    }
}
