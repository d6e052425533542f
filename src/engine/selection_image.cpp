// SelectionImage: see selection_image.h.
#include "engine/selection_image.h"

#include <algorithm>
#include <cstring>

// Holds the dots eight to a byte, so one row of a cell is one byte and clearing or scrolling moves
// whole bytes; ExpandRow alone turns bits into pixels here.
SelectionImage::SelectionImage() : m_bits(size_t(Size) * kRowBytes) {}

void SelectionImage::Clear()
{
    std::fill(m_bits.begin(), m_bits.end(), uint8_t(0));
}

void SelectionImage::ClearCells(int row, int firstCell, int cells)
{
    uint8_t* bytes = &m_bits[size_t(row & (Size - 1)) * kRowBytes];
    const int first = firstCell & (kRowBytes - 1);
    const int count = std::min(cells, kRowBytes);
    // With 64 bytes a row, 5 cells from cell 62 clear bytes 62 and 63, then bytes 0 to 2.
    const int head = std::min(count, kRowBytes - first);
    std::memset(bytes + first, 0, head);
    std::memset(bytes, 0, count - head);
}

void SelectionImage::ScrollUp(int lines)
{
    const size_t moved = size_t(Size - lines) * kRowBytes;
    std::memmove(m_bits.data(), m_bits.data() + size_t(lines) * kRowBytes, moved);
}

void SelectionImage::ExpandRow(int row, uint32_t black, uint32_t gray, uint32_t* pixels) const
{
    const uint8_t* bytes = &m_bits[size_t(row & (Size - 1)) * kRowBytes];
    for (int i = 0; i < kRowBytes; ++i)
        for (int bit = 0; bit < CellWidth; ++bit)
            *pixels++ = ((bytes[i] >> bit) & 1) ? black : gray;
}
