// A memory DC over a 32-bit bitmap for pixel checks, with helpers that read the bitmap back.
#pragma once

#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace gditest {

// Gives tests a drawing surface whose pixels can be read back. Canvas owns a memory DC and the
// bitmap selected into it, from constructor to destructor. Single pixels come from GetPixel, while
// the set helpers read the whole bitmap through Pixels and collect coordinates, which Bounds can
// reduce to a box. ScopedPen borrows a DC, so it has to be destroyed before the canvas that owns
// it.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

using PixelSet = std::set<std::pair<int, int>>;

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = kWhite) : m_width(width), m_height(height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        // Keeps the DC's original bitmap, so the destructor can put it back and free ours.
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~Canvas()
    {
        // Order matters: a bitmap still selected into a DC cannot be deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would free the same DC and bitmap twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Fill(COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        // FillRect leaves out the right and bottom edges, so width and height as limits cover
        // exactly the whole bitmap.
        RECT all{0, 0, m_width, m_height};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }

    // The pixels as COLORREF values, row by row from the top.
    std::vector<COLORREF> Pixels() const
    {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = m_width;
        // A negative height asks for rows from the top, so pixel (x, y) lands at y * width + x.
        // Rows of 32-bit pixels need no padding.
        bmi.bmiHeader.biHeight = -m_height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> raw(static_cast<size_t>(m_width) * m_height);
        EXPECT_EQ(GetDIBits(m_dc, m_bitmap, 0, m_height, raw.data(), &bmi, DIB_RGB_COLORS),
                  m_height);
        std::vector<COLORREF> out;
        // A DIB pixel holds red in bits 16 to 23, a COLORREF in bits 0 to 7, so the outer channels
        // are swapped: 0x00FF0000 becomes RGB(255, 0, 0).
        for (uint32_t v : raw)
            out.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        return out;
    }

    // GetPixel gives CLR_INVALID for a position outside the bitmap.
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

    PixelSet PixelsOf(COLORREF color) const
    {
        PixelSet set;
        std::vector<COLORREF> px = Pixels();
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (px[static_cast<size_t>(y) * m_width + x] == color)
                    set.emplace(x, y);
            }
        }
        return set;
    }

    // Pixels that differ from the fill colour.
    PixelSet PixelsNot(COLORREF color) const
    {
        PixelSet set;
        std::vector<COLORREF> px = Pixels();
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (px[static_cast<size_t>(y) * m_width + x] != color)
                    set.emplace(x, y);
            }
        }
        return set;
    }

    // Fills every pixel with a colour made from its position, so changes are visible.
    void PaintGradient()
    {
        // Both multipliers are odd, so red repeats only after 256 columns and green only after 256
        // rows.
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                SetPixel(m_dc, x, y, RGB((x * 37) & 0xFF, (y * 53) & 0xFF, (x * y) & 0xFF));
        }
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Selects a new pen for the lifetime of the object and deletes it afterwards.
class ScopedPen {
public:
    ScopedPen(HDC dc, int style, int width, COLORREF color)
        : m_dc(dc), m_pen(CreatePen(style, width, color)), m_old(SelectObject(dc, m_pen))
    {}
    ~ScopedPen()
    {
        // The old pen goes back first, so the new one is no longer in use when deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_pen);
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    HDC m_dc;
    // Must stay declared before m_old: members are initialised in declaration order, and m_old's
    // initialiser selects this pen.
    HPEN m_pen;
    HGDIOBJ m_old;
};

// The inclusive bounding box of a pixel set.
inline void Bounds(const PixelSet& set, int* left, int* top, int* right, int* bottom)
{
    *left = *top = 1 << 30;
    *right = *bottom = -(1 << 30);
    // For an empty set the loop does not run and left stays greater than right, which callers can
    // test for.
    for (auto [x, y] : set) {
        *left = std::min(*left, x);
        *right = std::max(*right, x);
        *top = std::min(*top, y);
        *bottom = std::max(*bottom, y);
    }
}

} // namespace gditest
