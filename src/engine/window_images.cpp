// Window images: ten slots, each holding a copy of the whole display and the
// edges of the region that a restore draws back ("CWS windows" of the ASCII
// protocol).
//
// A save copies the full 512 x 512 display into the slot; a restore copies
// back only the slot's region and then releases the image, so a slot is
// restored once per save. The region's edges are display coordinates and
// inclusive: left 0, right 511 restores every column, top 100, bottom 0
// restores rows 0 to 100. GUI thread only.
#include <algorithm>

#include "engine/zemlo_terminal.h"

namespace {
int ClampCoordinate(int v) { return std::min(std::max(v, 0), ZemloTerminal::ScreenSize - 1); }
int ClampExtent(long v) { return static_cast<int>(std::min(std::max(v, 0L), long(ZemloTerminal::ScreenSize))); }
bool ValidSlot(int slot) { return slot >= 0 && slot < ZemloTerminal::WindowSlotCount; }
}  // namespace

void ZemloTerminal::SaveWindowImage(int slot)
{
    if (!ValidSlot(slot))
        return;
    TraceMessage("CWS: process save; window %d", slot);
    WindowSlot& s = m_windowSlots[slot];
    s.saved = true;
    s.image.assign(m_display.begin(), m_display.end());
}

void ZemloTerminal::RestoreWindowImage(int slot)
{
    if (!ValidSlot(slot))
        return;
    WindowSlot& s = m_windowSlots[slot];
    if (!s.saved || s.image.size() != m_display.size())
        return;
    const int left = ClampCoordinate(s.left);
    const int top = ScreenSize - 1 - ClampCoordinate(s.top);  // bitmap row
    const int width = ClampExtent(long(s.right) - s.left + 1);
    const int height = ClampExtent(long(s.top) - s.bottom + 1);
    TraceMessage("CWS: process restore; window %d, region %d %d %d %d", slot, left, top, width, height);
    const int columns = std::min(width, ScreenSize - left);
    const int rows = std::min(height, ScreenSize - top);
    m_drawnRows.Note(top, top + rows);
    for (int r = top; r < top + rows; ++r) {
        const auto from = s.image.begin() + r * ScreenSize + left;
        std::copy(from, from + columns, m_display.begin() + r * ScreenSize + left);
    }
    s.saved = false;
    std::vector<uint32_t>().swap(s.image);
}
