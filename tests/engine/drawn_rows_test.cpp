// The rows the engine notes as drawn: every row whose pixels change must be
// inside the noted band, or the window would leave it unshown.
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

constexpr int kRows = ZemloTerminal::ScreenSize;

TEST(DrawnRowsTest, DisplayRowsBecomeBufferRowsAndWrap)
{
    const struct {
        int y, count, top, bottom;
    } cases[] = {
        {0, 1, 511, 512},     // the bottom display row is the last buffer row
        {511, 1, 0, 1},
        {496, 16, 0, 16},     // the top text line
        {500, 20, 0, 512},    // wraps from the top to the bottom: two pieces, one band
        {-1, 2, 0, 512},      // y is taken modulo 512
        {0, 5000, 0, 512},
    };
    for (const auto& c : cases) {
        DrawnRows rows;
        rows.NoteDisplayRows(c.y, c.count);
        EXPECT_EQ(rows.top, c.top) << c.y << "+" << c.count;
        EXPECT_EQ(rows.bottom, c.bottom) << c.y << "+" << c.count;
    }
    DrawnRows rows;
    rows.Note(10, 20);
    rows.Note(5, 7);
    EXPECT_EQ(rows.Take().top, 5);
    EXPECT_TRUE(rows.Empty());
}

// Checks after every step that nothing changed outside the band noted for it.
class DrawnRowsCheck {
public:
    explicit DrawnRowsCheck(RecordingTerminal& t) : m_t(t) { Snapshot(); }

    void Step(const std::string& what)
    {
        const DrawnRows drawn = m_t->Display().TakeDrawnRows();
        const uint32_t* now = m_t->Display().Pixels();
        for (int row = 0; row < kRows; ++row) {
            if (row >= drawn.top && row < drawn.bottom)
                continue;
            if (!std::equal(now + row * kRows, now + (row + 1) * kRows, m_shown.begin() + row * kRows)) {
                ADD_FAILURE() << what << ": row " << row << " changed outside the noted rows [" << drawn.top << ", "
                              << drawn.bottom << ")";
                break;
            }
        }
        Snapshot();
    }

private:
    void Snapshot()
    {
        m_t->Display().TakeDrawnRows();
        m_shown.assign(m_t->Display().Pixels(), m_t->Display().Pixels() + kRows * kRows);
    }

    RecordingTerminal& m_t;
    std::vector<uint32_t> m_shown;
};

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

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Host output as the fuzz corpora hold it: a set-up byte, then ASCII units
// (ESC joined to the byte after it) or classic words of three bytes.
void Decode(DrawingTerminal& t, DrawnRowsCheck& check, const std::vector<uint8_t>& bytes, bool ascii,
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
        check.Step(name + " at byte " + std::to_string(i));
    }
}

TEST(DrawnRowsTest, HostOutputChangesOnlyTheNotedRows)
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
        DrawnRowsCheck check(t);
        Decode(t, check, bytes, std::string(protocol) == "ascii", path);
    }
    // Random output reaches writers in states no corpus file sets up.
    std::mt19937 random(20261220);
    for (const bool ascii : {true, false}) {
        for (int run = 0; run < 4; ++run) {
            std::vector<uint8_t> bytes(3000);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            DrawingTerminal t;
            DrawnRowsCheck check(t);
            Decode(t, check, bytes, ascii, std::string(ascii ? "random ascii " : "random classic ") +
                                               std::to_string(run));
        }
    }
}

TEST(DrawnRowsTest, EngineDrawingChangesOnlyTheNotedRows)
{
    DrawingTerminal t;
    DrawnRowsCheck check(t);
    t->Display().PlotDot(3, 3, t->CurrentPen());
    check.Step("dot");
    t->Display().PlotLine(10, 500, 300, 20, t->CurrentPen());
    check.Step("line");
    t->Display().BlockErase(500, 505, 20, 30, t->CurrentPen());  // sorted corners
    check.Step("block erase");
    t->SetCharModeByte(ZemloTerminal::CharVertical | ZemloTerminal::CharSize2);
    t->PlotChar(505, 3, 0, 0x21, false);  // vertical, size 2, across the wrap
    check.Step("vertical size-2 character");
    t->SetCharModeByte(ZemloTerminal::CharSize2);
    t->PlotChar(100, 500, 0, 0x22, false);
    check.Step("size-2 character across the top");
    t->m_Y = 0;
    t->DecodeWord('\n', true);  // a line feed of the plain phase
    check.Step("scroll");
    t->m_windowRegions[1] = {10, 400, 200, 300};
    t->SaveWindowImage(1);
    t->FullScreenErase();
    check.Step("erase");
    t->RestoreWindowImage(1);
    check.Step("restore");
    TerminalSettings recoloured;
    recoloured.noColor = true;
    recoloured.foreground = RgbColor::Of(1, 2, 3);
    t->ApplySettings(recoloured);
    check.Step("recolour");
    t->m_X = 200;
    t->m_Y = 200;
    t->PaintFill(0);
    check.Step("paint fill");
}

}  // namespace
