// RecordingDecoderContext: the registers and services a decoder shares with
// its terminal, as plain fields, for running a decoder alone on a display
// model. Every service asked for is recorded: trace lines (formatted, without
// the terminal's prefix), echo replies, values sent, character codes
// plotted, host routines called, sign-on texts, font requests, colours,
// paints and the ASCII phase.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/decoder_context.h"

// Stands in for the terminal, so that a decoder can run alone and a test can look at what it asked
// for. Registers such as the position, the mode bytes and the memory address are plain public
// fields that a test can set beforehand, and the decoder reads and changes them through the
// overrides. Services have no real effect: they add to a list, raise a counter or set a flag. A
// few, such as the plain phase, also feed back into what the decoder reads later.
class RecordingDecoderContext : public DecoderContext {
public:
    int& PositionX() override { return x; }
    int& PositionY() override { return y; }
    void SetXorMode(bool on) override { xorMode = on; }
    uint8_t ModeByte() const override { return modeByte; }
    void SetModeByte(uint8_t value) override { modeByte = value; }
    uint8_t CharModeByte() const override { return charModeByte; }
    void SetMargin(int value) override { margin = value; }
    uint32_t& MemoryAddress() override { return memoryAddress; }
    // Only the word is kept; the memory address does not advance here.
    void StoreMemoryWord(uint32_t word) override { memoryWords.push_back(word); }
    // The low two bits of the mode byte choose the drawing mode, and the XOR flag is kept beside
    // them. A change to either field shows in the next pen asked for.
    Pen CurrentPen() const override { return Pen{modeByte & 3, xorMode}; }
    GlyphStyle CharStyle() const override
    {
        return GlyphStyle{CurrentPen(), (charModeByte & CharVertical) != 0, (charModeByte & CharSize2) != 0};
    }
    const TerminalSettings& Settings() const override { return settings; }

    void TraceV(const char* format, va_list args) override
    {
        // A trace line longer than 511 characters is cut off; vsnprintf still ends it with a zero.
        char line[512];
        std::vsnprintf(line, sizeof line, format, args);
        traces.emplace_back(line);
    }
    void ReplyEcho(int value) override { echoes.push_back(value); }
    // The values of successive calls run together in one list, so neither the pauses nor the
    // limits of a call can be checked.
    void SendWithPauses(std::initializer_list<int> values) override { sent.insert(sent.end(), values); }
    void ReportOperatingSystem() override { ++operatingSystemReports; }
    void PlotCharCode(int code) override { charCodes.push_back(code); }
    void ApplyControlCode(int code) override { controlCodes.push_back(code); }
    // The last argument is dropped, so a test cannot see which value the decoder passed for it.
    void PlotChar(int atX, int atY, int memory, int code, bool) override
    {
        plotted.push_back({atX, atY, memory, code});
    }
    // A fixed step of 8 dots, whatever the character mode or font is set to.
    int AlongStep() const override { return 8; }
    void FullScreenErase() override { ++fullErases; }
    void ClearSelection() override { ++selectionClears; }
    void SelectFontFamily(int number) override { fontFamilies.push_back(number); }
    // The size is written into the font that Font returns, so the decoder sees it afterwards.
    // Style flags and font families are only recorded.
    void SetFontSize(int size) override { font.size = size; }
    void SetFontStyle(int flags) override { fontStyles.push_back(flags); }
    void ReportFontCell() override { ++fontCellReports; }
    const OutlineFont& Font() const override { return font; }
    bool OutlineFontMode() const override { return outlineFontMode; }
    void DrawFontChar(int, int, char32_t ch) override { fontChars.push_back(ch); }
    void CallHostRoutine(int mode, uint32_t word, bool fresh) override { hostRoutines.push_back({mode, word, fresh}); }
    void SetStation(const std::string& text) override { station = text; }
    void SignOn(const std::u16string& metadata) override { signOns.push_back(metadata); }
    void SetTouchEnabled(bool enabled) override { touchEnabled = enabled; }
    void Beep() override { ++beeps; }
    void SetHostColour(bool background, const RgbColor& colour) override
    {
        (background ? hostBackground : hostForeground) = colour;
    }
    void PaintFill(int pattern) override { paints.push_back(pattern); }
    // Reads the flag that EnterPlato clears and LeavePlato sets, so a phase change during decoding
    // affects the words that follow.
    bool PlainPhase() const override { return plainPhase; }
    void EnterPlato() override { plainPhase = false; }
    void LeavePlato() override { plainPhase = true; }
    void EnableFlowControl() override { flowControl = true; }
    void NoteFeaturesReported() override { featuresReported = true; }

    // Filled by position in PlotChar, so the order of the fields must match the list there.
    struct Plotted {
        int x, y, memory, code;
    };
    struct HostRoutine {
        int mode;
        uint32_t word;
        bool fresh;
    };

    // The left end of the top text row: rows are 16 dots high and y counts up from the bottom of
    // 512.
    int x = 0, y = 496;
    bool xorMode = false;
    uint8_t modeByte = 0x03;  // write mode, data mode 0
    uint8_t charModeByte = 0;
    int margin = 0;
    uint32_t memoryAddress = 0;
    TerminalSettings settings;
    OutlineFont font;
    bool outlineFontMode = false;
    bool touchEnabled = false;
    RgbColor hostForeground, hostBackground;
    // Decoding starts in the plain phase. A test of PLATO output has to clear plainPhase first or
    // let the decoder call EnterPlato.
    bool plainPhase = true, flowControl = false, featuresReported = false;

    // Each list keeps the order of its own calls, but the order between two lists, such as a plot
    // and an echo, is not recorded.
    std::vector<std::string> traces;
    std::vector<int> echoes, sent, paints, charCodes, controlCodes, fontFamilies, fontStyles;
    std::vector<uint32_t> memoryWords;
    std::vector<Plotted> plotted;
    std::vector<char32_t> fontChars;
    std::vector<HostRoutine> hostRoutines;
    std::vector<std::u16string> signOns;
    std::string station;
    int operatingSystemReports = 0, fullErases = 0, selectionClears = 0, fontCellReports = 0, beeps = 0;
};
