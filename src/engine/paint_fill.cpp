// DisplayModel::PaintFill: the flood fill under the ASCII protocol's paint
// and MicroTutor's r.paint.
//
// It fills the 4-connected region of pixels that are not of the background
// colour around a dot, solid or with a character tiled over the screen as
// a pattern. Two depth-first walks over the display pixels: the first
// marks the region by clearing the pixels' alpha bytes, the second paints
// every marked pixel (restoring its alpha) and so unmarks it. Neighbours are tried left, right, down a bitmap row, up a row.
//
// The walks' order shows only in the trace, which gives each walk's pixel
// count and deepest path. Untraced, a span fill marks and paints the same
// region instead, row runs at a time: the same pixels, several times faster.
//
// The walk keeps its path in the walkstack, one byte per depth saying
// which directions of that pixel are done, so a whole-screen fill needs no
// call-stack depth; every entry above the first belongs to a newly marked
// pixel, so 262,146 entries always suffice. Each display model has its own
// walkstack (256 KiB, allocated by its first paint): two windows never share
// one, and there is no process-wide state.
//
// GUI thread only; not re-entrant.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/display_model.h"

namespace {
constexpr int kSide = DisplayModel::Size;
constexpr int kPixels = kSide * kSide;
constexpr int kWalkstackEntries = kPixels + 2;

// walkstack entries: the last direction taken from the pixel at that depth.
enum : uint8_t { LeftDone = 1, RightDone = 2, DownDone = 3, UpDone = 4 };
// Pixel offset of each direction, indexed by its "done" value - 1.
constexpr int kStepOffset[4] = {-1, +1, +kSide, -kSide};

using WalkResult = DisplayModel::PaintWalk;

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

// Visits the same region as Walk, a row run at a time: every run is
// widened as far as visit lets it and waits on a stack; then the row on its
// far side (away from the run it was found from) is searched for new runs
// under its whole width, the near side only where it reaches past the run
// before, whose own pixels are all visited. Only the pixel count is kept.
template <class VisitPixel>
WalkResult SpanFill(int start, VisitPixel visit)
{
    struct Run {
        int row, first, last;
        int step;                     // +1 or -1: the far side's row offset
        int parentFirst, parentLast;  // the run before, on the near side
    };
    WalkResult result;
    std::vector<Run> runs;
    // Widens the run at (row, column), visiting every pixel of it, and
    // queues it; returns its last column.
    auto take = [&](int row, int column, int step, int parentFirst, int parentLast) {
        const int base = row * kSide;
        int first = column;
        int last = column;
        while (first > 0 && visit(base + first - 1))
            --first;
        while (last < kSide - 1 && visit(base + last + 1))
            ++last;
        result.pixels += last - first + 1;
        runs.push_back({row, first, last, step, parentFirst, parentLast});
        return last;
    };
    // Takes every new run of `row` that touches columns first..last.
    auto search = [&](int row, int first, int last, int step, const Run& parent) {
        if (row < 0 || row >= kSide)
            return;
        // A pixel that visit refuses once stays refused: a boundary does
        // not change during a walk, and a visited pixel is marked.
        for (int column = first; column <= last; ++column)
            if (visit(row * kSide + column))
                column = take(row, column, step, parent.first, parent.last) + 1;
    };
    if (!visit(start))
        return result;
    // The first run has no run before it: both sides are searched whole.
    const int last = take(start / kSide, start % kSide, +1, 0, -1);
    runs.back().parentFirst = last + 1;
    runs.back().parentLast = last;
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        search(run.row + run.step, run.first, run.last, run.step, run);
        search(run.row - run.step, run.first, run.parentFirst - 1, -run.step, run);
        search(run.row - run.step, run.parentLast + 1, run.last, -run.step, run);
    }
    return result;
}

// The walk when the trace shows its figures, else the span fill.
template <class VisitPixel>
WalkResult Fill(bool traced, uint8_t* stack, int start, VisitPixel visit)
{
    return traced ? Walk(stack, start, visit) : SpanFill(start, visit);
}

}  // namespace

bool DisplayModel::PaintFill(int x, int y, const uint16_t* tile, bool traced, PaintWalk& marked,
                             PaintWalk& painted)
{
    // Marks live in the alpha byte; without one nothing could be told apart.
    const uint32_t alpha = m_layout.alphaMask;
    if (alpha == 0)
        return false;
    if (m_walkstack.empty())
        m_walkstack.resize(kWalkstackEntries);

    NoteDrawnEverything();  // a fill reaches as far as its region does
    uint32_t* const pixels = m_display.data();
    const int start = PixelIndex(x, y);
    const uint32_t background = m_background;
    const uint32_t foreground = m_foreground;

    marked = Fill(traced, m_walkstack.data(), start, [=](int i) {
        const uint32_t p = pixels[i];
        if (p == background || (p & alpha) == 0)
            return false;
        pixels[i] = p & ~alpha;
        return true;
    });
    if (!tile) {
        painted = Fill(traced, m_walkstack.data(), start, [=](int i) {
            if (pixels[i] & alpha)
                return false;
            pixels[i] = foreground;
            return true;
        });
        return true;
    }
    painted = Fill(traced, m_walkstack.data(), start, [=](int i) {
        const uint32_t p = pixels[i];
        if (p & alpha)
            return false;
        const int column = i & 7;
        const int row = (i / kSide) & 15;
        pixels[i] = ((tile[column] >> (15 - row)) & 1) ? foreground : (p | alpha);
        return true;
    });
    return true;
}
