// ASCII protocol extensions: colours and gray scale, the paint field, the
// metadata channel (sign-on text, font requests, terminal queries) and the
// external-data values that select fonts and save and restore screen
// regions ("CWS windows").
//
// A paint field's pattern is painted by the terminal (terminal_paint.cpp),
// which MicroTutor's r.paint shares.
//
// Parts of AsciiDecoder (ascii_decoder.h): the decoder (ascii_decoder.cpp)
// assembles the fields; this file says what a completed field does. CWS parameters arrive as external-data values
// between the SSF values that start and stop CWS mode; MicroTutor's r.ssf
// sets the same CWS mode. GUI thread only.
#include <string>

#include "engine/ascii_decoder.h"
#include "engine/ascii_tables.h"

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

void AsciiDecoder::Color(bool background)
{
    if (m_context.Settings().noColor)
        return;
    const int value = m_fieldValue & 0xFFFFFF;
    if (background)
        m_context.Trace("set background color %06x", value);
    else
        m_context.Trace("set foreground color %06x", value);
    m_context.SetHostColour(background, ColorOf(value));
}

void AsciiDecoder::Gray(int byte)
{
    const int gray = (byte & 0x3F) * kGrayStep;
    EndField();
    m_context.Trace("gray-scale color 0x%06x", gray);
    if (m_context.Settings().noColor)
        return;
    m_context.Trace("set gray-scale foreground color %06x", gray);
    m_context.SetHostColour(false, RgbColor::Of(gray, gray, gray));
}

void AsciiDecoder::Paint()
{
    const int pattern = m_fieldValue;
    m_context.Trace("paint %03o (0x%04x)", pattern, pattern);
    m_context.Trace("paint %03o", pattern);
    m_context.PaintFill(pattern);
}

// --- metadata -------------------------------------------------------------------------

// One unit of an ESC X field; true when the field is complete.
bool AsciiDecoder::MetaDataByte(int value)
{
    m_context.Trace("plato meta data: %d (counter=%d)", value, m_byteCount + 1);
    if (m_byteCount == 0)
        m_metaDataText.clear();
    const int number = ++m_byteCount;  // of this byte, from 1

    if (number == 1) {
        if (value == kMetaFontData) {
            m_metaFontRequest = true;
            return false;
        }
        if (value == kMetaGetFontData) {
            m_metaGetFontData = true;
            EndField();
            m_context.ReportFontCell();
            return true;
        }
        if (value == kMetaGetOsInfo) {
            m_metaGetOsInfo = true;
            m_context.ReportOperatingSystem();
            return true;
        }
    }

    const int code = value & 0x3F;
    if (m_metaFontRequest) {
        switch (number) {
        case kFontFamilyByte:
            m_context.SelectFontFamily(code);
            return code == 0;
        case kFontSizeByte:
            m_context.SetFontSize(code);
            return false;
        default:
            m_context.SetFontStyle(code);
            return true;
        }
    }

    if (number == MetaDataLimit) {
        m_context.Trace("plato meta data limit reached: %d bytes", MetaDataLimit);
        return true;
    }
    if (code == 0)
        return true;
    if (const char16_t ch = MetaDataCharFor(code))
        m_metaDataText += ch;
    return false;
}

void AsciiDecoder::FinishMetaData()
{
    EndField();
    if (m_metaFontRequest) {
        const OutlineFont& font = m_context.Font();
        const bool styled = font.italic || font.bold || font.strikeThrough || font.underlined;
        m_context.Trace("plato meta data complete: font data accepted");
        m_context.Trace("Font selected: %s, %d, %d", font.faceName.c_str(), font.size, styled ? 1 : 0);
    } else if (m_metaGetFontData) {
        m_context.Trace("plato meta data complete: get font data accepted and sent");
    } else if (m_metaGetOsInfo) {
        m_context.Trace("plato meta data complete: get operating system info accepted and sent");
    } else {
        m_context.Trace("plato meta data complete: %s", Narrow(m_metaDataText).c_str());
        m_context.SignOn(m_metaDataText);
    }
    m_metaFontRequest = m_metaGetFontData = m_metaGetOsInfo = false;
    m_metaDataText.clear();
}

// --- external data and CWS windows -------------------------------------------------

// A completed ESC R field; true when the display changed.
bool AsciiDecoder::ExternalData(int value)
{
    m_context.Trace("ext completed %04x", value);
    if (value == kExtSaveBottomLines) {
        m_windowRegions[0] = DisplayModel::WindowRegion{0, kBottomLinesTop, DisplayModel::Size - 1, 0};
        SaveWindowImage(0);
        return false;
    }
    if (value == kExtRestoreBottomLines) {
        RestoreWindowImage(0);
        return true;
    }
    switch (m_cws.mode) {
    case CwsOff:
        m_cws.counter = 0;
        switch (value & kFontControlMask) {
        case kFontFamilyControl: m_context.SelectFontFamily(value & 0x3F); break;
        case kFontSizeControl: m_context.SetFontSize(value & 0x3F); break;
        case kFontFlagsControl: m_context.SetFontStyle(value & 0x3F); break;
        default: break;
        }
        return false;
    case CwsCollecting:
        CwsParameter(value);
        return false;
    case CwsReady:
        m_cws.counter = 0;
        if (value != kExtCwsExecute) {
            CwsInvalid(false, value);
            return false;
        }
        m_context.Trace("CWS: process exec");
        if (m_cws.function == CwsSave) {
            SaveWindowImage(m_cws.window);
            return false;
        }
        RestoreWindowImage(m_cws.window);
        return true;
    default:
        return false;
    }
}

// One parameter while CWS mode collects: the function, the window slot, then
// its left, top, right and bottom edges.
void AsciiDecoder::CwsParameter(int value)
{
    const int position = m_cws.counter++;
    if (position == kCwsFunctionParameter) {
        if (value == CwsSave) {
            m_context.Trace("CWS: specify save function");
        } else if (value == CwsRestore) {
            m_context.Trace("CWS: specify restore function");
        } else {
            CwsInvalid(false, value);
            return;
        }
        m_cws.function = value;
        return;
    }
    if (position == kCwsWindowParameter) {
        if (value < 0 || value >= WindowSlotCount) {
            CwsInvalid(true, value);
            return;
        }
        m_context.Trace("CWS: specify window; %d", value);
        m_cws.window = value;
        return;
    }
    if (position < kCwsFirstEdge || position > kCwsLastEdge || m_cws.window < 0 || m_cws.window >= WindowSlotCount) {
        CwsInvalid(false, value);
        return;
    }
    m_context.Trace("CWS: data; %d", value);
    DisplayModel::WindowRegion& region = m_windowRegions[m_cws.window];
    int* const edges[] = {&region.left, &region.top, &region.right, &region.bottom};
    *edges[position - kCwsFirstEdge] = value;
}

void AsciiDecoder::CwsInvalid(bool badWindow, int value)
{
    if (badWindow)
        m_context.Trace("CWS: invalid window; %d", value);
    else
        m_context.Trace("CWS: invalid function; %d", value);
    m_cws.mode = CwsOff;
    m_cws.function = CwsSave;
    m_cws.counter = 0;
}

void AsciiDecoder::SaveWindowImage(int slot)
{
    if (m_display.SaveWindowImage(slot))
        m_context.Trace("CWS: process save; window %d", slot);
}

void AsciiDecoder::RestoreWindowImage(int slot)
{
    if (slot < 0 || slot >= WindowSlotCount)
        return;
    if (const auto area = m_display.RestoreWindowImage(slot, m_windowRegions[slot]))
        m_context.Trace("CWS: process restore; window %d, region %d %d %d %d", slot, area->left, area->top, area->width,
                     area->height);
}
