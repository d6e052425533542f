// DisplayModel: what is on one terminal's screen, and the drawing that
// changes it.
//
// Owns the three images of the screen: the display pixels (512 x 512,
// 32-bit, as the window shows them), the selection image (the characters
// alone, black on gray, shown over a mouse selection; one bit a dot, given
// out as pixels a row at a time) and the text shadow
// (64 x 32 cells saying which character is where, for copying and for a
// screen reader). Beside them it owns what the drawing needs: the pixel
// layout and the two pen pixel values, the drawn extent (what a whole erase
// must refill) and the drawn rows (what the window must compare), the
// window images a host saved with their spare storage, and the paint's
// scratch path. It is the one writer of all of it.
//
// Coordinates are display dots, (0, 0) bottom left, y upwards, reduced
// modulo 512 whenever a pixel or cell is addressed: dot (x, y) is buffer
// column x & 511, row 511 - (y & 511). Text cell (column, row) covers dots
// x / 8 = column and y / 16 = row, row 0 at the bottom.
//
// The terminal's modes live elsewhere (in the Z80 memory): every primitive
// is given the pen or glyph style it draws with. A ScreenTextListener, when
// set, is told the cells every shadow store and blank touched.
//
// Threading: GUI thread only; plain data, not re-entrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/drawn_extent.h"
#include "engine/pixel_layout.h"
#include "engine/selection_image.h"
#include "settings/rgb_color.h"

class ScreenTextListener;

// One text-shadow cell: the character and up to two overstruck marks.
struct ShadowCell {
    uint16_t character = 0;  // 0 = the cell holds nothing
    uint16_t mark1 = 0;
    uint16_t mark2 = 0;
    uint16_t reserved = 0;
};

// How a primitive writes its dots: in XOR mode each becomes (old XOR
// foreground) with the alpha set; else bit 0 of the write/erase mode picks
// the foreground (rewrite, write) or the background (inverse, erase).
struct Pen {
    int writeMode = 3;
    bool xorMode = false;
};

// How a character is drawn: the pen, and orientation and size from the
// character-mode byte. Bit 1 of the write/erase mode set leaves a glyph's
// clear dots alone.
struct GlyphStyle {
    Pen pen;
    bool vertical = false;
    bool size2 = false;
};

class DisplayModel {
public:
    static constexpr int Size = 512;
    static constexpr int ShadowColumns = 64;
    static constexpr int ShadowRows = 32;
    static constexpr int WindowSlotCount = 10;

    // What one model leaves to the next (the fuzz targets build a fresh
    // terminal per input): the big buffers and the drawn extent of the
    // display pixels.
    struct Storage {
        std::vector<uint32_t> display;
        DrawnExtent drawn = DrawnExtent::Everything();
        uint32_t displayFill = 0;
        std::vector<uint8_t> walkstack;
        std::vector<std::vector<uint32_t>> windowImages;
    };

    // The edges of the region a window-image restore draws back, display
    // coordinates, inclusive.
    struct WindowRegion {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // What a restore drew back: buffer column and row of its top left, and
    // its size, clamped to the screen.
    struct RestoredArea {
        int left, top, width, height;
    };
    // The figures of one walk of a paint (for the trace).
    struct PaintWalk {
        int pixels = 0;
        int maxStack = 0;
    };

    // The images are not erased yet: EraseScreen after SetColours does that.
    explicit DisplayModel(const PixelLayout& layout = PixelLayout());
    DisplayModel(const PixelLayout& layout, Storage storage);
    DisplayModel(const DisplayModel&) = delete;
    DisplayModel& operator=(const DisplayModel&) = delete;
    // The buffers for the next model; this one is left empty.
    Storage ReleaseStorage();

    // --- pixel values ---------------------------------------------------------
    const PixelLayout& Layout() const { return m_layout; }
    uint32_t PixelOf(const RgbColor& color) const;
    // The pen's colours; pixels already drawn keep theirs.
    void SetColours(const RgbColor& foreground, const RgbColor& background);
    uint32_t ForegroundPixel() const { return m_foreground; }
    uint32_t BackgroundPixel() const { return m_background; }
    uint32_t AlphaMask() const { return m_layout.alphaMask; }

    // --- reading ----------------------------------------------------------------
    static int PixelIndex(int x, int y) { return (Size - 1 - (y & (Size - 1))) * Size + (x & (Size - 1)); }
    const uint32_t* Pixels() const { return m_display.data(); }
    // The selection at dot (x, y), and one buffer row of it (Size pixels),
    // in this layout's values.
    uint32_t SelectionPixel(int x, int y) const;
    void SelectionRow(int row, uint32_t* pixels) const;
    uint32_t Pixel(int x, int y) const { return m_display[PixelIndex(x, y)]; }
    const ShadowCell* Text() const { return m_textShadow.data(); }
    const ShadowCell& TextAt(int column, int row) const { return m_textShadow[CellIndex(column, row)]; }
    // What of the display pixels was written since the last call (a bound).
    DrawnExtent TakeUnshownArea() { return m_unshown.Take(); }
    void SetTextListener(ScreenTextListener* listener) { m_textListener = listener; }

    // --- drawing primitives -------------------------------------------------------
    void PlotDot(int x, int y, Pen pen);
    // From (x1, y1) to (x2, y2) inclusive, Bresenham from the start point.
    void PlotLine(int x1, int y1, int x2, int y2, Pen pen);
    // Fills the rectangle and blanks the text cells from its lower-left
    // corner over its size.
    void BlockErase(int x1, int y1, int x2, int y2, Pen pen);
    // The whole display in the background, every cell a space, the whole
    // selection gray.
    void EraseScreen();
    // Replaces the pixels of the old pen values by the current ones.
    void RepaintColours(uint32_t oldForeground, uint32_t oldBackground);
    // Moves everything up one text row; the bottom row comes in empty.
    void ScrollUpOneRow();
    // The whole display as given (a picture to start from).
    void LoadPixels(const std::vector<uint32_t>& pixels);
    // The display pixels for a writer that cannot say where it draws (an
    // outline-font renderer): the whole screen counts as drawn.
    uint32_t* PixelsToDrawAnywhere();

    // --- characters -----------------------------------------------------------------
    // A glyph (8 columns of 16 bits, bit 0 the bottom dot) at dot (x, y)
    // into the display, and into the selection at its cell; a merged
    // character (an overstrike) keeps the selection's clear dots.
    void PlotGlyph(int x, int y, const uint16_t* glyph, const GlyphStyle& style, bool merged);
    // Records the character at dot (x, y) in the text shadow; in write mode
    // one close to the last stored becomes a mark of its cell (returns
    // true). clearNeighbours empties the three other cells of a size-2
    // character.
    bool StoreShadowChar(int x, int y, uint16_t character, const GlyphStyle& style, bool clearNeighbours);
    void SetTextCell(int column, int row, const ShadowCell& cell);

    // --- paint ------------------------------------------------------------------------
    // Fills the 4-connected region of non-background pixels around dot
    // (x, y): solid (tile null) or with an 8 x 16 character tiled over the
    // screen. traced walks depth first, so that the figures mean what the
    // trace says; else a span fill reaches the same pixels faster. False
    // (nothing painted) when the layout has no alpha byte to mark with.
    bool PaintFill(int x, int y, const uint16_t* tile, bool traced, PaintWalk& marked, PaintWalk& painted);

    // --- window images ------------------------------------------------------------------
    // A copy of the whole display into the slot (false: no such slot).
    bool SaveWindowImage(int slot);
    // Copies the region back from a saved slot and frees the slot; nothing
    // when the slot holds no image.
    std::optional<RestoredArea> RestoreWindowImage(int slot, const WindowRegion& region);
    bool WindowImageSaved(int slot) const;
    // Bytes held for window images, in the slots and as spares.
    size_t WindowImageStorage() const;

private:
    struct WindowSlot {
        bool saved = false;
        std::vector<uint32_t> image;
    };

    static int CellIndex(int column, int row) { return (row & (ShadowRows - 1)) * ShadowColumns + (column & (ShadowColumns - 1)); }
    uint32_t DotValue(uint32_t old, Pen pen) const;
    void WriteDot(int x, int y, Pen pen)
    {
        uint32_t& pixel = m_display[PixelIndex(x, y)];
        pixel = DotValue(pixel, pen);
    }
    // Display dots (x, y) the lower left, y upwards; both wrap.
    void NoteDrawnDots(int x, int y, long width, long height);
    // Buffer columns and rows, row 0 at the top, within the buffer.
    void NoteDrawnArea(int left, int columns, int top, int rows);
    void NoteDrawnEverything();
    void FillRect(int xa, int ya, int xb, int yb, Pen pen);
    void BlankShadowCells(int xa, int ya, int xb, int yb);
    void EraseWholeScreen(uint32_t value);
    void DrawGlyph(int x, int y, const uint16_t* glyph, uint32_t setColor, uint32_t clearColor, bool keepClear,
                   const GlyphStyle& style);
    void DrawSelectionGlyph(int x, int y, const uint16_t* glyph, bool keepClear, const GlyphStyle& style);
    // Tells the listener: columns and rows of the shadow, both wrapping.
    void TextChanged(int column, int columns, int row, int rows);
    void AllTextChanged();

    PixelLayout m_layout;
    uint32_t m_foreground = 0;
    uint32_t m_background = 0;
    uint32_t m_selectionBlack = 0;
    uint32_t m_selectionGray = 0;
    std::vector<uint32_t> m_display;
    SelectionImage m_selection;
    std::array<ShadowCell, ShadowColumns * ShadowRows> m_textShadow{};
    // Of m_display: written since the last whole erase, outside which every
    // pixel holds m_displayFill; and written since the window last took it.
    DrawnExtent m_drawn = DrawnExtent::Everything();
    uint32_t m_displayFill = 0;
    DrawnExtent m_unshown = DrawnExtent::Everything();
    // Dot of the last character stored unmerged in the text shadow.
    int m_lastShadowX = 0;
    int m_lastShadowY = 0;
    ScreenTextListener* m_textListener = nullptr;
    std::array<WindowSlot, WindowSlotCount> m_windowSlots;
    // The storage of images that restores released, for the next saves.
    std::vector<std::vector<uint32_t>> m_spareWindowImages;
    // The paint walker's path, one direction byte per depth; allocated by
    // the first traced paint.
    std::vector<uint8_t> m_walkstack;
};
