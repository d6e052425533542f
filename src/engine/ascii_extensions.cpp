// ASCII protocol extensions: colours and gray scale, the paint field, the
// metadata channel (sign-on text, font requests, terminal queries) and the
// external-data values that select fonts and save and restore screen
// regions ("CWS windows").
//
// Paint patterns: 1-95 the M0-column character of ASCII byte p + 32, 96-223
// the M1-column character of byte p - 96, 256 and up memory p >> 7, code
// p & 0x7F. A pattern naming no character paints nothing at all: bytes
// without a text-table entry, 224-255, memories above M3 (they have no
// storage) and codes above 63 (a loadable memory holds 64 characters).
//
// The decoder (ascii_decoder.cpp) assembles the fields; this file says what
// a completed field does. CWS parameters arrive as external-data values
// between the SSF values that start and stop CWS mode; MicroTutor's r.ssf
// sets the same CWS mode. GUI thread only.
#include <algorithm>
#include <string>

#include "engine/ascii_tables.h"
#include "engine/trace_file.h"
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

// Paint patterns.
constexpr int kLastM0Pattern = 95;
constexpr int kLastM1Pattern = 223;
constexpr int kFirstMemoryPattern = 256;
constexpr int kLoadableCodes = 64;
constexpr int kLastLoadableMemory = 3;

RgbColor ColorOf(int value)
{
    return RgbColor::Of((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The character a pattern value names.
AsciiTextEntry PatternCharacter(int pattern)
{
    if (pattern >= 1 && pattern <= kLastM0Pattern)
        return AsciiTextFor(pattern + 0x20, AsciiTextColumn::M0);
    if (pattern > kLastM0Pattern && pattern <= kLastM1Pattern)
        return AsciiTextFor(pattern - 96, AsciiTextColumn::M1);
    if (pattern >= kFirstMemoryPattern) {
        const int memory = pattern >> 7;
        const int code = pattern & 0x7F;
        if (memory <= kLastLoadableMemory && code < kLoadableCodes)
            return {static_cast<int8_t>(memory), static_cast<int8_t>(code)};
    }
    return {-1, 0};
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

void ZemloTerminal::PaintFill(int pattern)
{
    const uint16_t* tile = nullptr;
    if (pattern != 0) {
        const AsciiTextEntry character = PatternCharacter(pattern);
        if (!character.Defined())
            return;
        tile = GlyphFor(character.memory, character.code);
    }
    DisplayModel::PaintWalk marked, painted;
    if (!m_display.PaintFill(m_X, m_Y, tile, TraceFile::Instance().IsOpen(), marked, painted))
        return;
    TraceMessage("paintwalker: %d pixels, %d max stack", marked.pixels, marked.maxStack);
    TraceMessage("paintwalker: %d pixels, %d max stack", painted.pixels, painted.maxStack);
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
            ReportFontCell();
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
            SetFontSize(code);
            return false;
        default:
            SetFontStyle(code);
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
        SignOn(m_metaDataText);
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
        m_windowRegions[0] = DisplayModel::WindowRegion{0, kBottomLinesTop, ScreenSize - 1, 0};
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
        case kFontSizeControl: SetFontSize(value & 0x3F); break;
        case kFontFlagsControl: SetFontStyle(value & 0x3F); break;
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
    DisplayModel::WindowRegion& region = m_windowRegions[m_cwsWindow];
    int* const edges[] = {&region.left, &region.top, &region.right, &region.bottom};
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

void ZemloTerminal::SaveWindowImage(int slot)
{
    if (m_display.SaveWindowImage(slot))
        TraceMessage("CWS: process save; window %d", slot);
}

void ZemloTerminal::RestoreWindowImage(int slot)
{
    if (slot < 0 || slot >= WindowSlotCount)
        return;
    if (const auto area = m_display.RestoreWindowImage(slot, m_windowRegions[slot]))
        TraceMessage("CWS: process restore; window %d, region %d %d %d %d", slot, area->left, area->top, area->width,
                     area->height);
}
