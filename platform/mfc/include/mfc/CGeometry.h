// CPoint, CSize and CRect: the class library's value classes over POINT, SIZE and RECT.
//
// Conventions (as the drawing layer states them in win32/rect.h):
// - A rectangle is half-open: it covers left <= x < right, top <= y < bottom, so its right
//   column and bottom row are outside it. Width() and Height() are right - left and
//   bottom - top and may be negative for a rectangle that is not normalised.
// - A rectangle is empty when right <= left or bottom <= top; it is null when all four
//   coordinates are 0. Every null rectangle is empty, not every empty one is null.
// - IntersectRect and UnionRect leave the all-zero rectangle when their result is empty and
//   return FALSE then. UnionRect ignores empty operands.
// - Coordinates are LONG; arithmetic wraps as the underlying integers do.
//
// The classes derive from the plain records, so a CRect* passes wherever an LPRECT is taken,
// and TopLeft() and BottomRight() are references into the rectangle as the class library
// gives them (a caller may write &rc.TopLeft() for an LPPOINT of two points).
// Thread context: plain values, no shared state.
#pragma once

#include "win32/rect.h"

#include <algorithm>
#include <utility>

class CSize;
class CPoint;
class CRect;

class CSize : public tagSIZE {
public:
    CSize() noexcept : tagSIZE{0, 0} {}
    CSize(int initCX, int initCY) noexcept : tagSIZE{initCX, initCY} {}
    CSize(SIZE initSize) noexcept : tagSIZE(initSize) {}
    CSize(POINT initPt) noexcept : tagSIZE{initPt.x, initPt.y} {}
    // Low word cx, high word cy, each a signed 16-bit value.
    CSize(DWORD dwSize) noexcept
        : tagSIZE{static_cast<SHORT>(dwSize & 0xFFFF), static_cast<SHORT>(dwSize >> 16)}
    {}

    // Comparisons give bool, and the same-class forms keep C++20's reversed candidates from
    // competing with the record forms.
    bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const noexcept { return !(*this == size); }
    bool operator==(const CSize& size) const noexcept { return *this == SIZE(size); }
    bool operator!=(const CSize& size) const noexcept { return !(*this == SIZE(size)); }
    void operator+=(SIZE size) noexcept
    {
        cx += size.cx;
        cy += size.cy;
    }
    void operator-=(SIZE size) noexcept
    {
        cx -= size.cx;
        cy -= size.cy;
    }
    void SetSize(int CX, int CY) noexcept
    {
        cx = CX;
        cy = CY;
    }

    CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }
    CPoint operator+(POINT point) const noexcept;
    CPoint operator-(POINT point) const noexcept;
    CRect operator+(const RECT* lpRect) const noexcept;
    CRect operator-(const RECT* lpRect) const noexcept;
};

class CPoint : public tagPOINT {
public:
    CPoint() noexcept : tagPOINT{0, 0} {}
    CPoint(int initX, int initY) noexcept : tagPOINT{initX, initY} {}
    CPoint(POINT initPt) noexcept : tagPOINT(initPt) {}
    CPoint(SIZE initSize) noexcept : tagPOINT{initSize.cx, initSize.cy} {}
    // A point packed as mouse messages carry it: low word x, high word y, each signed 16-bit.
    CPoint(LPARAM dwPoint) noexcept
        : tagPOINT{static_cast<SHORT>(dwPoint & 0xFFFF),
                   static_cast<SHORT>((dwPoint >> 16) & 0xFFFF)}
    {}

    void Offset(int xOffset, int yOffset) noexcept
    {
        x += xOffset;
        y += yOffset;
    }
    void Offset(POINT point) noexcept { Offset(point.x, point.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) noexcept
    {
        x = X;
        y = Y;
    }

    bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const noexcept { return !(*this == point); }
    bool operator==(const CPoint& point) const noexcept { return *this == POINT(point); }
    bool operator!=(const CPoint& point) const noexcept { return !(*this == POINT(point)); }
    void operator+=(SIZE size) noexcept { Offset(size); }
    void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) noexcept { Offset(point); }
    void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
    CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
    // The distance between two points.
    CSize operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
    CRect operator+(const RECT* lpRect) const noexcept;
    CRect operator-(const RECT* lpRect) const noexcept;
};

class CRect : public tagRECT {
public:
    CRect() noexcept : tagRECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
    CRect(const RECT& srcRect) noexcept : tagRECT(srcRect) {}
    CRect(const RECT* lpSrcRect) noexcept : tagRECT(*lpSrcRect) {}
    CRect(POINT point, SIZE size) noexcept
        : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy}
    {}
    CRect(POINT topLeft, POINT bottomRight) noexcept
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {}

    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Rounds toward zero, as integer division does.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    void SwapLeftRight() noexcept { std::swap(left, right); }

    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom are exclusive; a rectangle that is not normalised contains no point.
    BOOL PtInRect(POINT point) const noexcept
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    void SetRect(int x1, int y1, int x2, int y2) noexcept
    {
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT* lpSrcRect) noexcept { *static_cast<RECT*>(this) = *lpSrcRect; }
    BOOL EqualRect(const RECT* lpRect) const noexcept
    {
        return left == lpRect->left && top == lpRect->top && right == lpRect->right &&
               bottom == lpRect->bottom;
    }

    // Moves every side outward by the amounts (inward for negative ones).
    void InflateRect(int x, int y) noexcept { InflateRect(x, y, x, y); }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    void InflateRect(const RECT* lpRect) noexcept
    {
        InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(const RECT* lpRect) noexcept
    {
        InflateRect(-lpRect->left, -lpRect->top, -lpRect->right, -lpRect->bottom);
    }
    void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int x, int y) noexcept
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
    void MoveToY(int y) noexcept
    {
        bottom = Height() + y;
        top = y;
    }
    void MoveToX(int x) noexcept
    {
        right = Width() + x;
        left = x;
    }
    void MoveToXY(int x, int y) noexcept
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }
    // Swaps the sides so that left <= right and top <= bottom.
    void NormalizeRect() noexcept
    {
        if (left > right) {
            std::swap(left, right);
        }
        if (top > bottom) {
            std::swap(top, bottom);
        }
    }

    // The common part; FALSE and the all-zero rectangle when the sources do not overlap or
    // either is empty.
    BOOL IntersectRect(const RECT* lpRect1, const RECT* lpRect2) noexcept;
    // The smallest rectangle holding both; an empty source is ignored; FALSE and the all-zero
    // rectangle when both are empty.
    BOOL UnionRect(const RECT* lpRect1, const RECT* lpRect2) noexcept;
    // lpRectSrc1 less lpRectSrc2 when what remains is a rectangle (lpRectSrc2 covers a whole
    // side of it), else a copy of lpRectSrc1. FALSE and the all-zero rectangle when nothing
    // remains or lpRectSrc1 is empty.
    BOOL SubtractRect(const RECT* lpRectSrc1, const RECT* lpRectSrc2) noexcept;

    CRect& operator=(const RECT& srcRect) noexcept
    {
        CopyRect(&srcRect);
        return *this;
    }
    bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect); }
    bool operator!=(const RECT& rect) const noexcept { return !EqualRect(&rect); }
    bool operator==(const CRect& rect) const noexcept { return EqualRect(&rect); }
    bool operator!=(const CRect& rect) const noexcept { return !EqualRect(&rect); }
    void operator+=(POINT point) noexcept { OffsetRect(point); }
    void operator+=(SIZE size) noexcept { OffsetRect(size); }
    void operator+=(const RECT* lpRect) noexcept { InflateRect(lpRect); }
    void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
    void operator-=(const RECT* lpRect) noexcept { DeflateRect(lpRect); }
    void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
    void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }

    CRect operator+(POINT point) const noexcept { return Offset(point.x, point.y); }
    CRect operator-(POINT point) const noexcept { return Offset(-point.x, -point.y); }
    CRect operator+(SIZE size) const noexcept { return Offset(size.cx, size.cy); }
    CRect operator-(SIZE size) const noexcept { return Offset(-size.cx, -size.cy); }
    CRect operator+(const RECT* lpRect) const noexcept
    {
        CRect rect(*this);
        rect.InflateRect(lpRect);
        return rect;
    }
    CRect operator-(const RECT* lpRect) const noexcept
    {
        CRect rect(*this);
        rect.DeflateRect(lpRect);
        return rect;
    }
    CRect operator&(const RECT& rect2) const noexcept
    {
        CRect rect;
        rect.IntersectRect(this, &rect2);
        return rect;
    }
    CRect operator|(const RECT& rect2) const noexcept
    {
        CRect rect;
        rect.UnionRect(this, &rect2);
        return rect;
    }

private:
    CRect Offset(int x, int y) const noexcept
    {
        CRect rect(*this);
        rect.OffsetRect(x, y);
        return rect;
    }
};

inline CPoint CSize::operator+(POINT point) const noexcept
{
    return CPoint(cx + point.x, cy + point.y);
}
inline CPoint CSize::operator-(POINT point) const noexcept
{
    return CPoint(cx - point.x, cy - point.y);
}
inline CRect CSize::operator+(const RECT* lpRect) const noexcept
{
    return CRect(lpRect) + *this;
}
inline CRect CSize::operator-(const RECT* lpRect) const noexcept
{
    return CRect(lpRect) - *this;
}
inline CRect CPoint::operator+(const RECT* lpRect) const noexcept
{
    return CRect(lpRect) + *this;
}
inline CRect CPoint::operator-(const RECT* lpRect) const noexcept
{
    return CRect(lpRect) - *this;
}

inline BOOL CRect::IntersectRect(const RECT* lpRect1, const RECT* lpRect2) noexcept
{
    const CRect a(lpRect1);
    const CRect b(lpRect2);
    CRect result(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
    if (a.IsRectEmpty() || b.IsRectEmpty() || result.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    CopyRect(&result);
    return TRUE;
}

inline BOOL CRect::UnionRect(const RECT* lpRect1, const RECT* lpRect2) noexcept
{
    const CRect a(lpRect1);
    const CRect b(lpRect2);
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    if (a.IsRectEmpty()) {
        CopyRect(&b);
    } else if (b.IsRectEmpty()) {
        CopyRect(&a);
    } else {
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
    }
    return TRUE;
}

inline BOOL CRect::SubtractRect(const RECT* lpRectSrc1, const RECT* lpRectSrc2) noexcept
{
    const CRect a(lpRectSrc1);
    CRect cut;
    if (a.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    CopyRect(&a);
    if (!cut.IntersectRect(&a, lpRectSrc2)) {
        return TRUE;
    }
    if (cut == a) {
        SetRectEmpty();
        return FALSE;
    }
    if (cut.top == a.top && cut.bottom == a.bottom) {
        if (cut.left == a.left) {
            left = cut.right;
        } else if (cut.right == a.right) {
            right = cut.left;
        }
    } else if (cut.left == a.left && cut.right == a.right) {
        if (cut.top == a.top) {
            top = cut.bottom;
        } else if (cut.bottom == a.bottom) {
            bottom = cut.top;
        }
    }
    return TRUE;
}
