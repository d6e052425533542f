// DisplayModel: storage, pixel values, dots, lines and erases.
#include "engine/display_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/screen_text_listener.h"

namespace {
constexpr int kSelectionGrayLevel = 140;
constexpr int kSide = DisplayModel::Size;
constexpr size_t kPixels = size_t(kSide) * kSide;
constexpr int kCells = DisplayModel::ShadowColumns * DisplayModel::ShadowRows;
constexpr ShadowCell kBlankCell{0x20, 0, 0, 0};

// Applies op to columns x0 .. x0+width-1 of a row, wrapping at the edge.
template <typename Op>
void ForRowSpan(uint32_t* row, int x0, int width, Op op)
{
    const int first = std::min(width, kSide - x0);
    op(row + x0, first);
    if (width > first)
        op(row, width - first);
}

void FillSpan(uint32_t* row, int x0, int width, uint32_t value)
{
    ForRowSpan(row, x0, width, [value](uint32_t* p, int n) { std::fill(p, p + n, value); });
}

void XorSpan(uint32_t* row, int x0, int width, uint32_t foreground, uint32_t alpha)
{
    ForRowSpan(row, x0, width, [foreground, alpha](uint32_t* p, int n) {
        for (int i = 0; i < n; ++i)
            p[i] = (p[i] ^ foreground) | alpha;
    });
}

// Moves the rows of a screen image up by `lines`, the top ones dropping
// out. Row by row with memcpy: each row lands on one already moved, so no
// copy overlaps, and a block copy is as fast in every build (under
// AddressSanitizer a memmove goes byte by byte).
void ScrollRowsUp(uint32_t* image, int lines)
{
    for (int row = 0; row + lines < kSide; ++row)
        std::memcpy(image + size_t(row) * kSide, image + size_t(row + lines) * kSide, kSide * sizeof(uint32_t));
}
}  // namespace

DisplayModel::DisplayModel(const PixelLayout& layout) : DisplayModel(layout, Storage()) {}

DisplayModel::DisplayModel(const PixelLayout& layout, Storage storage)
    : m_layout(layout),
      m_display(std::move(storage.display)),
      m_spareWindowImages(std::move(storage.windowImages)),
      m_walkstack(std::move(storage.walkstack))
{
    // Buffers of another size hold nothing this model knows about.
    if (m_display.size() == kPixels) {
        m_drawn = storage.drawn;
        m_displayFill = storage.displayFill;
    }
    m_display.resize(kPixels);
    m_selectionBlack = m_layout.alphaMask;
    m_selectionGray = PixelOf(RgbColor::Of(kSelectionGrayLevel, kSelectionGrayLevel, kSelectionGrayLevel));
}

DisplayModel::Storage DisplayModel::ReleaseStorage()
{
    Storage storage;
    storage.display = std::move(m_display);
    storage.drawn = m_drawn;
    storage.displayFill = m_displayFill;
    storage.walkstack = std::move(m_walkstack);
    for (WindowSlot& slot : m_windowSlots) {
        if (!slot.image.empty())
            m_spareWindowImages.push_back(std::move(slot.image));
        slot.saved = false;
    }
    storage.windowImages = std::move(m_spareWindowImages);
    return storage;
}

uint32_t DisplayModel::PixelOf(const RgbColor& color) const
{
    return m_layout.alphaMask | (uint32_t(color.red) << (8 * m_layout.redByte)) |
           (uint32_t(color.green) << (8 * m_layout.greenByte)) | (uint32_t(color.blue) << (8 * m_layout.blueByte));
}

void DisplayModel::SetColours(const RgbColor& foreground, const RgbColor& background)
{
    m_foreground = PixelOf(foreground);
    m_background = PixelOf(background);
}

uint32_t DisplayModel::DotValue(uint32_t old, Pen pen) const
{
    if (pen.xorMode)
        return (old ^ m_foreground) | m_layout.alphaMask;
    return (pen.writeMode & 1) ? m_foreground : m_background;
}

void DisplayModel::NoteDrawnDots(int x, int y, long width, long height)
{
    m_drawn.AddDots(x, y, width, height);
    m_unshown.AddDots(x, y, width, height);
}

void DisplayModel::NoteDrawnArea(int left, int columns, int top, int rows)
{
    m_drawn.AddArea(left, columns, top, rows);
    m_unshown.AddArea(left, columns, top, rows);
}

void DisplayModel::NoteDrawnEverything()
{
    m_drawn.AddEverything();
    m_unshown.AddEverything();
}

void DisplayModel::PlotDot(int x, int y, Pen pen)
{
    WriteDot(x, y, pen);
    NoteDrawnDots(x, y, 1, 1);
}

void DisplayModel::PlotLine(int x1, int y1, int x2, int y2, Pen pen)
{
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    const long dx2 = 2L * std::labs(long(x2) - x1);
    const long dy2 = 2L * std::labs(long(y2) - y1);
    // Every dot of the line lies in its box, noted once.
    NoteDrawnDots(std::min(x1, x2), std::min(y1, y2), dx2 / 2 + 1, dy2 / 2 + 1);
    int x = x1;
    int y = y1;
    WriteDot(x, y, pen);
    if (dx2 > dy2) {
        long err = dy2 - dx2 / 2;
        while (x != x2) {
            if (err >= 0) {
                y += sy;
                err -= dx2;
            }
            x += sx;
            err += dy2;
            WriteDot(x, y, pen);
        }
    } else {
        long err = dx2 - dy2 / 2;
        while (y != y2) {
            if (err >= 0) {
                x += sx;
                err -= dy2;
            }
            y += sy;
            err += dx2;
            WriteDot(x, y, pen);
        }
    }
}

// Corners are sorted; a span wider than the screen wraps onto itself, so
// at most 512 columns and rows are ever visited.
void DisplayModel::FillRect(int xa, int ya, int xb, int yb, Pen pen)
{
    const int width = static_cast<int>(std::min(long(xb) - xa + 1, long(Size)));
    const int height = static_cast<int>(std::min(long(yb) - ya + 1, long(Size)));
    xa &= Size - 1;
    ya &= Size - 1;
    NoteDrawnDots(xa, ya, width, height);
    for (int dy = 0; dy < height; ++dy) {
        uint32_t* row = &m_display[size_t(Size - 1 - ((ya + dy) & (Size - 1))) * Size];
        if (pen.xorMode)
            XorSpan(row, xa, width, m_foreground, m_layout.alphaMask);  // DotValue of each dot
        else
            FillSpan(row, xa, width, DotValue(0, pen));  // the same value for every dot
    }
}

// The cell range starts at the lower-left corner and spans the block's size,
// so a small block straddling a cell boundary may leave a neighbour intact.
void DisplayModel::BlankShadowCells(int xa, int ya, int xb, int yb)
{
    const int c0 = (xa >> 3) & (ShadowColumns - 1);
    const int r0 = (ya >> 4) & (ShadowRows - 1);
    const int cn = static_cast<int>(std::min((long(xb) - xa) / 8 + 1, long(ShadowColumns)));
    const int rn = static_cast<int>(std::min((long(yb) - ya) / 16 + 1, long(ShadowRows)));
    for (int r = 0; r < rn; ++r)
        for (int c = 0; c < cn; ++c)
            m_textShadow[CellIndex(c0 + c, r0 + r)] = kBlankCell;
    TextChanged(c0, cn, r0, rn);
    for (int y = 0; y < 16 * rn; ++y)
        m_selection.ClearCells(Size - 1 - ((16 * r0 + y) & (Size - 1)), c0, cn);
}

void DisplayModel::BlockErase(int x1, int y1, int x2, int y2, Pen pen)
{
    const int xa = std::min(x1, x2), xb = std::max(x1, x2);
    const int ya = std::min(y1, y2), yb = std::max(y1, y2);
    if (!pen.xorMode && long(xb) - xa + 1 >= Size && long(yb) - ya + 1 >= Size) {
        EraseWholeScreen(DotValue(0, pen));
        return;
    }
    FillRect(xa, ya, xb, yb, pen);
    BlankShadowCells(xa, ya, xb, yb);
}

void DisplayModel::EraseScreen()
{
    EraseWholeScreen(m_background);
}

// The block erase of the whole screen: what FillRect and BlankShadowCells
// would do, with the display pixels that still hold this erase's value left
// alone. The selection, 32 KiB, is cleared whole.
void DisplayModel::EraseWholeScreen(uint32_t value)
{
    if (m_displayFill != value)
        m_drawn.AddEverything();
    if (!m_drawn.Empty()) {
        m_unshown.Include(m_drawn);
        const int width = m_drawn.Right() - m_drawn.Left() + 1;
        for (int row = m_drawn.Top(); row <= m_drawn.Bottom(); ++row)
            FillSpan(&m_display[size_t(row) * Size], m_drawn.Left(), width, value);
    }
    m_selection.Clear();
    m_textShadow.fill(kBlankCell);
    AllTextChanged();
    m_drawn.Clear();
    m_displayFill = value;
}

void DisplayModel::RepaintColours(uint32_t oldForeground, uint32_t oldBackground)
{
    if (m_foreground == oldForeground && m_background == oldBackground)
        return;
    NoteDrawnEverything();
    for (uint32_t& pixel : m_display) {
        if (pixel == oldForeground)
            pixel = m_foreground;
        else if (pixel == oldBackground)
            pixel = m_background;
    }
}

void DisplayModel::ScrollUpOneRow()
{
    constexpr int dots = Size / ShadowRows;
    NoteDrawnEverything();
    ScrollRowsUp(m_display.data(), dots);
    m_selection.ScrollUp(dots);
    std::move_backward(m_textShadow.begin(), m_textShadow.end() - ShadowColumns, m_textShadow.end());
    std::fill(m_textShadow.begin(), m_textShadow.begin() + ShadowColumns, ShadowCell{});
    AllTextChanged();
}

uint32_t DisplayModel::SelectionPixel(int x, int y) const
{
    return m_selection.Black(x, Size - 1 - (y & (Size - 1))) ? m_selectionBlack : m_selectionGray;
}

void DisplayModel::SelectionRow(int row, uint32_t* pixels) const
{
    m_selection.ExpandRow(row, m_selectionBlack, m_selectionGray, pixels);
}

void DisplayModel::LoadPixels(const std::vector<uint32_t>& pixels)
{
    NoteDrawnEverything();
    std::copy_n(pixels.begin(), std::min(pixels.size(), kPixels), m_display.begin());
}

uint32_t* DisplayModel::PixelsToDrawAnywhere()
{
    NoteDrawnEverything();
    return m_display.data();
}

// The listener numbers cells from the top row down: shadow row r is its row
// 31 - r. A block that wraps across the top edge is told as two bands.
void DisplayModel::TextChanged(int column, int columns, int row, int rows)
{
    if (!m_textListener)
        return;
    int first = column;
    int last = column + columns - 1;
    if (last >= ShadowColumns) {
        first = 0;
        last = ShadowColumns - 1;
    }
    auto tell = [&](int lowRow, int highRow) {
        m_textListener->ScreenTextChanged((ShadowRows - 1 - highRow) * ShadowColumns + first,
                                          (ShadowRows - 1 - lowRow) * ShadowColumns + last);
    };
    if (row + rows <= ShadowRows) {
        tell(row, row + rows - 1);
        return;
    }
    tell(row, ShadowRows - 1);
    tell(0, row + rows - 1 - ShadowRows);
}

void DisplayModel::AllTextChanged()
{
    if (m_textListener)
        m_textListener->ScreenTextChanged(0, kCells - 1);
}
