// The outline-font renderer: measuring, drawing modes, and a terminal that
// draws host-selected fonts through it.
#include <algorithm>

#include "ascii_fixture.h"
#include "engine/pango_font_renderer.h"

namespace {
using namespace ascii;

// Leaves the style members at their defaults, so tests that use it differ in face and size alone.
OutlineFont Font(const char* face, int size)
{
    OutlineFont font;
    font.faceName = face;
    font.size = size;
    return font;
}

// Starts inside out, so the first changed pixel sets all four edges. With no change, count stays 0
// and right and bottom stay -1.
struct Bounds {
    int left = 512, top = 512, right = -1, bottom = -1, count = 0;
};

Bounds ChangedPixels(const std::vector<uint32_t>& pixels, uint32_t background)
{
    Bounds b;
    // Rows count from the top of the buffer, the opposite direction to the terminal's Y.
    for (int r = 0; r < 512; ++r)
        for (int c = 0; c < 512; ++c)
            if (pixels[r * 512 + c] != background) {
                b.left = std::min(b.left, c);
                b.right = std::max(b.right, c);
                b.top = std::min(b.top, r);
                b.bottom = std::max(b.bottom, r);
                ++b.count;
            }
    return b;
}

class FontRendererTest : public ::testing::Test {
protected:
    FontDrawRequest Request(const OutlineFont& font, char32_t ch, int column, int topRow)
    {
        FontDrawRequest request;
        // The request keeps a pointer, so the font must outlive it; the tests hold theirs in a
        // local for this reason.
        request.font = &font;
        request.character = ch;
        request.column = column;
        request.topRow = topRow;
        request.text = RgbColor::Of(255, 255, 255);
        // Blue without red or green: on opaque cells the red channel still tells text from
        // background.
        request.back = RgbColor::Of(0, 0, 255);
        return request;
    }
    PangoFontRenderer renderer;
    PixelLayout layout;
    const uint32_t black = 0xFF000000u;
    // Initialised from black, which therefore has to be declared first.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(512 * 512, black);
};

TEST_F(FontRendererTest, MeasuresPlausibleExtents)
{
    const OutlineFont courier = Font("Courier", 16);
    int width = 0, height = 0;
    ASSERT_TRUE(renderer.Measure(courier, U'M', width, height));
    // The limits are loose because the face that fontconfig supplies depends on the machine.
    EXPECT_GE(width, 6);
    EXPECT_LE(width, 16);
    EXPECT_GE(height, 16);
    EXPECT_LE(height, 26);

    int bigWidth = 0, bigHeight = 0;
    renderer.Measure(Font("Courier", 32), U'M', bigWidth, bigHeight);
    // Doubling the size should double the height; the tolerance of 3 absorbs rounding in each
    // measurement.
    EXPECT_NEAR(bigHeight, 2 * height, 3);

    // A face nobody has gets fontconfig's substitute.
    ASSERT_TRUE(renderer.Measure(Font("No Such Face 12345", 16), U'x', width, height));
    EXPECT_GT(width, 0);
    EXPECT_GE(height, 16);
}

TEST_F(FontRendererTest, DrawsAnAntiAliasedGlyphInsideItsExtent)
{
    const OutlineFont font = Font("Courier", 24);
    int width = 0, height = 0;
    renderer.Measure(font, U'W', width, height);
    renderer.Draw(Request(font, U'W', 100, 200), pixels.data(), layout);

    const Bounds b = ChangedPixels(pixels, black);
    EXPECT_GT(b.count, 30);
    EXPECT_GE(b.left, 100);
    EXPECT_LT(b.right, 100 + width);
    EXPECT_GE(b.top, 200);
    EXPECT_LT(b.bottom, 200 + height);
    EXPECT_GT(b.bottom - b.top, 24 / 2);  // a capital is more than half the size high

    bool partial = false, full = false;
    for (uint32_t p : pixels) {
        // Drawing must leave the alpha bits set, in blended pixels as well as in untouched ones.
        EXPECT_EQ(p & layout.alphaMask, layout.alphaMask);
        // White text on black makes red a measure of coverage: 255 is fully inside the glyph,
        // values between are smoothed edges.
        const uint32_t red = (p >> 16) & 0xFF;
        full |= red == 255;
        partial |= red > 0 && red < 255;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
}

TEST_F(FontRendererTest, OpaqueFillsTheExtentAndXorUndoesItself)
{
    const OutlineFont font = Font("Courier", 16);
    int width = 0, height = 0;
    renderer.Measure(font, U'A', width, height);
    FontDrawRequest request = Request(font, U'A', 10, 10);
    request.opaque = true;
    renderer.Draw(request, pixels.data(), layout);
    // The blue cell background differs from black, so the changed area is the whole measured cell,
    // not just the glyph.
    const Bounds b = ChangedPixels(pixels, black);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 10 + width - 1);
    EXPECT_EQ(b.bottom, 10 + height - 1);

    std::vector<uint32_t> original = pixels;
    // Offset by five from the first glyph, so the XOR runs over black, blue and text pixels and
    // has to restore each of them.
    FontDrawRequest xorRequest = Request(font, U'A', 5, 5);
    xorRequest.xorMode = true;
    renderer.Draw(xorRequest, pixels.data(), layout);
    EXPECT_NE(pixels, original);
    renderer.Draw(xorRequest, pixels.data(), layout);
    EXPECT_EQ(pixels, original);
}

TEST_F(FontRendererTest, ClipsAtTheBufferEdges)
{
    const OutlineFont font = Font("Courier", 40);
    // The glyph runs past the right and bottom edges of the buffer.
    renderer.Draw(Request(font, U'W', 505, 500), pixels.data(), layout);
    const Bounds b = ChangedPixels(pixels, black);
    EXPECT_GT(b.count, 0);
    // A column that ran over into the next buffer row would turn up near column 0 and fail here.
    EXPECT_GE(b.left, 505);
    EXPECT_GE(b.top, 500);
}

// A terminal whose host gives it the renderer, as the window does.
class RenderingTerminal : public AsciiTerminal {
public:
    // The base constructor has already installed its recording fonts; this body runs afterwards
    // and replaces them.
    RenderingTerminal() { fontRenderer = &renderer; }
    PangoFontRenderer renderer;
};

TEST(OutlineFontText, HostSelectedFontDrawsAboveThePosition)
{
    RenderingTerminal t;
    t.Plato();
    t.Feed(Esc('X') + "F\x45\x50\x40");  // Courier, 16 dots, no style
    ASSERT_TRUE(t->m_outlineFontMode);
    int width = 0, height = 0;
    // Measuring the terminal's own font with the same renderer gives the exact advance to expect,
    // whatever face was substituted.
    t.renderer.Measure(t->m_font, U'H', width, height);

    t.Feed("\x1f" + MoveTo(100, 300) + "H");
    EXPECT_EQ(t->m_X, 100 + width);
    // Text is recorded by cells of 8 by 16 dots, so (100, 300) falls in column 12, row 18.
    EXPECT_EQ(t->Display().TextAt(100 / 8, 300 / 16).character, u'H');
    std::vector<uint32_t> pixels(t->Display().Pixels(), t->Display().Pixels() + 512 * 512);
    const Bounds b = ChangedPixels(pixels, t->Display().BackgroundPixel());
    EXPECT_GT(b.count, 10);
    EXPECT_GE(b.left, 100);
    // 511 minus the buffer row gives Y, so y = 300 is buffer row 211 and the glyph may not reach
    // below it.
    EXPECT_GE(511 - b.bottom, 300);        // nothing below the position
    EXPECT_LT(511 - b.top, 300 + height);  // the character's bottom row is at y
}

}  // namespace
