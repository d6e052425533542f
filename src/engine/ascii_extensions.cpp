// ASCII protocol extensions: colours and gray scale, the paint field, the
// metadata channel (sign-on text, font requests, terminal queries) and the
// external-data values that select fonts and save and restore screen
// regions ("CWS windows").
//
// The decoder (ascii_decoder.cpp) assembles the fields; this file says what
// a completed field does. CWS parameters arrive as external-data values
// between the SSF values that start and stop CWS mode; MicroTutor's r.ssf
// sets the same CWS mode. GUI thread only.
#include <algorithm>
#include <string>

#include "engine/ascii_tables.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kGrayStep = 4;

// Metadata requests, told by the first byte of the field.
constexpr int kMetaFontData = 'F';
constexpr int kMetaGetFontData = 'f';
constexpr int kMetaGetOsInfo = 'o';
constexpr int kFontFamilyByte = 2, kFontSizeByte = 3;  // then byte 4: the style flags

// External-data values.
constexpr int kExtSaveBottomLines = 2000;
constexpr int kExtRestoreBottomLines = 2001;
constexpr int kExtCwsExecute = 1012;
constexpr int kBottomLinesTop = 48;
constexpr int kFontControlMask = 0xFC0;
constexpr int kFontFamilyControl = 0xA00;  // bits 6-11 = 050
constexpr int kFontSizeControl = 0xA40;    // 051
constexpr int kFontFlagsControl = 0xA80;   // 052

// CWS parameters, by their position after the start.
constexpr int kCwsFunctionParameter = 0;
constexpr int kCwsWindowParameter = 1;
constexpr int kCwsFirstEdge = 2;
constexpr int kCwsLastEdge = 5;

RgbColor ColorOf(int value)
{
    return RgbColor::Of((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

std::string Narrow(const std::u16string& text)
{
    // Metadata text holds only the ASCII characters of the code mapping.
    return std::string(text.begin(), text.end());
}
}  // namespace

// --- colours and paint ---------------------------------------------------------

void ZemloTerminal::AsciiColor(bool background)
{
    if (m_settings.noColor)
        return;
    const int value = m_asciiFieldValue & 0xFFFFFF;
    if (background) {
        TraceMessage("set background color %06x", value);
        m_hostBg = ColorOf(value);
    } else {
        TraceMessage("set foreground color %06x", value);
        m_hostFg = ColorOf(value);
    }
    SetColors(m_hostFg, m_hostBg);
}

void ZemloTerminal::AsciiGray(int byte)
{
    const int gray = (byte & 0x3F) * kGrayStep;
    EndAsciiField();
    TraceMessage("gray-scale color 0x%06x", gray);
    if (m_settings.noColor)
        return;
    TraceMessage("set gray-scale foreground color %06x", gray);
    m_hostFg = RgbColor::Of(gray, gray, gray);
    SetColors(m_hostFg, m_hostBg);
}

void ZemloTerminal::AsciiPaint()
{
    const int pattern = m_asciiFieldValue;
    TraceMessage("paint %03o (0x%04x)", pattern, pattern);
    TraceMessage("paint %03o", pattern);
    PaintFill(pattern);
}

// --- metadata -------------------------------------------------------------------------

// One unit of an ESC X field; true when the field is complete.
bool ZemloTerminal::MetaDataByte(int value)
{
    TraceMessage("plato meta data: %d (counter=%d)", value, m_asciiByteCount + 1);
    if (m_asciiByteCount == 0)
        m_metaDataText.clear();
    const int number = ++m_asciiByteCount;  // of this byte, from 1

    if (number == 1) {
        if (value == kMetaFontData) {
            m_metaFontRequest = true;
            return false;
        }
        if (value == kMetaGetFontData) {
            m_metaGetFontData = true;
            EndAsciiField();
            SendWithPauses({m_fontCharWidth, m_fontCharHeight});
            return true;
        }
        if (value == kMetaGetOsInfo) {
            m_metaGetOsInfo = true;
            ReportOperatingSystem();
            return true;
        }
    }

    const int code = value & 0x3F;
    if (m_metaFontRequest) {
        switch (number) {
        case kFontFamilyByte:
            SelectFontFamily(code);
            return code == 0;
        case kFontSizeByte:
            m_font.size = std::max(code, 1);
            return false;
        default:
            SetFontFlags(code);
            ApplyFont();
            return true;
        }
    }

    if (number == MetaDataLimit) {
        TraceMessage("plato meta data limit reached: %d bytes", MetaDataLimit);
        return true;
    }
    if (code == 0)
        return true;
    if (const char16_t ch = MetaDataCharFor(code))
        m_metaDataText += ch;
    return false;
}

void ZemloTerminal::FinishMetaData()
{
    EndAsciiField();
    if (m_metaFontRequest) {
        const bool styled = m_font.italic || m_font.bold || m_font.strikeThrough || m_font.underlined;
        TraceMessage("plato meta data complete: font data accepted");
        TraceMessage("Font selected: %s, %d, %d", m_font.faceName.c_str(), m_font.size, styled ? 1 : 0);
    } else if (m_metaGetFontData) {
        TraceMessage("plato meta data complete: get font data accepted and sent");
    } else if (m_metaGetOsInfo) {
        TraceMessage("plato meta data complete: get operating system info accepted and sent");
    } else {
        TraceMessage("plato meta data complete: %s", Narrow(m_metaDataText).c_str());
        ParseSignonInfo();
    }
    m_metaFontRequest = m_metaGetFontData = m_metaGetOsInfo = false;
    m_metaDataText.clear();
}

// --- external data and CWS windows -------------------------------------------------

// A completed ESC R field; true when the display changed.
bool ZemloTerminal::ExternalData(int value)
{
    TraceMessage("ext completed %04x", value);
    if (value == kExtSaveBottomLines) {
        WindowSlot& slot = m_windowSlots[0];
        slot.left = 0;
        slot.top = kBottomLinesTop;
        slot.right = ScreenSize - 1;
        slot.bottom = 0;
        SaveWindowImage(0);
        return false;
    }
    if (value == kExtRestoreBottomLines) {
        RestoreWindowImage(0);
        return true;
    }
    switch (m_cwsMode) {
    case CwsOff:
        m_cwsCounter = 0;
        switch (value & kFontControlMask) {
        case kFontFamilyControl: SelectFontFamily(value & 0x3F); break;
        case kFontSizeControl: m_font.size = std::max(value & 0x3F, 1); break;
        case kFontFlagsControl:
            SetFontFlags(value & 0x3F);
            ApplyFont();
            break;
        default: break;
        }
        return false;
    case CwsCollecting:
        CwsParameter(value);
        return false;
    case CwsReady:
        m_cwsCounter = 0;
        if (value != kExtCwsExecute) {
            CwsInvalid(false, value);
            return false;
        }
        TraceMessage("CWS: process exec");
        if (m_cwsFunction == CwsSave) {
            SaveWindowImage(m_cwsWindow);
            return false;
        }
        RestoreWindowImage(m_cwsWindow);
        return true;
    default:
        return false;
    }
}

// One parameter while CWS mode collects: the function, the window slot, then
// its left, top, right and bottom edges.
void ZemloTerminal::CwsParameter(int value)
{
    const int position = m_cwsCounter++;
    if (position == kCwsFunctionParameter) {
        if (value == CwsSave) {
            TraceMessage("CWS: specify save function");
        } else if (value == CwsRestore) {
            TraceMessage("CWS: specify restore function");
        } else {
            CwsInvalid(false, value);
            return;
        }
        m_cwsFunction = value;
        return;
    }
    if (position == kCwsWindowParameter) {
        if (value < 0 || value >= WindowSlotCount) {
            CwsInvalid(true, value);
            return;
        }
        TraceMessage("CWS: specify window; %d", value);
        m_cwsWindow = value;
        return;
    }
    if (position < kCwsFirstEdge || position > kCwsLastEdge || m_cwsWindow < 0 || m_cwsWindow >= WindowSlotCount) {
        CwsInvalid(false, value);
        return;
    }
    TraceMessage("CWS: data; %d", value);
    WindowSlot& slot = m_windowSlots[m_cwsWindow];
    int* const edges[] = {&slot.left, &slot.top, &slot.right, &slot.bottom};
    *edges[position - kCwsFirstEdge] = value;
}

void ZemloTerminal::CwsInvalid(bool badWindow, int value)
{
    if (badWindow)
        TraceMessage("CWS: invalid window; %d", value);
    else
        TraceMessage("CWS: invalid function; %d", value);
    m_cwsMode = CwsOff;
    m_cwsFunction = CwsSave;
    m_cwsCounter = 0;
}
