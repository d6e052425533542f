// The ASCII protocol's plain-terminal phase and PLATO mode: phases,
// escapes, controls and the assembly of fields (ascii_decoder.h). What a
// completed colour, paint, metadata or external-data field does is in
// ascii_extensions.cpp.
#include "engine/ascii_decoder.h"

#include "engine/ascii_tables.h"
#include "engine/glyph_tables.h"

namespace {
constexpr int kEscapePrefix = 0x1B00;
constexpr int kEnterPlato = kEscapePrefix | 0x02;
// The data mode sits in bits 2 to 4 and the write mode in bits 0 and 1: 0x0D & 0x1C is 0x0C, which
// shifted down by two is 3, and the low bits hold 1 for rewrite or 2 for erase.
constexpr uint8_t kTextRewriteMode = 0x0D;  // data mode 3, rewrite
constexpr uint8_t kTextEraseMode = 0x0E;    // data mode 3, erase
constexpr uint8_t kDataModeBits = 0x1C;
constexpr uint8_t kWriteModeBits = 0x03;
constexpr int kPlainAdvance = 8;
constexpr int kPlainLine = 16;
// The top line, since Y grows upwards. 496 is 31 * 16, so line feeds from here land exactly on 0,
// the value PlainLineFeed tests for the bottom line.
constexpr int kLeaveY = 496;
constexpr int kSkippedUnits = 3;
constexpr int kSixBitDataBytes = 3;
constexpr int kColorBytes = 4;
constexpr int kPaintBytes = 2;
constexpr uint16_t kSpace = 0x20;

// Echo requests with a fixed answer.
constexpr int kEchoFlowControl = 0x52, kReplyFlowControl = 0x53;
// kFeatures, kTermType and kSubType are only traced; the reply constants are what is sent. They
// have to be kept in step by hand: 0x60 + 0x09 = 0x69, 124 = 0x7C, 16 = 0x10.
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
    // Each memory takes 64 entries, so memory 1, code 5 is entry 69. Callers check Defined()
    // first, because the entry indexes the table directly.
    return entry.memory <= 1 ? kGlyphUnicode[64 * entry.memory + entry.code] : kSpace;
}
}  // namespace

bool AsciiDecoder::Decode(int unit)
{
    // The phase is asked for again with each unit, so the unit after ESC STX or ESC ETX already
    // goes to the other decoder.
    return m_context.PlainPhase() ? DecodePlainUnit(unit) : DecodePlatoUnit(unit);
}

// --- plain-terminal phase ------------------------------------------------------

bool AsciiDecoder::DecodePlainUnit(int unit)
{
    // Tested before the range check, which would otherwise drop 0x1B02 along with the other escape
    // pairs.
    if (unit == kEnterPlato) {
        m_context.Trace("Entering PLATO terminal mode");
        m_context.EnterPlato();
        m_context.SetModeByte(kTextRewriteMode);
        return false;
    }
    if (unit < 0 || unit >= 0x100)
        return false;
    // CR changes only X and LF only Y, so a host needs both to begin a new line at the left edge.
    if (unit == '\r') {
        m_context.PositionX() = 0;
        return true;
    }
    if (unit == '\n') {
        PlainLineFeed();
        return true;
    }
    const AsciiTextEntry entry = AsciiTextFor(unit, AsciiTextColumn::M0);
    if (entry.Defined()) {
        int& x = m_context.PositionX();
        const int y = m_context.PositionY();
        m_context.SetModeByte(kTextRewriteMode);
        m_display.StoreShadowChar(x, y, CharacterOf(entry), m_context.CharStyle(), false);
        m_context.PlotChar(x, y, entry.memory, entry.code, false);
        // x refers to the position register itself. Past the right edge it wraps on the same line:
        // 504 + 8 = 512 becomes 0.
        x = (x + kPlainAdvance) & 511;
    }
    return true;
}

// Moves down a line; on the bottom line the screen scrolls up instead. The
// new line is erased either way.
void AsciiDecoder::PlainLineFeed()
{
    int& y = m_context.PositionY();
    if (y != 0) {
        y -= kPlainLine;
    } else {
        // Y stays 0 here; the picture moves instead.
        m_display.ScrollUpOneRow();
        m_context.ClearSelection();
    }
    // Erase mode is on only around the BlockErase; rewrite is put back for the characters that
    // follow.
    m_context.SetModeByte(kTextEraseMode);
    m_display.BlockErase(0, y, DisplayModel::Size - 1, y + kPlainLine - 1, m_context.CurrentPen());
    m_context.SetModeByte(kTextRewriteMode);
}

// --- PLATO mode ---------------------------------------------------------------------

bool AsciiDecoder::DecodePlatoUnit(int unit)
{
    // Filtering comes first, so ignored units are not counted by a skip and do not get into the
    // metadata.
    if (!IsByte(unit) && !IsEscapePair(unit))
        return false;
    // Skipping and metadata come before the escape and control handling, so an escape pair inside
    // them is swallowed as one unit and not carried out.
    if (m_field == FieldSkip) {
        if (++m_byteCount >= kSkippedUnits)
            EndField();
        return false;
    }
    if (m_field == FieldMetadata) {
        if (MetaDataByte(unit))
            FinishMetaData();
        return false;
    }
    if (IsEscapePair(unit))
        return Escape(unit & 0xFF);
    if (unit >= 0x08 && unit <= 0x1F) {
        Control(unit);
        return false;
    }
    // What is left below 0x20 is 0 to 7, including the paced NUL; these do not disturb a field
    // being assembled.
    if (unit < 0x20)
        return false;
    return FieldByte(unit);
}

// The zero count matters as much as the field: it tells AssembleSixBits to clear the old value and
// AssembleCoordinate that the next high part is Y.
void AsciiDecoder::StartField(int field)
{
    m_field = field;
    m_byteCount = 0;
}

void AsciiDecoder::EndField()
{
    m_field = FieldData;
    m_byteCount = 0;
}

// Replaces bits 2 to 4 and keeps the write mode: mode 2 turns 0x0D into 0x09. The field and its
// byte count are left as they are.
void AsciiDecoder::SetDataMode(int mode)
{
    m_context.SetModeByte(static_cast<uint8_t>((m_context.ModeByte() & ~kDataModeBits) | (mode << 2)));
}

// Carries out ESC c as the escape table says. Only a full erase reports a changed display; the
// other actions set registers, modes or the field for later bytes.
bool AsciiDecoder::Escape(int c)
{
    const EscapeEntry& entry = AsciiEscapeFor(c);
    switch (entry.action) {
    case EscapeAction::EnterPlato:
        m_context.Trace("%s", entry.trace);
        m_context.EnterPlato();
        break;
    case EscapeAction::LeavePlato:
        m_context.Trace("%s", entry.trace);
        m_context.LeavePlato();
        // Set after LeavePlato so that the plain phase starts at the left of the top line, on the
        // 16-dot grid its line feeds rely on.
        m_context.PositionX() = 0;
        m_context.PositionY() = kLeaveY;
        break;
    case EscapeAction::FullErase:
        m_context.Trace("%s", entry.trace);
        m_context.FullScreenErase();
        return true;
    case EscapeAction::WriteMode:
        // XOR is a flag beside the mode byte, so choosing an ordinary write mode has to clear it.
        // DataMode clears it too, while XorMode sets it along with the low two bits.
        m_context.SetXorMode(false);
        m_context.SetModeByte(static_cast<uint8_t>((m_context.ModeByte() & ~kWriteModeBits) | entry.param));
        m_context.Trace("load mode %d", m_context.ModeByte());
        break;
    case EscapeAction::XorMode:
        m_context.SetXorMode(true);
        m_context.SetModeByte(static_cast<uint8_t>((m_context.ModeByte() & ~kWriteModeBits) | entry.param));
        m_context.Trace("%s", entry.trace);
        break;
    case EscapeAction::StartField:
        m_context.Trace("%s", entry.trace);
        StartField(entry.param);
        break;
    case EscapeAction::CharControl:
        m_context.Trace("%s", entry.trace);
        m_context.ApplyControlCode(entry.param);
        break;
    case EscapeAction::SelectMemory:
        m_context.Trace("select memory M%d", entry.param);
        m_context.ApplyControlCode(020 + entry.param);
        break;
    case EscapeAction::DataMode:
        m_context.SetXorMode(false);
        SetDataMode(entry.param);
        m_context.Trace("load mode %d", m_context.ModeByte());
        break;
    case EscapeAction::SetMargin:
        m_context.Trace("set margin %d", m_context.PositionX());
        m_context.SetMargin(Along());
        break;
    case EscapeAction::Unknown:
        m_context.Trace("Other unknown ESCAPE sequence: %d", c);
        break;
    }
    return false;
}

// Cases that change the data mode break to the shared trace at the end; the others return, having
// traced for themselves or having nothing to trace.
void AsciiDecoder::Control(int c)
{
    const ControlEntry& entry = AsciiControlFor(c);
    switch (entry.action) {
    case ControlAction::Ignore:
        return;
    case ControlAction::CharControl:
        m_context.Trace("%s", entry.trace);
        m_context.ApplyControlCode(entry.param);
        return;
    case ControlAction::CarriageReturn:
        m_context.ApplyControlCode(entry.param);
        m_context.Trace("CR to %d %d", m_context.PositionX(), m_context.PositionY());
        return;
    case ControlAction::DataMode:
        SetDataMode(entry.param);
        break;
    case ControlAction::BlockEraseMode:
        SetDataMode(entry.param);
        m_dataModes.RestartDataWords();
        break;
    case ControlAction::LineMode:
        SetDataMode(entry.param);
        // The first coordinate after this sets the position. Completing it returns the field to
        // FieldData, and later bytes then go to the data mode just set.
        m_field = FieldCoordinate;
        break;
    case ControlAction::Skip:
        m_context.Trace("%s", entry.trace);
        StartField(FieldSkip);
        return;
    }
    m_context.Trace("load mode %d", m_context.ModeByte());
}

// Hands a printable byte to the current field. The assemblers call EndField when a field is
// complete, so by the time its value is acted on, m_field is already FieldData.
bool AsciiDecoder::FieldByte(int byte)
{
    switch (m_field) {
    case FieldData:
        return Data(byte);
    case FieldCoordinate:
        if (AssembleCoordinate(byte)) {
            m_context.PositionX() = m_coordX;
            m_context.PositionY() = m_coordY;
            m_context.Trace("load coordinate %d %d", m_context.PositionX(), m_context.PositionY());
        }
        return false;
    case FieldEcho:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            Echo(TraceDataValue());
        return false;
    case FieldAddress:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data")) {
            // Three bytes carry 18 bits, of which the address keeps the low 15.
            m_context.MemoryAddress() = static_cast<uint32_t>(TraceDataValue()) & 0x7FFF;
            m_context.Trace("load memory address %04x", m_context.MemoryAddress());
        }
        return false;
    case FieldSsf:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            Ssf(TraceDataValue());
        return false;
    case FieldForeground:
    case FieldBackground: {
        // Has to be read before assembling: the last byte resets m_field, and the choice between
        // the two colours would be lost.
        const bool background = m_field == FieldBackground;
        if (AssembleSixBits(byte, kColorBytes, "color"))
            Color(background);
        return false;
    }
    case FieldGray:
        Gray(byte);
        return false;
    case FieldPaint:
        if (!AssembleSixBits(byte, kPaintBytes, "paint"))
            return false;
        Paint();
        return true;
    case FieldExternal:
        m_context.Trace("ext %04x", byte);
        // ExternalData runs only once the third byte has completed the value; its result then says
        // whether the display changed.
        return AssembleSixBits(byte, kSixBitDataBytes, "data") && ExternalData(TraceDataValue());
    default:
        return false;
    }
}

// One 5-bit coordinate part; true when the low X byte completed the
// coordinate. Parts left out keep their earlier values.
bool AsciiDecoder::AssembleCoordinate(int byte)
{
    // The range of the byte names the part. 0x21, 0x65, 0x22, 0x43 give high Y 1, low Y 5, high X
    // 2, low X 3, so Y = 32 + 5 = 37 and X = 64 + 3 = 67.
    const int part = byte & 0x1F;
    if (byte >= 0x20 && byte <= 0x3F) {
        // High Y and high X share one range: the first such byte is Y, and once the count is set
        // it is X.
        if (m_byteCount == 0) {
            m_coordY = (m_coordY & 0x1F) | (part << 5);
            m_byteCount = 2;
            m_context.Trace("high Y %d", part);
        } else {
            m_coordX = (m_coordX & 0x1F) | (part << 5);
            m_context.Trace("high X %d", part);
        }
    } else if (byte >= 0x60 && byte <= 0x7F) {
        m_coordY = (m_coordY & 0x1E0) | part;
        // Marks Y as done even when its high part was left out, so that a following high part is
        // taken as X.
        m_byteCount = 2;
        m_context.Trace("low Y %d", part);
    } else if (byte >= 0x40 && byte <= 0x5F) {
        m_coordX = (m_coordX & 0x1E0) | part;
        EndField();
        m_context.Trace("low X %d, coordinates %d %d", part, m_coordX, m_coordY);
        return true;
    }
    return false;
}

// One byte of a six-bit field of size bytes; true when the field is
// complete, its value in m_fieldValue.
bool AsciiDecoder::AssembleSixBits(int byte, int size, const char* label)
{
    // The first byte is least significant: 0x41, 0x42, 0x40 give 1 + (2 << 6) + 0 = 129. Three
    // bytes make 18 bits, the four of a colour 24.
    const int bits = byte & 0x3F;
    if (m_byteCount == 0)
        m_fieldValue = 0;
    m_fieldValue += bits << (6 * m_byteCount);
    if (++m_byteCount < size) {
        m_context.Trace("%s byte %d: %d", label, m_byteCount - 1, bits);
        return false;
    }
    EndField();
    return true;
}

// Can be called after EndField, which leaves m_fieldValue alone; the first byte of the next
// six-bit field clears it.
int AsciiDecoder::TraceDataValue()
{
    m_context.Trace("data %07o (0x%04x)", m_fieldValue, m_fieldValue);
    return m_fieldValue;
}

// Field state 0: the byte belongs to the current data mode.
bool AsciiDecoder::Data(int byte)
{
    // Modes 0, 1 and 4 take coordinates, 2 memory words, 3 text, and 5 to 7 plain 18-bit words.
    const int mode = (m_context.ModeByte() & kDataModeBits) >> 2;
    switch (mode) {
    case 0:
    case 1:
    case 4: {
        if (!AssembleCoordinate(byte))
            return false;
        // A Y of 512 or more carries into X, as in a classic data word.
        const uint32_t packed = static_cast<uint32_t>(m_coordX) * DisplayModel::Size + static_cast<uint32_t>(m_coordY);
        // Modes 0 and 1 share DataWord with the 18-bit modes, told apart by the mode number; block
        // erase has an entry of its own.
        if (mode != 4)
            return m_dataModes.DataWord(mode, packed);
        return m_dataModes.BlockEraseWord(packed);
    }
    case 2:
        if (AssembleSixBits(byte, kSixBitDataBytes, "data"))
            m_context.StoreMemoryWord(static_cast<uint32_t>(TraceDataValue()));
        return false;
    case 3:
        return Text(byte);
    default:
        if (!AssembleSixBits(byte, kSixBitDataBytes, "data"))
            return false;
        return m_dataModes.DataWord(mode, static_cast<uint32_t>(TraceDataValue()));
    }
}

// The position's coordinate along a line of text: Y when characters run
// vertically.
int& AsciiDecoder::Along()
{
    return (m_context.CharModeByte() & DecoderContext::CharVertical) ? m_context.PositionY() : m_context.PositionX();
}

bool AsciiDecoder::Text(int ch)
{
    m_context.Trace("char %03o (%c)", ch, ch);
    // The field is FieldData already, so what this does is drop the count of a word that a mode
    // change cut short; otherwise the next word would start in its middle.
    EndField();
    const uint8_t charMode = m_context.CharModeByte();
    const int memory = (charMode & DecoderContext::CharMemoryMask) >> 1;
    const bool size2 = charMode & DecoderContext::CharSize2;
    int& x = m_context.PositionX();
    int& y = m_context.PositionY();
    // Only memory 0 can be drawn with the outline font. The shadow then takes the character
    // itself, with no table lookup.
    if (memory == 0 && m_context.OutlineFontMode()) {
        m_display.StoreShadowChar(x, y, static_cast<uint16_t>(ch), m_context.CharStyle(), size2);
        m_context.DrawFontChar(x, y, static_cast<char32_t>(ch));
        return true;
    }
    AsciiTextEntry entry;
    if (memory <= 1)
        entry = AsciiTextFor(ch, memory == 0 ? AsciiTextColumn::M0 : AsciiTextColumn::M1);
    else
        entry = {static_cast<int8_t>(memory), static_cast<int8_t>((ch - 0x20) & 077)};
    // An undefined character leaves the position where it is.
    if (!entry.Defined())
        return true;
    // The shadow goes first because its answer, whether the character merged with the cell, is
    // needed by PlotChar.
    const bool merged = m_display.StoreShadowChar(x, y, CharacterOf(entry), m_context.CharStyle(), size2);
    m_context.PlotChar(x, y, entry.memory, entry.code, merged);
    int& along = (charMode & DecoderContext::CharVertical) ? y : x;
    // The mask wraps both ways: 504 + 8 gives 0, and a step of -8 from 0 would give 504.
    along = (along + m_context.AlongStep()) & 511;
    return true;
}

void AsciiDecoder::Echo(int value)
{
    // Only the low seven of the 18 bits choose the request; a value with no case of its own is
    // sent back as it is.
    const int echo = value & 0x7F;
    switch (echo) {
    case kEchoFlowControl:
        m_context.Trace("enable flow control");
        m_context.EnableFlowControl();
        m_context.ReplyEcho(kReplyFlowControl);
        break;
    case kEchoFeatures:
        m_context.Trace("report features 0x%02x", kFeatures);
        m_context.NoteFeaturesReported();
        m_context.ReplyEcho(kReplyFeatures);
        break;
    case kEchoTermType:
        m_context.Trace("load echo termtype %d", kTermType);
        m_context.ReplyEcho(kReplyTermType);
        break;
    case kEchoSubType:
        m_context.Trace("load echo subtype %d", kSubType);
        m_context.ReplyEcho(kReplySubType);
        break;
    case kEchoLoadFile:
        m_context.Trace("load echo loadfile (unused)");
        m_context.ReplyEcho(kReplyLoadFile);
        break;
    case kEchoTermData:
        m_context.Trace("load echo termdata");
        m_context.ReplyEcho(kReplyTermData);
        break;
    // The bell request is the one that sends no reply.
    case kEchoBell:
        m_context.Beep();
        break;
    case kEchoMar:
        m_context.Trace("report MAR %o", m_context.MemoryAddress());
        // An address equal to the bell code gets no reply, just as the bell request itself gets
        // none.
        if (m_context.MemoryAddress() != kEchoBell)
            m_context.ReplyEcho(static_cast<int>(m_context.MemoryAddress()));
        break;
    default:
        m_context.Trace("load echo %d (0x%02x)", echo, echo);
        m_context.ReplyEcho(echo);
        break;
    }
}

// Every SSF sets the touch switch from bit 5, whatever device it is aimed
// at; two values switch the CWS window operations.
void AsciiDecoder::Ssf(int value)
{
    m_context.Trace("ssf %04x", value);
    // Both CWS values, 0x1D00 and 0x1F00, have bit 5 clear, so starting or stopping window
    // operations also turns touch off.
    const bool touch = value & kSsfTouchBit;
    m_context.SetTouchEnabled(touch);
    if (value == kSsfStopCws) {
        m_context.Trace("ssf; stop cws mode; %04x", value);
        // Stopping leads to CwsReady, not back to CwsOff.
        m_cws.mode = CwsReady;
    } else if (value == kSsfStartCws) {
        m_context.Trace("ssf; start cws mode; %04x", value);
        m_cws.mode = CwsCollecting;
        // Parameters are counted from the start command, so a new start drops the count of an
        // unfinished one.
        m_cws.counter = 0;
    } else {
        m_context.Trace("ssf %04x", value);
        m_context.SetTouchEnabled(touch);
    }
}
