// Full-screen erases refill only what was drawn since the last one: after
// any drawing and an erase, both images and the text shadow are exactly a
// new terminal's.
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// Outline-font text drawn as a frame around the character's cell would be.
class FrameFonts : public OutlineFontRenderer {
public:
    bool Measure(const OutlineFont&, char32_t, int& width, int& height) override
    {
        // Every character measures the same 9 by 17, so the result does not depend on any
        // installed font.
        width = 9;
        height = 17;
        return true;
    }
    void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout&) override
    {
        // Writes straight into the image at rows 0, 37 and so on up to 481, so 14 dots spread over
        // the full height of one column. An extent worked out from the cell at (30, 40) alone
        // would miss nearly all of them.
        for (int row = 0; row < 512; row += 37)
            pixels[row * 512 + request.column] = 0xFF123456u;
    }
};

class FontTerminal : public RecordingTerminal {
public:
    FontTerminal() { fontRenderer = &frameFonts; }
    FrameFonts frameFonts;
};

// Replaces the low two bits of the mode byte and keeps the others: 0x0D with mode 2 becomes 0x0E.
// The mode is not masked, so it must fit in two bits.
void SetWriteMode(ZemloTerminal& t, int mode) { t.SetModeByte(static_cast<uint8_t>((t.ModeByte() & ~3) | mode)); }

// Counts the differences, so a failure gives one number per image instead of a message per dot.
// The reference terminal has default settings, so t must be back in its starting colours when this
// is called.
void ExpectLikeNew(const ZemloTerminal& t, const std::string& what)
{
    const RecordingTerminal fresh;
    int display = 0, selection = 0, shadow = 0;
    for (int i = 0; i < 512 * 512; ++i)
        display += t.Display().Pixels()[i] != fresh->Display().Pixels()[i];
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            selection += t.Display().SelectionPixel(x, y) != fresh->Display().SelectionPixel(x, y);
    // The shadow is 64 columns by 32 lines of 8 by 16 cells; only the character of each cell is
    // compared.
    for (int i = 0; i < 64 * 32; ++i)
        shadow += t.Display().Text()[i].character != fresh->Display().Text()[i].character;
    EXPECT_EQ(display, 0) << what;
    EXPECT_EQ(selection, 0) << what;
    EXPECT_EQ(shadow, 0) << what;
}

struct Drawing {
    const char* name;
    std::function<void(FontTerminal&)> draw;
};

TEST(EraseExtentTest, EraseAfterAnyDrawingLeavesANewScreen)
{
    const Drawing drawings[] = {
        {"dots at the corners", [](FontTerminal& t) { t->Display().PlotDot(0, 0, t->CurrentPen()); t->Display().PlotDot(511, 511, t->CurrentPen()); t->Display().PlotDot(-1, 600, t->CurrentPen()); }},
        {"line across the screen", [](FontTerminal& t) { t->Display().PlotLine(3, 500, 509, 7, t->CurrentPen()); }},
        {"characters at the edges",
         [](FontTerminal& t) {
             t->PlotChar(0, 0, 0, 1, false);
             // An 8 by 16 character here reaches 515 on both axes, past the last dot at 511.
             t->PlotChar(508, 500, 0, 2, true);
         }},
        {"size-2 vertical characters wrapping left",
         [](FontTerminal& t) {
             t->SetCharModeByte(ZemloTerminal::CharVertical | ZemloTerminal::CharSize2);
             t->PlotChar(5, 1, 0, 3, false);
             t->PlotChar(300, 509, 0, 4, false);
         }},
        {"size-2 characters wrapping right and up",
         [](FontTerminal& t) {
             t->SetCharModeByte(ZemloTerminal::CharSize2);
             t->PlotChar(505, 490, 0, 5, false);
         }},
        {"block in write mode, wrapping",
         [](FontTerminal& t) {
             SetWriteMode(t, ZemloTerminal::ModeWrite);
             // Both far corners lie beyond 511: wrapped, 520 is column 8 and 530 is row 18, so the
             // block touches opposite edges of the screen.
             t->Display().BlockErase(500, 505, 520, 530, t->CurrentPen());
         }},
        {"block of one dot straddling cells",
         [](FontTerminal& t) {
             SetWriteMode(t, ZemloTerminal::ModeWrite);
             // The corners are inclusive, so this lights four dots, one in each of four
             // neighbouring 8 by 16 cells.
             t->Display().BlockErase(7, 15, 8, 16, t->CurrentPen());
         }},
        {"whole screen in XOR",
         [](FontTerminal& t) {
             t->m_xorMode = true;
             t->Display().BlockErase(0, 0, 511, 511, t->CurrentPen());
             t->m_xorMode = false;
         }},
        {"whole screen in write mode",
         [](FontTerminal& t) {
             SetWriteMode(t, ZemloTerminal::ModeWrite);
             // The corners come in descending order, so the extent has to be right whichever
             // corner is given first.
             t->Display().BlockErase(511, 511, 0, 0, t->CurrentPen());
         }},
        {"plain text scrolled up",
         [](FontTerminal& t) {
             // On the lowest line the line feed has no room below and scrolls, which moves the A
             // to rows where no character was plotted.
             t->m_Y = 0;
             t->DecodeWord('A', true);
             t->DecodeWord('\n', true);
         }},
        {"outline font text", [](FontTerminal& t) { t->DrawFontChar(30, 40, U'A'); }},
        {"restored window",
         [](FontTerminal& t) {
             t->Ascii().SetWindowRegion(1, {10, 400, 60, 350});
             SetWriteMode(t, ZemloTerminal::ModeWrite);
             t->Display().BlockErase(0, 0, 511, 511, t->CurrentPen());
             t->Ascii().SaveWindowImage(1);
             SetWriteMode(t, ZemloTerminal::ModeErase);
             t->FullScreenErase();
             // The erase just before has emptied the record of what was drawn, so the restore
             // itself must count as drawing.
             t->Ascii().RestoreWindowImage(1);
         }},
        {"erase in other colours between",
         [](FontTerminal& t) {
             const RgbColor fg = t->m_currentFg, bg = t->m_currentBg;
             t->Display().PlotDot(9, 9, t->CurrentPen());
             t->SetColors(fg, RgbColor::Of(1, 2, 3));
             // Fills the screen with a different background. After the old colours return, nothing
             // more is drawn, yet the final erase must still refill every dot.
             t->FullScreenErase();
             t->SetColors(fg, bg);
         }},
    };
    for (const Drawing& d : drawings) {
        FontTerminal t;
        // Starts the record afresh, so the final erase depends only on what the drawing itself
        // reported.
        t->FullScreenErase();
        d.draw(t);
        // Some drawings leave write mode set.
        SetWriteMode(t, ZemloTerminal::ModeErase);
        t->FullScreenErase();
        ExpectLikeNew(t, d.name);
    }
}

// Zero means the whole display image holds the one value.
int PixelsOtherThan(const ZemloTerminal& t, uint32_t value)
{
    int others = 0;
    for (int i = 0; i < 512 * 512; ++i)
        others += t.Display().Pixels()[i] != value;
    return others;
}

// Paint and a colour change of the shown dots reach pixels that still hold
// the last erase's value; an erase with that value again must refill them.
TEST(EraseExtentTest, PaintAndRecolouringAreErasedToo)
{
    const RgbColor other = RgbColor::Of(1, 2, 3);
    RecordingTerminal painted;
    const RgbColor foreground = painted->m_currentFg, background = painted->m_currentBg;
    SetWriteMode(painted, ZemloTerminal::ModeWrite);
    // In write mode this sets every dot to the foreground, so it acts as an erase whose value is
    // the foreground colour.
    painted->Display().BlockErase(0, 0, 511, 511, painted->CurrentPen());
    painted->SetColors(other, background);
    painted->m_X = painted->m_Y = 5;
    painted->PaintFill(0);
    painted->SetColors(foreground, background);
    // Same block and colour as the first one; skipping dots believed unchanged would leave the
    // paint showing.
    painted->Display().BlockErase(0, 0, 511, 511, painted->CurrentPen());
    EXPECT_EQ(PixelsOtherThan(painted, painted->Display().ForegroundPixel()), 0);

    RecordingTerminal recoloured;
    recoloured.Attach(ConnModeClassic);
    TerminalSettings changed = recoloured->Settings();
    changed.background = other;
    recoloured->ApplySettings(changed);
    // These colours were read from the other terminal, but both start from default settings, so
    // they are this one's original colours too.
    recoloured->SetColors(foreground, background);
    recoloured->FullScreenErase();
    EXPECT_EQ(PixelsOtherThan(recoloured, recoloured->Display().BackgroundPixel()), 0);
}

}  // namespace
