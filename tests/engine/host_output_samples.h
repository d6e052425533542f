// Samples of host output for checks that must hold after every unit the
// engine decodes: the fuzz corpora's seed streams of both protocols and
// random bytes, each run through a fresh terminal that draws everything
// (outline fonts as blocks, host routines briefly).
#pragma once

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"

// Draws a block at the cell, as an outline font would.
class BlockFonts : public OutlineFontRenderer {
public:
    bool Measure(const OutlineFont&, char32_t, int& width, int& height) override
    {
        width = 12;
        height = 20;
        return true;
    }
    void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout&) override
    {
        constexpr int kRows = ZemloTerminal::ScreenSize;
        for (int r = request.topRow; r < std::min(request.topRow + 24, kRows); ++r)
            pixels[r * kRows + request.column] ^= 0x00FFFFFFu;
    }
};

class DrawingTerminal : public RecordingTerminal {
public:
    DrawingTerminal()
    {
        terminal.m_runBudget = 4000;  // host routines run, briefly
        fontRenderer = &blockFonts;
    }
    BlockFonts blockFonts;
};

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The check run after each decoded unit, told where in the sample it is.
using UnitCheck = std::function<void(const std::string& where)>;

// Host output as the fuzz corpora hold it: a set-up byte, then ASCII units
// (ESC joined to the byte after it) or classic words of three bytes.
inline void DecodeSample(DrawingTerminal& t, const UnitCheck& check, const std::vector<uint8_t>& bytes, bool ascii,
                         const std::string& name)
{
    t.AttachScript(ascii ? ConnModeAscii : ConnModeClassic, {});
    for (size_t i = 1; i < bytes.size();) {
        int unit;
        if (ascii) {
            unit = bytes[i++];
            if (unit == 0x1B && i < bytes.size())
                unit = 0x1B00 | bytes[i++];
        } else {
            if (i + 3 > bytes.size())
                break;
            unit = ((bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2]) & 0x7FFFF;
            i += 3;
        }
        t->DecodeWord(unit, ascii);
        check(name + " at byte " + std::to_string(i));
    }
}

// Runs every sample through a fresh terminal; watch is given the terminal
// before its first unit and returns the check for each unit.
inline void ForEachHostOutputSample(const std::function<UnitCheck(DrawingTerminal&)>& watch)
{
    const char* corpora[][2] = {
        {"ascii", "cws"},          {"ascii", "echo_lda_ssf"}, {"ascii", "lines_dots_erase"},
        {"ascii", "metadata"},     {"ascii", "modes_567"},    {"ascii", "paint_colours"},
        {"ascii", "plain_text"},   {"ascii", "plato_text"},   {"classic", "chars"},
        {"classic", "echo_ssf_ext"}, {"classic", "lines_erase"}, {"classic", "memory"},
        {"classic", "modes_567"},  {"classic", "nops"},
    };
    for (const auto& [protocol, name] : corpora) {
        const std::string path = std::string(ZEMLO_FUZZ_CORPORA) + "/corpus-" + protocol + "/" + name;
        const std::vector<uint8_t> bytes = ReadFile(path);
        ASSERT_FALSE(bytes.empty()) << path;
        DrawingTerminal t;
        const UnitCheck check = watch(t);
        DecodeSample(t, check, bytes, std::string(protocol) == "ascii", path);
    }
    // Random output reaches writers in states no corpus file sets up.
    std::mt19937 random(20261220);
    for (const bool ascii : {true, false}) {
        for (int run = 0; run < 4; ++run) {
            std::vector<uint8_t> bytes(3000);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            DrawingTerminal t;
            const UnitCheck check = watch(t);
            DecodeSample(t, check, bytes, ascii,
                         std::string(ascii ? "random ascii " : "random classic ") + std::to_string(run));
        }
    }
}
