// Terminal state, construction and the drawing primitives.
#include "engine/zemlo_terminal.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <utility>

#include "engine/trace_file.h"

namespace {
constexpr int kSelectionGrayLevel = 140;
constexpr int kOsLinux = 64;  // the toolkit's identifier for Linux
}  // namespace

ZemloTerminal::ZemloTerminal(const TerminalSettings& settings, const PixelLayout& layout)
    : ZemloTerminal(settings, layout, std::vector<uint32_t>(), std::vector<uint32_t>(), DrawnExtent::Everything())
{
}

ZemloTerminal::ZemloTerminal(const TerminalSettings& settings, const PixelLayout& layout,
                             std::vector<uint32_t> display, std::vector<uint32_t> selection, const DrawnExtent& drawn)
    : m_settings(settings), m_layout(layout), m_display(std::move(display)), m_selection(std::move(selection))
{
    const size_t pixels = size_t(ScreenSize) * ScreenSize;
    if (m_display.size() == pixels && m_selection.size() == pixels)
        m_drawn = drawn;
    m_display.resize(ScreenSize * ScreenSize);
    m_selection.resize(ScreenSize * ScreenSize);
    InitialiseRegisters();
    m_X = 0;
    m_Y = 496;
    m_currentFg = m_hostFg = settings.foreground;
    m_currentBg = m_hostBg = settings.background;
    // MicroTutor starts in the profile's colours, not black on black.
    m_mtutorFg = settings.foreground;
    m_mtutorBg = settings.background;
    m_alphaMask = layout.alphaMask;
    m_selectionBlack = m_alphaMask;
    m_selectionGray = PixelOf(RgbColor::Of(kSelectionGrayLevel, kSelectionGrayLevel, kSelectionGrayLevel));
    SetColors(m_hostFg, m_hostBg);
    FullScreenErase();
}

ZemloTerminal::~ZemloTerminal() = default;

void ZemloTerminal::InitialiseRegisters()
{
    m_memory[AddrModeByte] = 0x0F;
    m_memory[AddrCharMode] = 0;
    m_memory[AddrMargin] = 0;
    m_memory[AddrMargin + 1] = 0;
    m_memory[AddrKeysToMtutor] = 0;
    m_memory[AddrConstant22EB] = 60;
    m_memory[AddrCharMemBase] = 0x40;
    m_memory[AddrCharMemBase + 1] = 0x23;
    m_memory[AddrConstant2308] = 0x40;
    m_memory[AddrConstant2308 + 1] = 0x27;
}

void ZemloTerminal::AdoptConnection(std::unique_ptr<ZemloConnection> connection)
{
    m_connection = std::move(connection);
    if (!m_connection)
        return;
    m_connection->m_owner = this;
    PushConnectionSettings();
}

void ZemloTerminal::PushConnectionSettings()
{
    if (!m_connection)
        return;
    ConnectionSettings settings;
    settings.classicSpeed = m_settings.classicSpeed;
    settings.gswEnable = m_settings.gswenable;
    settings.asciiFlowControl = m_flowControl && !m_asciiPlainPhase;
    settings.station = m_station;
    settings.audioFile = m_audioFile;
    settings.audioFormat = m_audioFormat;
    m_connection->ApplySettings(settings);
}

void ZemloTerminal::SetMargin(int v)
{
    m_memory[AddrMargin] = static_cast<uint8_t>(v);
    m_memory[AddrMargin + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t ZemloTerminal::PixelOf(const RgbColor& color) const
{
    return m_layout.alphaMask | (uint32_t(color.red) << (8 * m_layout.redByte)) |
           (uint32_t(color.green) << (8 * m_layout.greenByte)) | (uint32_t(color.blue) << (8 * m_layout.blueByte));
}

void ZemloTerminal::SetColors(const RgbColor& foreground, const RgbColor& background)
{
    TraceMessage("fg: %d %d %d; bg: %d %d %d", foreground.red, foreground.green, foreground.blue, background.red,
                 background.green, background.blue);
    m_currentFg = foreground;
    m_currentBg = background;
    m_fgPixel = PixelOf(foreground);
    m_bgPixel = PixelOf(background);
}

uint32_t ZemloTerminal::DotValue(uint32_t old) const
{
    if (m_xorMode)
        return (old ^ m_fgPixel) | m_alphaMask;
    return (WriteEraseMode() & 1) ? m_fgPixel : m_bgPixel;
}

void ZemloTerminal::PlotDot(int x, int y)
{
    WriteDot(x, y);
    NoteDrawnDots(x, y, 1, 1);
}

void ZemloTerminal::PlotLine(int x1, int y1, int x2, int y2)
{
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    const long dx2 = 2L * std::labs(long(x2) - x1);
    const long dy2 = 2L * std::labs(long(y2) - y1);
    // Every dot of the line lies in its box, noted once.
    NoteDrawnDots(std::min(x1, x2), std::min(y1, y2), dx2 / 2 + 1, dy2 / 2 + 1);
    int x = x1;
    int y = y1;
    WriteDot(x, y);
    if (dx2 > dy2) {
        long err = dy2 - dx2 / 2;
        while (x != x2) {
            if (err >= 0) {
                y += sy;
                err -= dx2;
            }
            x += sx;
            err += dy2;
            WriteDot(x, y);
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
            WriteDot(x, y);
        }
    }
}

namespace {
// Applies op to columns x0 .. x0+width-1 of a row, wrapping at the edge.
template <typename Op>
void ForRowSpan(uint32_t* row, int x0, int width, Op op)
{
    const int first = std::min(width, 512 - x0);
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
}  // namespace

// Corners are sorted; a span wider than the screen wraps onto itself, so
// at most 512 columns and rows are ever visited.
void ZemloTerminal::FillRect(int xa, int ya, int xb, int yb)
{
    const int width = static_cast<int>(std::min(long(xb) - xa + 1, long(ScreenSize)));
    const int height = static_cast<int>(std::min(long(yb) - ya + 1, long(ScreenSize)));
    xa &= 511;
    ya &= 511;
    NoteDrawnDots(xa, ya, width, height);
    for (int dy = 0; dy < height; ++dy) {
        uint32_t* row = &m_display[(511 - ((ya + dy) & 511)) * ScreenSize];
        if (m_xorMode)
            XorSpan(row, xa, width, m_fgPixel, m_alphaMask);  // DotValue of each dot
        else
            FillSpan(row, xa, width, DotValue(0));  // the same value for every dot
    }
}

// The cell range starts at the lower-left corner and spans the block's size,
// so a small block straddling a cell boundary may leave a neighbour intact.
void ZemloTerminal::BlankShadowCells(int xa, int ya, int xb, int yb)
{
    const int c0 = (xa >> 3) & 63;
    const int r0 = (ya >> 4) & 31;
    const int cn = static_cast<int>(std::min((long(xb) - xa) / 8 + 1, long(ShadowColumns)));
    const int rn = static_cast<int>(std::min((long(yb) - ya) / 16 + 1, long(ShadowRows)));
    for (int r = 0; r < rn; ++r) {
        for (int c = 0; c < cn; ++c)
            ShadowAt(c0 + c, r0 + r) = ShadowCell{0x20, 0, 0, 0};
        TellShadowRun(c0, r0 + r, cn);
    }
    for (int y = 0; y < 16 * rn; ++y)
        FillSpan(&m_selection[(511 - ((16 * r0 + y) & 511)) * ScreenSize], 8 * c0, 8 * cn, m_selectionGray);
}

// The listener numbers cells from the top row down.
void ZemloTerminal::TellShadowRun(int column, int row, int count)
{
    if (!m_screenTextListener || count <= 0)
        return;
    column &= ShadowColumns - 1;
    const int rowStart = (ShadowRows - 1 - (row & (ShadowRows - 1))) * ShadowColumns;
    const int end = std::min(column + count, ShadowColumns);
    m_screenTextListener->ScreenTextChanged(rowStart + column, rowStart + end - 1);
    const int wrapped = std::min(column + count - ShadowColumns, column);
    if (wrapped > 0)
        m_screenTextListener->ScreenTextChanged(rowStart, rowStart + wrapped - 1);
}

void ZemloTerminal::TellWholeShadow()
{
    if (m_screenTextListener)
        m_screenTextListener->ScreenTextChanged(0, ShadowColumns * ShadowRows - 1);
}

void ZemloTerminal::BlockErase(int x1, int y1, int x2, int y2)
{
    const int xa = std::min(x1, x2), xb = std::max(x1, x2);
    const int ya = std::min(y1, y2), yb = std::max(y1, y2);
    if (!m_xorMode && long(xb) - xa + 1 >= ScreenSize && long(yb) - ya + 1 >= ScreenSize) {
        EraseWholeScreen(DotValue(0));
        return;
    }
    FillRect(xa, ya, xb, yb);
    BlankShadowCells(xa, ya, xb, yb);
}

// The block erase of the whole screen: what FillRect and BlankShadowCells
// would do, with the pixels that still hold this erase's values left alone.
// (BlankShadowCells adds nothing to the extent: the gray it writes into the
// selection is the selection's fill since the first whole erase.)
void ZemloTerminal::EraseWholeScreen(uint32_t value)
{
    if (m_drawn.displayFill != value || m_drawn.selectionFill != m_selectionGray)
        m_drawn.AddEverything();
    if (!m_drawn.Empty()) {
        m_drawnRows.Note(m_drawn.Top(), m_drawn.Bottom() + 1);
        const int width = m_drawn.Right() - m_drawn.Left() + 1;
        for (int row = m_drawn.Top(); row <= m_drawn.Bottom(); ++row) {
            FillSpan(&m_display[row * ScreenSize], m_drawn.Left(), width, value);
            FillSpan(&m_selection[row * ScreenSize], m_drawn.Left(), width, m_selectionGray);
        }
    }
    m_textShadow.fill(ShadowCell{0x20, 0, 0, 0});
    TellWholeShadow();
    m_drawn.Clear();
    m_drawn.displayFill = value;
    m_drawn.selectionFill = m_selectionGray;
}

void ZemloTerminal::FullScreenErase()
{
    const bool savedXor = m_xorMode;
    const uint8_t savedMode = ModeByte();
    m_outlineFontMode = false;
    m_xorMode = false;
    SetModeByte(2);
    BlockErase(0, 0, 511, 511);
    m_xorMode = savedXor;
    SetModeByte(savedMode);
    ClearSelection();
}

void ZemloTerminal::TraceMessage(const char* format, ...)
{
    TraceFile& trace = TraceFile::Instance();
    if (!trace.IsOpen())
        return;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%07o seq %6u wc %3d ", m_currentWord, m_seq, m_wc);
    va_list args;
    va_start(args, format);
    trace.TraceLineV(prefix, format, args);
    va_end(args);
}

void ZemloTerminal::SetTracing(bool on)
{
    TraceFile& trace = TraceFile::Instance();
    if (on == m_tracing)
        return;
    if (on) {
        m_tracing = true;
        trace.Open(trace.FileName());
        if (m_localBooted)
            trace.TraceLine("Trace on, locally booted");
        else if (AsciiMode())
            trace.TraceLine("Trace on, ASCII terminal");
        else
            trace.TraceLine("Trace on, Classic terminal");
    } else {
        trace.TraceLine("Trace off");
        trace.Close();
        m_tracing = false;
    }
    UpdateSessionStatus();
}

void ZemloTerminal::Pause(long milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ZemloTerminal::OperatingSystem(int& identifier, int& major, int& minor) const
{
    identifier = kOsLinux;
    major = minor = 0;
    utsname name{};
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
}
