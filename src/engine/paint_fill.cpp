// Paint: the flood fill of the ASCII protocol and MicroTutor's r.paint.
//
// PaintFill(p) fills the 4-connected region of pixels that are not of the
// background colour around the current position, solid or with a character
// tiled over the screen as a pattern. Two depth-first walks over the display
// pixels: the first marks the region by clearing the pixels' alpha bytes,
// the second paints every marked pixel (restoring its alpha) and so unmarks
// it. Neighbours are tried left, right, down a bitmap row, up a row.
//
// The walk keeps its path in the walkstack, one byte per depth saying
// which directions of that pixel are done, so a whole-screen fill needs no
// call-stack depth; every entry above the first belongs to a newly marked
// pixel, so 262,146 entries always suffice. Each terminal has its own
// walkstack (256 KiB, allocated by its first paint): two windows never share
// one, and there is no process-wide state.
//
// Patterns: 1-95 the M0-column character of ASCII byte p + 32, 96-223 the
// M1-column character of byte p - 96, 256 and up memory p >> 7, code
// p & 0x7F. A pattern naming no character paints nothing at all: bytes
// without a text-table entry, 224-255, memories above M3 (they have no
// storage) and codes above 63 (a loadable memory holds 64 characters).
//
// GUI thread only; not re-entrant.
#include <algorithm>

#include "engine/ascii_tables.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kSide = ZemloTerminal::ScreenSize;
constexpr int kPixels = kSide * kSide;
constexpr int kWalkstackEntries = kPixels + 2;
constexpr int kLastM0Pattern = 95;
constexpr int kLastM1Pattern = 223;
constexpr int kFirstMemoryPattern = 256;
constexpr int kLoadableCodes = 64;
constexpr int kLastLoadableMemory = 3;

// walkstack entries: the last direction taken from the pixel at that depth.
enum : uint8_t { LeftDone = 1, RightDone = 2, DownDone = 3, UpDone = 4 };
// Pixel offset of each direction, indexed by its "done" value - 1.
constexpr int kStepOffset[4] = {-1, +1, +kSide, -kSide};

struct WalkResult {
    int pixels = 0;
    int maxStack = 0;
};

// Depth-first walk from start. visit(index) tests one pixel: it returns
// false for a boundary, else marks the pixel (so that it is a boundary to
// later visits) and returns true. The entry of the pixel on top of the path
// lives in the program counter (the label it is at); the walkstack holds
// the entries below it. This inner loop is the whole cost of a paint, so it
// is written with jumps rather than a dispatch per step.
template <class VisitPixel>
WalkResult Walk(uint8_t* stack, int start, VisitPixel visit)
{
    WalkResult result;
    if (!visit(start))
        return result;
    result.pixels = 1;
    int depth = 0;
    int maxDepth = 0;
    int position = start;
    // After a step the new pixel starts with its left neighbour; after a
    // pop the pixel below resumes with the direction after the one it took.
    auto push = [&](int done, int offset) {
        stack[depth++] = static_cast<uint8_t>(done);
        if (depth > maxDepth)
            maxDepth = depth;
        position += offset;
        ++result.pixels;
    };
tryLeft:
    if ((position & (kSide - 1)) != 0 && visit(position - 1)) {
        push(LeftDone, -1);
        goto tryLeft;
    }
tryRight:
    if ((position & (kSide - 1)) != kSide - 1 && visit(position + 1)) {
        push(RightDone, +1);
        goto tryLeft;
    }
tryDown:
    if (position < kPixels - kSide && visit(position + kSide)) {
        push(DownDone, +kSide);
        goto tryLeft;
    }
tryUp:
    if (position >= kSide && visit(position - kSide)) {
        push(UpDone, -kSide);
        goto tryLeft;
    }
    while (depth > 0) {
        const uint8_t done = stack[--depth];
        position -= kStepOffset[done - 1];
        switch (done) {
        case LeftDone: goto tryRight;
        case RightDone: goto tryDown;
        case DownDone: goto tryUp;
        default: break;  // all four directions of that pixel are done too
        }
    }
    result.maxStack = maxDepth + 1;
    return result;
}

// The character a pattern value names.
AsciiTextEntry PatternCharacter(int pattern)
{
    if (pattern >= 1 && pattern <= kLastM0Pattern)
        return AsciiTextFor(pattern + 0x20, AsciiTextColumn::M0);
    if (pattern > kLastM0Pattern && pattern <= kLastM1Pattern)
        return AsciiTextFor(pattern - 96, AsciiTextColumn::M1);
    if (pattern >= kFirstMemoryPattern) {
        const int memory = pattern >> 7;
        const int code = pattern & 0x7F;
        if (memory <= kLastLoadableMemory && code < kLoadableCodes)
            return {static_cast<int8_t>(memory), static_cast<int8_t>(code)};
    }
    return {-1, 0};
}
}  // namespace

void ZemloTerminal::PaintFill(int pattern)
{
    // Marks live in the alpha byte; without one nothing could be told apart.
    if (m_alphaMask == 0)
        return;
    uint16_t tile[8] = {};
    if (pattern != 0) {
        const AsciiTextEntry character = PatternCharacter(pattern);
        if (!character.Defined())
            return;
        const uint16_t* glyph = GlyphFor(character.memory, character.code);
        std::copy(glyph, glyph + 8, tile);
    }
    if (m_walkstack.empty())
        m_walkstack.resize(kWalkstackEntries);

    NoteDrawnEverything();  // a fill reaches as far as its region does
    uint32_t* const pixels = m_display.data();
    const int start = PixelIndex(m_X, m_Y);
    const uint32_t alpha = m_alphaMask;
    const uint32_t background = m_bgPixel;
    const uint32_t foreground = m_fgPixel;

    const WalkResult marked = Walk(m_walkstack.data(), start, [=](int i) {
        const uint32_t p = pixels[i];
        if (p == background || (p & alpha) == 0)
            return false;
        pixels[i] = p & ~alpha;
        return true;
    });
    TraceMessage("paintwalker: %d pixels, %d max stack", marked.pixels, marked.maxStack);

    WalkResult painted;
    if (pattern == 0) {
        painted = Walk(m_walkstack.data(), start, [=](int i) {
            if (pixels[i] & alpha)
                return false;
            pixels[i] = foreground;
            return true;
        });
    } else {
        painted = Walk(m_walkstack.data(), start, [=, &tile](int i) {
            const uint32_t p = pixels[i];
            if (p & alpha)
                return false;
            const int column = i & 7;
            const int row = (i / kSide) & 15;
            pixels[i] = ((tile[column] >> (15 - row)) & 1) ? foreground : (p | alpha);
            return true;
        });
    }
    TraceMessage("paintwalker: %d pixels, %d max stack", painted.pixels, painted.maxStack);
}
