// SelectionImage: what a mouse selection shows over one screen, one bit a
// dot.
//
// The selection shows every character black on gray at its cell; a dot is
// black or gray and nothing else, so 512 x 512 dots take 32 KiB. Pixels in
// the window's values exist only while a selection is shown: the window
// asks for them a row at a time.
//
// Dots are addressed by buffer column and row (row 0 at the top), both
// taken modulo 512; cells are 8 columns wide and start at a multiple of 8.
// A new image is all gray.
//
// Threading: plain data (the display model's).
#pragma once

#include <cstdint>
#include <vector>

class SelectionImage {
public:
    static constexpr int Size = 512;
    static constexpr int CellWidth = 8;

    SelectionImage();

    bool Black(int column, int row) const { return (m_bits[ByteIndex(column, row)] >> (column & 7)) & 1; }
    void Put(int column, int row, bool black)
    {
        uint8_t& byte = m_bits[ByteIndex(column, row)];
        const uint8_t bit = uint8_t(1u << (column & 7));
        byte = uint8_t((byte & ~bit) | (black ? bit : 0));
    }

    // Eight dots from column on (a multiple of CellWidth): bit k is column
    // + k, 1 black. With keepGray the gray ones leave their dots alone.
    void PutCellRow(int column, int row, uint8_t dots, bool keepGray)
    {
        uint8_t& byte = m_bits[ByteIndex(column, row)];
        byte = keepGray ? uint8_t(byte | dots) : dots;
    }
    // Every dot gray.
    void Clear();
    // cells cells of one row gray, from cell firstCell on (both in cells of
    // CellWidth dots), wrapping at the right edge.
    void ClearCells(int row, int firstCell, int cells);
    // Moves the rows up by lines (0 < lines < Size), the top ones dropping
    // out; the bottom rows keep what they held.
    void ScrollUp(int lines);
    // One row as pixel values, Size of them.
    void ExpandRow(int row, uint32_t black, uint32_t gray, uint32_t* pixels) const;

private:
    static constexpr int kRowBytes = Size / CellWidth;
    static int ByteIndex(int column, int row) { return (row & (Size - 1)) * kRowBytes + ((column & (Size - 1)) >> 3); }

    std::vector<uint8_t> m_bits;  // bit c & 7 of byte c / 8: column c, 1 = black
};
