// AsciiDecoder: the ASCII protocol's units, in the plain-terminal phase and
// in PLATO mode, with the protocol's extensions (colours, gray scale, paint,
// the metadata channel, external data and the CWS window images).
//
// Units: a byte 0x01-0x7F, 0 for a paced NUL, or 0x1B00 + c for the pair
// ESC c (the connection joins them). The plain-terminal phase is a simple
// text terminal that scrolls; ESC STX switches to PLATO mode, ESC ETX back.
// In PLATO mode escape pairs and control characters select modes and field
// states (ascii_tables.cpp), and printable bytes are assembled by the
// current field: 5-bit coordinate parts, six-bit values (first byte least
// significant) or text. Units that are neither a 7-bit byte nor an escape
// pair (bytes with the top bit set, connection status codes) are ignored.
//
// Owns: the field state (field, byte count, value), the coordinate being
// assembled, the metadata text and request being collected, the CWS mode,
// function, parameter counter and window, and the region each window
// slot's restore draws back. Draws on the DisplayModel it is given, hands
// assembled data words to the ClassicDecoder's data modes, and reaches the
// terminal's registers and services through its DecoderContext; the phase
// and the flow-control switch are the terminal's, which the key path reads.
//
// Threading: GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/classic_decoder.h"
#include "engine/decoder_context.h"
#include "engine/display_model.h"

class AsciiDecoder {
public:
    // What the next printable bytes of PLATO mode mean.
    enum Field {
        FieldData = 0,
        FieldCoordinate = 1,
        FieldEcho = 2,
        FieldAddress = 3,
        FieldSsf = 4,
        FieldForeground = 5,
        FieldBackground = 6,
        FieldGray = 7,
        FieldPaint = 8,
        FieldSkip = 9,
        FieldExternal = 10,
        FieldMetadata = 11,
    };
    enum CwsMode { CwsOff = 0, CwsCollecting = 1, CwsReady = 2 };
    enum CwsFunction { CwsSave = 0, CwsRestore = 1 };
    // Where the CWS window operations stand.
    struct Cws {
        int mode = CwsOff;
        int function = CwsSave;
        int counter = 0;  // parameters taken since the start
        int window = 0;
    };
    static constexpr int WindowSlotCount = DisplayModel::WindowSlotCount;
    static constexpr int MetaDataLimit = ClassicDecoder::MetaDataLimit;

    AsciiDecoder(DecoderContext& context, DisplayModel& display, ClassicDecoder& dataModes)
        : m_context(context), m_display(display), m_dataModes(dataModes)
    {
    }
    AsciiDecoder(const AsciiDecoder&) = delete;
    AsciiDecoder& operator=(const AsciiDecoder&) = delete;

    // One unit; true when the display changed.
    bool Decode(int unit);

    // MicroTutor's r.ssf starts and stops CWS mode too.
    void SetCwsMode(CwsMode mode) { m_cws.mode = mode; }
    const Cws& CwsState() const { return m_cws; }
    int CurrentField() const { return m_field; }
    const std::u16string& MetaDataText() const { return m_metaDataText; }

    // Window images of the display ("CWS windows"), traced; a restore draws
    // back the slot's region.
    void SaveWindowImage(int slot);
    void RestoreWindowImage(int slot);
    const DisplayModel::WindowRegion& WindowRegion(int slot) const { return m_windowRegions[slot]; }
    void SetWindowRegion(int slot, const DisplayModel::WindowRegion& region) { m_windowRegions[slot] = region; }

private:
    bool DecodePlainUnit(int unit);
    bool DecodePlatoUnit(int unit);
    void PlainLineFeed();
    void SetDataMode(int mode);
    bool Escape(int c);
    void Control(int c);
    bool FieldByte(int byte);
    void StartField(int field);
    void EndField();
    bool AssembleCoordinate(int byte);
    bool AssembleSixBits(int byte, int size, const char* label);
    bool Data(int byte);
    int& Along();
    bool Text(int ch);
    void Echo(int value);
    void Ssf(int value);
    void Color(bool background);
    void Gray(int byte);
    void Paint();
    bool MetaDataByte(int value);
    void FinishMetaData();
    bool ExternalData(int value);
    void CwsParameter(int value);
    void CwsInvalid(bool badWindow, int value);
    int TraceDataValue();

    DecoderContext& m_context;
    DisplayModel& m_display;
    ClassicDecoder& m_dataModes;
    int m_field = FieldData;
    int m_byteCount = 0;
    int m_fieldValue = 0;
    int m_coordX = 0;
    int m_coordY = 0;
    std::u16string m_metaDataText;
    bool m_metaFontRequest = false;
    bool m_metaGetFontData = false;
    bool m_metaGetOsInfo = false;
    Cws m_cws;
    std::array<DisplayModel::WindowRegion, WindowSlotCount> m_windowRegions;
};
