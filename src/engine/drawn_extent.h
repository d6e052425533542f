// DrawnExtent: a bound of the terminal's display pixels written since some
// point.
//
// The display model keeps two: what was written since the last whole-screen
// erase (outside it every pixel still holds that erase's value, so an erase
// with the same value need only fill the extent again), and what was
// written since the window last took it (all the window must show again).
// Every writer of the pixels adds what it wrote (or may have written); a
// writer whose area is not known cheaply adds the whole screen. An extent
// that covers everything is the safe state, and the one a new terminal
// starts in. A bound may be loose: adding pixels that did not change costs
// only work, while a change left outside it would be lost.
//
// Areas are given in buffer columns and rows (row 0 at the top) or in
// display dots; they wrap modulo 512, and an area that wraps in one
// direction covers that direction whole.
//
// Threading: the terminal's (plain data).
#pragma once

#include <algorithm>

class DrawnExtent {
public:
    static constexpr int Size = 512;

    static DrawnExtent Everything()
    {
        DrawnExtent e;
        e.AddEverything();
        return e;
    }

    bool Empty() const { return m_right < m_left; }
    bool Whole() const { return m_left == 0 && m_top == 0 && m_right == Size - 1 && m_bottom == Size - 1; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int Bottom() const { return m_bottom; }

    void Clear() { m_left = 0, m_top = 0, m_right = -1, m_bottom = -1; }
    void AddEverything() { Include(0, 0, Size - 1, Size - 1); }
    // Buffer columns first .. first+width-1 and rows top .. top+height-1.
    void AddArea(int first, long width, int top, long height)
    {
        int a0, a1, b0, b1;
        Span(first, width, a0, a1);
        Span(top, height, b0, b1);
        Include(a0, b0, a1, b1);
    }
    // The same in display dots: (x, y) the lower left, y upwards; dot
    // (x, y) is buffer column x & 511, row 511 - (y & 511).
    void AddDots(int x, int y, long width, long height)
    {
        int b0, b1;
        Span(y, height, b0, b1);
        AddArea(x, width, Size - 1 - b1, b1 - b0 + 1);
    }
    void AddDot(int x, int y) { AddDots(x, y, 1, 1); }
    void Include(const DrawnExtent& other)
    {
        if (!other.Empty())
            Include(other.m_left, other.m_top, other.m_right, other.m_bottom);
    }
    // The extent so far; this one starts empty again.
    DrawnExtent Take()
    {
        const DrawnExtent taken = *this;
        Clear();
        return taken;
    }

private:
    static void Span(int first, long length, int& from, int& to)
    {
        from = first & (Size - 1);
        to = static_cast<int>(from + std::max(length, 1L) - 1);
        if (length >= Size || to >= Size) {
            from = 0;
            to = Size - 1;
        }
    }
    void Include(int left, int top, int right, int bottom)
    {
        if (Empty()) {
            m_left = left, m_top = top, m_right = right, m_bottom = bottom;
            return;
        }
        m_left = std::min(m_left, left);
        m_top = std::min(m_top, top);
        m_right = std::max(m_right, right);
        m_bottom = std::max(m_bottom, bottom);
    }

    int m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
};
