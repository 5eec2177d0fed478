// CDC: lines, shapes, fills, frames, text and block transfers, all on the output DC (text
// measurement on the attribute DC).
#include "mfc/CDC.h"

#include <cwchar>

// --- Lines and shapes ---

CPoint CDC::GetCurrentPosition() const
{
    // GetCurrentPositionEx reports through the pointer and its BOOL is dropped, so a failed call
    // leaves the point as CPoint's constructor made it.
    CPoint point;
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return point;
}

// Moves both DCs and returns the position held before. When the handles differ, the second call
// overwrites point, so the caller gets the attribute DC's old position.
CPoint CDC::MoveTo(int x, int y)
{
    CPoint point;
    // Skipped when both handles name one DC. Moving it twice would make the second call report the
    // new position as the old one: from (5,5), MoveTo(10,20) would return (10,20).
    if (m_hDC != m_hAttribDC) {
        ::MoveToEx(m_hDC, x, y, &point);
    }
    if (m_hAttribDC) {
        ::MoveToEx(m_hAttribDC, x, y, &point);
    }
    return point;
}

BOOL CDC::LineTo(int x, int y)
{
    // The attribute DC follows the current position so GetCurrentPosition stays right.
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    }
    // GDI's LineTo moves the position of the DC it draws on, so a shared DC needs no separate move
    // above. The end point itself is not drawn.
    return ::LineTo(m_hDC, x, y);
}

// Neither starts from the current position nor changes it, so the attribute DC needs no update
// here.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

// GDI joins the last point to the first and fills the inside with the selected brush, following
// the mode set by SetPolyFillMode.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}

// Outlined with the selected pen and filled with the selected brush. In the compatible graphics
// mode the right and bottom edges are excluded: (0,0,10,10) covers pixels 0 to 9 both ways.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

// Reads the edges straight from lpRect, which must not be null.
BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The first four values bound the ellipse. The last two points need not lie on it: the arc starts
// and ends where the lines from the centre through them cross it.
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return Arc(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y,
               ptEnd.x, ptEnd.y);
}

// Returns the colour really painted, which can differ from crColor on a device with fewer colours.
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}

// Reads from the output DC, since that is where the pixels are. A point outside the clip region
// gives CLR_INVALID.
COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

// --- Rectangles and frames ---

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
}

// The border is drawn with a brush, not the selected pen, and is one logical unit wide.
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
}

// Inverting the same rectangle a second time restores it.
void CDC::InvertRect(LPCRECT lpRect)
{
    ::InvertRect(m_hDC, lpRect);
}

// An opaque text call with no characters paints just the rectangle in the background colour, so no
// brush has to be made. The output DC keeps crColor as its background colour afterwards; opaque
// text drawn next must set its own.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    ::SetBkColor(m_hDC, crColor);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    // Turns a size into excluded right and bottom edges: x 10 with cx 5 gives right 15, which
    // fills columns 10 to 14.
    const CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, crColor);
}

// Draws a one unit frame as four solid strips and leaves the inside untouched. Each strip goes
// through FillSolidRect, so the background colour ends as clrBottomRight.
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const int x = lpRect->left;
    const int y = lpRect->top;
    const int cx = lpRect->right - lpRect->left;
    const int cy = lpRect->bottom - lpRect->top;
    // The top and left strips stop one unit short, which leaves the top right and bottom left
    // corners to clrBottomRight. For a 10 by 10 frame at (0,0) the top covers columns 0 to 8, and
    // the right strip takes column 9 in full.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const CRect rect(x, y, x + cx, y + cy);
    Draw3dRect(&rect, clrTopLeft, clrBottomRight);
}

// The rectangle is not const because BF_ADJUST in nFlags shrinks it to the area inside the edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

// Drawn by XOR, so a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)),
                     static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
}

// Uses the brush selected in the DC, where FillRgn takes one as an argument.
BOOL CDC::PaintRgn(CRgn* pRgn)
{
    return ::PaintRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)));
}

// --- Text ---

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount)
{
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CStringW& str)
{
    // The length is passed along, so a null character inside the string does not cut the text
    // short.
    return TextOut(x, y, str.GetString(), str.GetLength());
}

// lpDxWidths, when given, holds one advance per character, so it needs nCount entries; null asks
// for the font's own spacing.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount,
                     INT* lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CStringW& str,
                     INT* lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()),
                      lpDxWidths);
}

// With DT_CALCRECT nothing is drawn and lpRect receives the size needed. An nCount of -1 means the
// string ends at its null.
int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CStringW& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

// Measures with the font selected in the attribute DC, so that DC must hold the same font as the
// output DC for the size to match the drawn text.
CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    CSize size;
    // A failed call gives 0 by 0 instead of whatever size may hold.
    if (!::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size)) {
        return CSize(0, 0);
    }
    return size;
}

CSize CDC::GetTextExtent(const CStringW& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetrics(m_hAttribDC, lpMetrics);
}

int CDC::GetTextFace(int nCount, LPWSTR lpszFacename) const
{
    return ::GetTextFace(m_hAttribDC, nCount, lpszFacename);
}

int CDC::GetTextFace(CStringW& rString) const
{
    // Zeroed first, so a failed call leaves an empty name. LF_FACESIZE counts the ending null.
    WCHAR szFace[LF_FACESIZE] = {};
    const int nResult = GetTextFace(LF_FACESIZE, szFace);
    rString = szFace;
    return nResult;
}

// --- Block transfers ---

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, SafeHdcOf(pSrcDC), xSrc, ySrc, dwRop);
}

// The output DC's stretch mode decides how pixels are merged or repeated when the sizes differ.
// Width signs that differ between source and destination mirror the image.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, SafeHdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

// Combines the selected brush with the destination and reads no source, so dwRop must be an
// operation without one, such as PATCOPY.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// Source pixels of colour clrTransparent are left out, so the destination shows through there.
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                         int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, SafeHdcOf(pSrcDC), xSrc,
                            ySrc, nSrcWidth, nSrcHeight, clrTransparent);
}
