// DisplayModel's window images: ten slots, each holding a copy of the whole
// display ("CWS windows" of the ASCII protocol, whose decoder keeps the
// edges of the region a restore draws back).
//
// A save copies the full 512 x 512 display into the slot; a restore copies
// back only the slot's region and then releases the image, so a slot is
// restored once per save. Released images keep their storage among the
// model's spares, and a save that needs an image takes a spare first:
// lessons save and restore windows over and over (thousands a second), and
// each save would otherwise allocate and clear a fresh megabyte, which the
// allocator does not always give back. A new image is allocated only when
// no spare is left, so the slots and the spares together never hold more
// images than were saved at one time: at most one per slot. The region's edges are display coordinates and
// inclusive: left 0, right 511 restores every column, top 100, bottom 0
// restores rows 0 to 100. The copies are memcpy: a slot's image never
// overlaps the display, and under AddressSanitizer the memmove that a
// copying assign or std::copy becomes goes byte by byte. GUI thread only.
#include <algorithm>
#include <cstring>

#include "engine/display_model.h"

namespace {
int ClampCoordinate(int v) { return std::min(std::max(v, 0), DisplayModel::Size - 1); }
int ClampExtent(long v) { return static_cast<int>(std::min(std::max(v, 0L), long(DisplayModel::Size))); }
bool ValidSlot(int slot) { return slot >= 0 && slot < DisplayModel::WindowSlotCount; }
}  // namespace

bool DisplayModel::SaveWindowImage(int slot)
{
    if (!ValidSlot(slot))
        return false;
    WindowSlot& s = m_windowSlots[slot];
    s.saved = true;
    if (s.image.empty() && !m_spareWindowImages.empty()) {
        s.image = std::move(m_spareWindowImages.back());
        m_spareWindowImages.pop_back();
    }
    s.image.resize(m_display.size());
    std::memcpy(s.image.data(), m_display.data(), m_display.size() * sizeof(uint32_t));
    return true;
}

std::optional<DisplayModel::RestoredArea> DisplayModel::RestoreWindowImage(int slot, const WindowRegion& region)
{
    if (!ValidSlot(slot))
        return std::nullopt;
    WindowSlot& s = m_windowSlots[slot];
    if (!s.saved || s.image.size() != m_display.size())
        return std::nullopt;
    const int left = ClampCoordinate(region.left);
    const int top = Size - 1 - ClampCoordinate(region.top);  // bitmap row
    const int width = ClampExtent(long(region.right) - region.left + 1);
    const int height = ClampExtent(long(region.top) - region.bottom + 1);
    const int columns = std::min(width, Size - left);
    const int rows = std::min(height, Size - top);
    NoteDrawnArea(left, columns, top, rows);
    for (int r = top; r < top + rows; ++r) {
        const size_t first = size_t(r) * Size + size_t(left);
        std::memcpy(&m_display[first], &s.image[first], size_t(columns) * sizeof(uint32_t));
    }
    s.saved = false;
    m_spareWindowImages.push_back(std::move(s.image));
    return RestoredArea{left, top, width, height};
}

bool DisplayModel::WindowImageSaved(int slot) const
{
    return ValidSlot(slot) && m_windowSlots[slot].saved;
}

size_t DisplayModel::WindowImageStorage() const
{
    size_t bytes = 0;
    for (const WindowSlot& s : m_windowSlots)
        bytes += s.image.capacity() * sizeof(uint32_t);
    for (const std::vector<uint32_t>& spare : m_spareWindowImages)
        bytes += spare.capacity() * sizeof(uint32_t);
    return bytes;
}
