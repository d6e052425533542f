// ASCII extensions: colours, paint, metadata, external data and CWS windows.
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "ascii_fixture.h"
#include "engine/glyph_tables.h"

namespace {
using namespace ascii;

// The 6-bit metadata code of a character, as one field byte.
std::string MetaCodes(const std::string& text)
{
    std::string bytes;
    for (char c : text) {
        // Characters outside the handled sets, capitals included, keep code 0 and turn into 0x40,
        // the byte that ends a sign-on field.
        int code = 0;
        if (c >= 'a' && c <= 'z')
            code = c - 'a' + 1;
        else if (c >= '0' && c <= '9')
            code = c - '0' + 27;
        else if (c == '-')
            code = 38;
        else if (c == '=')
            code = 44;
        else if (c == ';')
            code = 63;
        // Codes stay within 0 to 63, so the OR gives 0x40 to 0x7F: 'a' becomes 0x41, '=' 0x6C and
        // ';' 0x7F.
        bytes += static_cast<char>(0x40 | code);
    }
    return bytes;
}

class AsciiExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { t.Plato(); }
    // Fills the whole screen in the current foreground colour.
    void FillScreen(int rgb)
    {
        // Both units must be decoded before CurrentPen() is read, because the fill takes its pen
        // from the terminal's state.
        t.Feed(Foreground(rgb) + Esc('\x12'));
        t->Display().BlockErase(0, 0, 511, 511, t->CurrentPen());
    }
    uint32_t PixelOfRgb(int rgb) const
    {
        // Takes 0xRRGGBB apart, so 0x0000C0 becomes red 0, green 0, blue 0xC0, and leaves the
        // pixel format to the display.
        return t->Display().PixelOf(RgbColor::Of((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    AsciiTerminal t;
};

TEST_F(AsciiExtensionsTest, ColoursAreSixBitsLeastSignificantFirst)
{
    t.Feed(Foreground(0xFFFFFF));
    EXPECT_TRUE(t->m_hostFg.SameRgb(RgbColor::Of(255, 255, 255)));
    EXPECT_EQ(t->Display().ForegroundPixel(), PixelOfRgb(0xFFFFFF));
    // Spelled out by hand to pin the byte order: the last byte carries bits 18 to 23, so 0x3F
    // there makes 0xFC0000, red 252. Read the other way round it would be 0x00003F, a dark blue.
    t.Feed(Esc('a') + "\x40\x40\x40\x7f");
    EXPECT_TRUE(t->m_hostFg.SameRgb(RgbColor::Of(252, 0, 0)));
    t.Feed(Background(0x0000C0));
    EXPECT_TRUE(t->m_hostBg.SameRgb(RgbColor::Of(0, 0, 0xC0)));
    EXPECT_EQ(t->Display().BackgroundPixel(), PixelOfRgb(0x0000C0));
    // ESC g takes a single six-bit grey level: 0x3F shifted left by two gives 252 in each
    // component.
    t.Feed(Esc('g') + "\x7f");
    EXPECT_TRUE(t->m_hostFg.SameRgb(RgbColor::Of(252, 252, 252)));
    EXPECT_TRUE(t->m_currentFg.SameRgb(RgbColor::Of(252, 252, 252)));
    // The field has to close after that one byte, or the next command's bytes would be taken as
    // colour data.
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
}

TEST(AsciiColors, NoColorIgnoresColourCommands)
{
    TerminalSettings settings;
    settings.noColor = true;
    AsciiTerminal t(settings);
    t.Plato();
    const uint32_t fg = t->Display().ForegroundPixel(), bg = t->Display().BackgroundPixel();
    // The move at the end checks that the decoder still consumes the operands of ignored colour
    // commands and is ready for the next command.
    t.Feed(Foreground(0x123456) + Background(0x654321) + Esc('g') + "\x50" + MoveTo(10, 10));
    EXPECT_EQ(t->Display().ForegroundPixel(), fg);
    EXPECT_EQ(t->Display().BackgroundPixel(), bg);
    EXPECT_EQ(t->m_X, 10);
}

TEST_F(AsciiExtensionsTest, SolidPaintFillsExactlyTheConnectedRegion)
{
    t.Feed(Esc('\x12'));
    const uint32_t old = t->Display().ForegroundPixel();
    // Corners are inclusive, so this block is 50 by 40 dots, the 2000 pixels expected in the
    // trace.
    t->Display().BlockErase(100, 100, 149, 139, t->CurrentPen());
    t->Display().BlockErase(151, 100, 160, 139, t->CurrentPen());  // one background column away
    t->Display().BlockErase(150, 140, 155, 145, t->CurrentPen());  // touches only at a corner
    t.Feed(Foreground(0xFC0000));
    // If both colours gave the same pixel, the loop below could not tell painted dots from
    // untouched ones.
    ASSERT_NE(t->Display().ForegroundPixel(), old);

    // Opened before the paint because the trace supplies the pixel count and also selects the
    // dot-by-dot walk over the row-run fill.
    ascii::TraceCapture trace;
    EXPECT_TRUE(t.Feed(MoveTo(120, 120) + Paint(0)));
    for (int y = 90; y < 150; ++y)
        for (int x = 90; x < 170; ++x) {
            const bool inRegion = x >= 100 && x <= 149 && y >= 100 && y <= 139;
            const bool otherBlock = (x >= 151 && x <= 160 && y >= 100 && y <= 139) ||
                                    (x >= 150 && x <= 155 && y >= 140 && y <= 145);
            const uint32_t expected = inRegion ? t->Display().ForegroundPixel() : otherBlock ? old : t->Display().BackgroundPixel();
            ASSERT_EQ(t.Pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_NE(trace.Text().find("paintwalker: 2000 pixels"), std::string::npos);

    const std::vector<uint32_t> before(t->Display().Pixels(), t->Display().Pixels() + 512 * 512);
    // This start lies on background, so there is no region to fill and the screen must stay as it
    // is.
    t.Feed(MoveTo(300, 300) + Paint(0));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), t->Display().Pixels()));
    EXPECT_NE(trace.Text().find("paintwalker: 0 pixels, 0 max stack"), std::string::npos);
}

TEST_F(AsciiExtensionsTest, WalkTriesLeftFirstAndReportsItsDepth)
{
    t.Feed(Esc('\x12'));
    // The foreground is not changed before the paint, so the walk has to cover dots that already
    // have the paint colour. The bar holds 10 dots, x = 0 to 9.
    t->Display().BlockErase(0, 200, 9, 200, t->CurrentPen());
    // The stem adds 3 dots above x = 4, which makes the 13 pixels in the trace.
    t->Display().BlockErase(4, 201, 4, 203, t->CurrentPen());
    ascii::TraceCapture trace;
    t.Feed(MoveTo(5, 200) + Paint(0));
    // Left to x = 0 (6 deep), back, right to x = 9, back, then up the stem
    // from x = 4 (6 deep again, no deeper).
    EXPECT_NE(trace.Text().find("paintwalker: 13 pixels, 6 max stack"), std::string::npos);
    EXPECT_EQ(t.Pixel(4, 203), t->Display().ForegroundPixel());
}

// Untraced, a paint fills row runs instead of walking dot by dot. On
// screens of scattered dots (around the density where regions grow most
// tangled) with a second colour and dots without alpha, and on a comb of
// one-dot teeth, it must leave every pixel as the traced walk does, solid
// and patterned.
TEST_F(AsciiExtensionsTest, UntracedPaintLeavesThePixelsTheWalkLeaves)
{
    // A fixed seed gives the same screens and start points on each run, so a mismatch can be
    // reproduced.
    std::mt19937 random(19);
    const uint32_t other = PixelOfRgb(0x00FF00);
    std::vector<std::vector<uint32_t>> screens;
    for (int density : {50, 59, 65, 80, 100}) {
        // This reference is good only until the next emplace_back, which may move the outer
        // vector's elements.
        std::vector<uint32_t>& screen = screens.emplace_back(512 * 512);
        for (uint32_t& p : screen) {
            const int roll = static_cast<int>(random() % 100);
            // density is the percentage of foreground dots: at 65, rolls 0 to 64 give foreground
            // and 65 to 99 background. The two tests below then override some of them.
            p = roll < density ? t->Display().ForegroundPixel() : t->Display().BackgroundPixel();
            // Eight of the hundred rolls (0, 13, 26 and so on up to 91) take the second colour.
            if (roll % 13 == 0)
                p = other;
            // Rolls 0, 31, 62 and 93 lose their alpha bits. Roll 0 passes both tests, so the
            // second colour occurs without alpha too.
            if (roll % 31 == 0)
                p &= ~t->Display().AlphaMask();
        }
    }
    std::vector<uint32_t>& comb = screens.emplace_back(512 * 512, t->Display().BackgroundPixel());
    // The row length is even, so i % 2 is also the column's parity: even columns are teeth, joined
    // only by the solid last buffer row.
    for (int i = 0; i < 512 * 512; ++i)
        if (i >= 511 * 512 || i % 2 == 0)
            comb[i] = other;

    for (size_t s = 0; s < screens.size(); ++s)
        for (int pattern : {0, 1}) {
            // An even X puts the start on a tooth of the comb rather than in a gap. The position
            // is picked once per pattern and serves both runs.
            t->m_X = static_cast<int>(random() % 256) * 2;
            t->m_Y = static_cast<int>(random() % 512);
            auto paint = [&](bool traced) {
                // Tracing lasts as long as this object. When it is left empty, PaintFill takes the
                // untraced path; otherwise the destructor ends the trace as the lambda returns.
                std::optional<ascii::TraceCapture> trace;
                if (traced)
                    trace.emplace();
                // Reloading gives both runs the same starting pixels; without it the second would
                // work on the first one's result.
                t->Display().LoadPixels(screens[s]);
                t->PaintFill(pattern);
                return std::vector<uint32_t>(t->Display().Pixels(), t->Display().Pixels() + 512 * 512);
            };
            const std::vector<uint32_t> walked = paint(true);
            const std::vector<uint32_t> filled = paint(false);
            int mismatches = 0;
            int painted = 0;
            for (size_t i = 0; i < walked.size(); ++i) {
                mismatches += walked[i] != filled[i];
                // Counts dots the walk changed, so that two runs which both paint nothing cannot
                // pass as agreement.
                painted += walked[i] != screens[s][i];
            }
            EXPECT_EQ(mismatches, 0) << "screen " << s << ", pattern " << pattern;
            // Index 2 is the 65 percent screen and index 5 the comb.
            if (s >= 2 && pattern == 0) {  // regions of real size (a pattern may leave them as they are)
                EXPECT_GT(painted, 1000) << "screen " << s;
            }
        }
}

TEST_F(AsciiExtensionsTest, PatternTilesTheGlyphOverTheScreen)
{
    FillScreen(0x00FF00);
    const uint32_t old = t->Display().ForegroundPixel();
    t.Feed(Foreground(0xFFFFFF));
    ascii::TraceCapture trace;
    t.Feed(MoveTo(511, 511) + Paint(1));  // '!', M0 code 070
    const uint16_t* glyph = kGlyphTable[070];
    int mismatches = 0;
    for (int r = 0; r < 512; ++r)
        for (int x = 0; x < 512; ++x) {
            // A glyph is eight column words with the top row in bit 15. Tiling is tied to the
            // screen, not to the start point: row 17, column 10 reads bit 14 of word 2.
            const bool bit = (glyph[x & 7] >> (15 - (r & 15))) & 1;
            // Clear glyph bits leave the region's old colour in place; they are not set to
            // background.
            mismatches += t->Display().Pixels()[r * 512 + x] != (bit ? t->Display().ForegroundPixel() : old);
        }
    EXPECT_EQ(mismatches, 0);
    // The count is the whole region, 512 * 512, including the dots that the glyph leaves
    // unchanged.
    EXPECT_NE(trace.Text().find("paintwalker: 262144 pixels"), std::string::npos);
}

TEST_F(AsciiExtensionsTest, PatternsFromTheM1ColumnAndLoadableMemories)
{
    struct Case {
        int pattern;
        const uint16_t* glyph;
    } cases[] = {
        {96 + 0x30, kGlyphTable[64 + 061]},   // '0' in the M1 column: alpha
        {96 + 0x3E, kGlyphTable[129]},        // an extra M1 glyph
        {256 + 5, &t->m_charMemory[8 * 5]},    // M2 code 5
        {384 + 63, &t->m_charMemory[512 + 8 * 63]},
    };
    // Each character takes eight words. Code 5 starts at word 40, and code 63 of the second memory
    // at 512 + 504 = 1016. The two shapes differ, so a mixed-up memory would show.
    for (int i = 0; i < 8; ++i) {
        t->m_charMemory[8 * 5 + i] = i == 2 ? 0xFFFF : 0;
        t->m_charMemory[512 + 8 * 63 + i] = 0x8001;
    }
    for (const Case& c : cases) {
        // Each case needs a fresh region of one colour, since the previous pattern left the screen
        // in two. This also changes the foreground, hence the new colour before the paint.
        FillScreen(0x00FF00);
        const uint32_t old = t->Display().ForegroundPixel();
        t.Feed(Foreground(0x0000FF) + MoveTo(0, 0) + Paint(c.pattern));
        int mismatches = 0;
        // Steps of three still reach all sixteen glyph rows, because 3 and 16 share no factor.
        for (int r = 0; r < 512; r += 3)
            for (int x = 0; x < 512; ++x) {
                const bool bit = (c.glyph[x & 7] >> (15 - (r & 15))) & 1;
                mismatches += t->Display().Pixels()[r * 512 + x] != (bit ? t->Display().ForegroundPixel() : old);
            }
        EXPECT_EQ(mismatches, 0) << c.pattern;
    }
}

TEST_F(AsciiExtensionsTest, PatternsThatNameNoCharacterPaintNothing)
{
    const int patterns[] = {
        95,          // DEL
        96 + 0x4B,   // 'K' has no M1-column character
        96 + 0x05,   // a control byte
        224, 255,    // beyond the text table
        256 + 64,    // M2 has 64 characters
        384 + 127,
        512,         // M4: no storage
        4095,
    };
    // With the screen in one colour and blue as the foreground, a wrongly accepted pattern with
    // set bits would show from wherever the position is.
    FillScreen(0x00FF00);
    t.Feed(Foreground(0x0000FF));
    const std::vector<uint32_t> before(t->Display().Pixels(), t->Display().Pixels() + 512 * 512);
    for (int p : patterns) {
        // Called directly because Paint() encodes just 12 bits, up to 4095, and so could not carry
        // the 0xFFFF used below.
        t->PaintFill(p);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), t->Display().Pixels())) << p;
    }
    // MicroTutor passes any 16-bit value.
    t->PaintFill(0xFFFF);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), t->Display().Pixels()));
}

TEST_F(AsciiExtensionsTest, MetadataSignOnText)
{
    // Setup may already have changed the title, so the test compares with this count instead of
    // zero.
    const int titles = t.titleUpdates;
    t.Feed(Esc('X') + MetaCodes("name=abc;group=xyz") + "\x40");
    EXPECT_EQ(t->m_signonName, "abc");
    EXPECT_EQ(t->m_signonGroup, "xyz");
    EXPECT_GT(t.titleUpdates, titles);
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
    EXPECT_TRUE(t->Ascii().MetaDataText().empty());
    // Control characters and escapes belong to the field while it lasts.
    t.Feed(Esc('X') + MetaCodes("system=") + "\x0c" + Esc('\x0c') + "\x40");
    // Both units have 12 in their low six bits, 0x0C and 0x1B0C alike, and code 12 is 'l'.
    EXPECT_EQ(t->m_signonSystem, "ll");
}

TEST_F(AsciiExtensionsTest, MetadataLimitStillParsesTheText)
{
    ascii::TraceCapture trace;
    // Five bytes for "name=" and 995 for the value make exactly 1000, with no 0x40 to end the
    // field. 'A' is 0x41, code 1, and so reads back as 'a'.
    t.Feed(Esc('X') + MetaCodes("name=") + std::string(995, 'A'));
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
    // The thousandth byte closes the field without joining the text: 999 characters less the five
    // of "name=" leave 994.
    EXPECT_EQ(t->m_signonName, std::string(994, 'a'));
    EXPECT_NE(trace.Text().find("plato meta data limit reached: 1000 bytes"), std::string::npos);
}

TEST_F(AsciiExtensionsTest, MetadataFontRequest)
{
    // After F come family, size and style, each in the low six bits: 2 is Terminal, 0x10 is 16
    // dots and style 2 is bold.
    t.Feed(Esc('X') + "F\x42\x50\x42");
    EXPECT_EQ(t->m_font.faceName, "Terminal");
    EXPECT_EQ(t->m_font.size, 16);
    EXPECT_TRUE(t->m_font.bold);
    EXPECT_FALSE(t->m_font.italic);
    EXPECT_TRUE(t->m_outlineFontMode);
    EXPECT_EQ(t->m_fontCharHeight, t.fonts.height);
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
    t.Feed(Esc('\x0c'));
    EXPECT_FALSE(t->m_outlineFontMode);

    t.Feed(Esc('X') + "F\x40" + MoveTo(3, 4));  // family 0 ends the request
    EXPECT_EQ(t->m_font.faceName, "default");
    // X shows that the move was decoded as a command and not swallowed as the size and style of
    // the request.
    EXPECT_EQ(t->m_X, 3);
}

// The values after the first wait for the driver loop's end of each pause.
TEST_F(AsciiExtensionsTest, MetadataQueriesReplyWithExternalData)
{
    t.Feed(Esc('X') + "f");
    // Undoing the reply encoding of ReplyBytes, 0x48 and 0x68 give 8 + (8 << 6) = 0x208; the
    // second reply below gives 0x210 in the same way.
    EXPECT_EQ(t.SentBytes(), (std::vector<unsigned char>{0x1B, 0x48, 0x68}));
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
    t->RunDecoder();
    EXPECT_EQ(t.SentBytes(), (std::vector<unsigned char>{0x1B, 0x48, 0x68, 0x1B, 0x50, 0x68}));

    t.sent.clear();
    t.Feed(Esc('X') + "o");
    // Three values of three bytes each make the nine bytes: one goes out with the query and one
    // after each RunDecoder call.
    t->RunDecoder();
    t->RunDecoder();
    ASSERT_EQ(t.SentBytes().size(), 9u);
    EXPECT_EQ(t.SentBytes()[1], 0x40);  // Linux, 64
    EXPECT_EQ(t.SentBytes()[2], 0x69);
    EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData);
}

TEST_F(AsciiExtensionsTest, CwsSavesAndRestoresARegion)
{
    FillScreen(0x112233);
    const uint32_t saved = t->Display().ForegroundPixel();
    // 0x1F00 opens the parameter list: function 0 (save), window 3, then left, top, right and
    // bottom. 0x1D00 closes it, and 1012 carries out the request.
    t.Feed(Ssf(0x1F00) + Ext(0) + Ext(3) + Ext(0) + Ext(100) + Ext(511) + Ext(0) + Ssf(0x1D00) + Ext(1012));
    const DisplayModel::WindowRegion& region = t->Ascii().WindowRegion(3);
    ASSERT_TRUE(t->Display().WindowImageSaved(3));
    EXPECT_EQ(region.left, 0);
    EXPECT_EQ(region.top, 100);
    EXPECT_EQ(region.right, 511);
    EXPECT_EQ(region.bottom, 0);

    FillScreen(0x445566);
    const uint32_t later = t->Display().ForegroundPixel();
    t.Feed(Ssf(0x1F00) + Ext(1) + Ext(3) + Ssf(0x1D00));
    // Sent on its own because Feed returns the result of the last unit, here whether the restore
    // changed the display.
    EXPECT_TRUE(t.Feed(Ext(1012)));
    // Y counts upward and the region includes its edges, so rows 0 to 100 come back and 101 upward
    // keep the later colour.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; x += 7)
            ASSERT_EQ(t.Pixel(x, y), y <= 100 ? saved : later) << x << "," << y;
    EXPECT_EQ(t.Pixel(511, 0), saved);
    EXPECT_FALSE(t->Display().WindowImageSaved(3));

    // The first restore released the image, so a second one finds nothing and must leave the
    // screen alone.
    FillScreen(0x445566);
    t.Feed(Ssf(0x1F00) + Ext(1) + Ext(3) + Ssf(0x1D00) + Ext(1012));
    EXPECT_EQ(t.Pixel(0, 0), later);
}

TEST_F(AsciiExtensionsTest, BottomLinesShortcut)
{
    FillScreen(0x112233);
    const uint32_t first = t->Display().ForegroundPixel();
    EXPECT_TRUE(t.Feed(Ext(2001)));  // nothing saved yet
    EXPECT_EQ(t.Pixel(0, 0), first);

    t.Feed(Ext(2000));
    FillScreen(0x445566);
    t.Feed(Ext(2001));
    EXPECT_EQ(t.Pixel(0, 0), first);
    // The shortcut covers y = 0 to 48 inclusive, 49 rows; row 49 keeps the newer fill.
    EXPECT_EQ(t.Pixel(511, 48), first);
    EXPECT_EQ(t.Pixel(0, 49), t->Display().ForegroundPixel());
}

TEST_F(AsciiExtensionsTest, InvalidCwsParametersReset)
{
    const std::string sequences[] = {
        Ssf(0x1F00) + Ext(0) + Ext(12),                   // no such window
        Ssf(0x1F00) + Ext(5),                             // no such function
        Ssf(0x1F00) + Ext(0) + Ext(1) + Ext(1) + Ext(2) + Ext(3) + Ext(4) + Ext(5),  // a seventh value
        Ssf(0x1F00) + Ext(0) + Ext(1) + Ssf(0x1D00) + Ext(1011),
    };
    for (const std::string& s : sequences) {
        // The sequences share one terminal, so each also relies on the one before it having left a
        // clean state.
        t.Feed(s);
        EXPECT_EQ(t->Ascii().CwsState().mode, AsciiDecoder::CwsOff);
        EXPECT_EQ(t->Ascii().CwsState().counter, 0);
        EXPECT_EQ(t->Ascii().CwsState().function, AsciiDecoder::CwsSave);
    }
    // The last two sequences name window 1 with the save function, and neither may leave an image
    // behind.
    EXPECT_FALSE(t->Display().WindowImageSaved(1));
}

TEST_F(AsciiExtensionsTest, ExternalDataSelectsFontsOutsideCws)
{
    // Bits 6 and 7 choose family, size or style, and the low six bits hold the value: 17 is Times
    // New Roman, 20 the size.
    t.Feed(Ext(0xA00 | 17) + Ext(0xA40 | 20));
    EXPECT_EQ(t->m_font.faceName, "Times New Roman");
    EXPECT_EQ(t->m_font.size, 20);
    // Size 0 is raised to 1, so the font never gets an empty height from the host.
    t.Feed(Ext(0xA40));
    EXPECT_EQ(t->m_font.size, 1);
    // Style 9 is bits 0 and 3, which together set italic and underlined.
    t.Feed(Ext(0xA80 | 9));
    EXPECT_TRUE(t->m_font.italic);
    EXPECT_TRUE(t->m_font.underlined);
    EXPECT_TRUE(t->m_outlineFontMode);
}

}  // namespace
