// DecoderContext: what the classic and ASCII decoders share with the
// terminal that holds them.
//
// The registers here are the terminal's because MicroTutor and the key path
// use them too (the mode bytes live in the Z80 memory at fixed addresses);
// the services are the terminal's because they reach beyond the display:
// the trace, echo replies and sending, the character generator, outline
// fonts, host routines on the processor, the station and sign-on texts,
// the host colours and paint, the ASCII phase, and the window's touch,
// bell and selection. ZemloTerminal implements it; the decoder tests give
// a recording one.
//
// Threading: GUI thread only.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/display_model.h"
#include "engine/outline_font.h"
#include "settings/terminal_settings.h"

class DecoderContext {
public:
    // Character-mode byte bits.
    enum : uint8_t {
        CharVertical = 0x01,
        CharMemoryMask = 0x0E,
        CharSize2 = 0x20,
        CharReverse = 0x40,
        CharUncover = 0x80,
    };

    // --- registers ------------------------------------------------------------
    // The position may hold values outside 0-511.
    virtual int& PositionX() = 0;
    virtual int& PositionY() = 0;
    virtual void SetXorMode(bool on) = 0;
    virtual uint8_t ModeByte() const = 0;
    virtual void SetModeByte(uint8_t value) = 0;
    virtual uint8_t CharModeByte() const = 0;
    virtual void SetMargin(int value) = 0;
    virtual uint32_t& MemoryAddress() = 0;
    // Mode 2 data: a word into the Z80 memory at the memory address (refused
    // below 0x2000), and into the character memory when it falls there.
    virtual void StoreMemoryWord(uint32_t word) = 0;
    // How the display's primitives draw in the modes now.
    virtual Pen CurrentPen() const = 0;
    virtual GlyphStyle CharStyle() const = 0;
    virtual const TerminalSettings& Settings() const = 0;

    // --- services ---------------------------------------------------------------
    // A trace line after the decode position's prefix (nothing when the trace
    // is off).
    virtual void TraceV(const char* format, va_list args) = 0;
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    // An echo reply to the host (held back while the host is far ahead).
    virtual void ReplyEcho(int value) = 0;
    // External data values, each followed by the host's character pause.
    virtual void SendWithPauses(std::initializer_list<int> values) = 0;
    // The operating system's identity and version, sent with pauses.
    virtual void ReportOperatingSystem() = 0;
    // Characters: one of the current memory at the position (moving on), a
    // control code (backspace, carriage return, ...), one of memory 0-7 at a
    // dot, and the step along a line.
    virtual void PlotCharCode(int code) = 0;
    virtual void ApplyControlCode(int code) = 0;
    virtual void PlotChar(int x, int y, int memory, int code, bool merged) = 0;
    virtual int AlongStep() const = 0;
    // The whole screen erased, outline fonts off and the selection dropped.
    virtual void FullScreenErase() = 0;
    virtual void ClearSelection() = 0;
    // Outline fonts: the family, the size and the style flags (which apply
    // the font), the size of the last character sent to the host, a
    // character drawn at a dot.
    virtual void SelectFontFamily(int number) = 0;
    virtual void SetFontSize(int size) = 0;
    virtual void SetFontStyle(int flags) = 0;
    virtual void ReportFontCell() = 0;
    virtual const OutlineFont& Font() const = 0;
    virtual bool OutlineFontMode() const = 0;
    virtual void DrawFontChar(int x, int y, char32_t ch) = 0;
    // A data word of mode 5, 6 or 7 handed to the MicroTutor routine at that
    // mode's vector; a fresh call starts a new stack.
    virtual void CallHostRoutine(int mode, uint32_t word, bool fresh) = 0;
    // The station number, and the sign-on texts of a metadata string.
    virtual void SetStation(const std::string& station) = 0;
    virtual void SignOn(const std::u16string& metadata) = 0;
    virtual void SetTouchEnabled(bool enabled) = 0;
    // The host's colours (traced), the pair MicroTutor saves and restores.
    virtual void SetHostColour(bool background, const RgbColor& colour) = 0;
    // A flood fill from the position (pattern 0 = solid).
    virtual void PaintFill(int pattern) = 0;
    // The ASCII connection's phase (the key path follows it): plain
    // terminal or PLATO mode; leaving PLATO mode switches flow control off
    // and forgets the features report.
    virtual bool PlainPhase() const = 0;
    virtual void EnterPlato() = 0;
    virtual void LeavePlato() = 0;
    virtual void EnableFlowControl() = 0;
    virtual void NoteFeaturesReported() = 0;
    // The bell, when the settings allow it.
    virtual void Beep() = 0;

protected:
    ~DecoderContext() = default;
};
