// A CDC for tests that records every call the code under test makes on it, one readable line
// per call with its arguments, and forwards each call to a real memory DC so the pixels can be
// checked as well.
//
// Line format: the member's name and its arguments in parentheses, separated by ", ":
//   MoveTo(10, 20)            LineTo(30, 40)           Rectangle(1, 2, 3, 4)
//   SetTextColor(RGB(255,0,0))                         SetBkMode(TRANSPARENT)
//   SelectObject(pen(PS_SOLID, 2, RGB(0,0,255)))       SelectStockObject(NULL_BRUSH)
//   SelectObject(brush(BS_SOLID, RGB(200,0,0)))        SelectObject(brush(BS_NULL))
//   SelectObject(font(-16, 400, italic 0, underline 0, "Arial"))
//   SelectObject(null)        DrawText("abc", (0, 0, 10, 10), 0x400)
//   Polyline((1, 2), (3, 4))  FillSolidRect((0, 0, 5, 5), RGB(1,2,3))
// Rectangles print as (left, top, right, bottom), points as (x, y), strings as UTF-8 in
// quotes, colours as RGB(r,g,b), flags and raster operations in hex. Object selections print
// the selected object's record, so a line shows what was drawn with rather than a handle.
// Queries (GetTextExtent, GetTextMetrics, GetPixel, GetClipBox, the Get... members) are not
// recorded. Printing calls are recorded and fail on the memory DC.
//
// Bound to the thread that uses it, as every DC.
#pragma once

#include "mfc/CDC.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingDC : public CDC {
public:
    // A memory DC compatible with the screen, with a width x height bitmap filled with fill.
    RecordingDC(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~RecordingDC() override;

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The calls joined by '\n'.
    std::string Log() const;
    void ClearCalls() { m_calls.clear(); }
    // The calls whose member name is name (the text before the parenthesis).
    std::vector<std::string> CallsNamed(const std::string& name) const;
    // The pixel of the bitmap (device coordinates), CLR_INVALID outside it.
    COLORREF Pixel(int x, int y) const;

    using CDC::Arc;
    using CDC::Draw3dRect;
    using CDC::DrawText;
    using CDC::Ellipse;
    using CDC::ExcludeClipRect;
    using CDC::ExtTextOut;
    using CDC::FillSolidRect;
    using CDC::IntersectClipRect;
    using CDC::LineTo;
    using CDC::MoveTo;
    using CDC::OffsetClipRgn;
    using CDC::Rectangle;
    using CDC::SetBrushOrg;
    using CDC::SetPixel;
    using CDC::SetViewportExt;
    using CDC::SetViewportOrg;
    using CDC::SetWindowExt;
    using CDC::SetWindowOrg;
    using CDC::StartDoc;
    using CDC::TextOut;

    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;

    CGdiObject* SelectStockObject(int nIndex) override;
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground) override;
    UINT RealizePalette() override;
    CPen* SelectObject(CPen* pPen) override;
    CBrush* SelectObject(CBrush* pBrush) override;
    CFont* SelectObject(CFont* pFont) override;
    CBitmap* SelectObject(CBitmap* pBitmap) override;
    CGdiObject* SelectObject(CGdiObject* pObject) override;
    int SelectObject(CRgn* pRgn) override;
    HGDIOBJ SelectObject(HGDIOBJ hObject) override;

    COLORREF SetTextColor(COLORREF crColor) override;
    COLORREF SetBkColor(COLORREF crColor) override;
    int SetBkMode(int nBkMode) override;
    int SetROP2(int nDrawMode) override;
    int SetStretchBltMode(int nStretchMode) override;
    int SetPolyFillMode(int nPolyFillMode) override;
    UINT SetTextAlign(UINT nFlags) override;
    CPoint SetBrushOrg(int x, int y) override;

    int SetMapMode(int nMapMode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint OffsetWindowOrg(int nWidth, int nHeight) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    int SetGraphicsMode(int iMode) override;
    BOOL SetWorldTransform(const XFORM* pXform) override;
    BOOL ModifyWorldTransform(const XFORM* pXform, DWORD iMode) override;

    int SelectClipRgn(CRgn* pRgn) override;
    int SelectClipRgn(CRgn* pRgn, int nMode) override;
    int IntersectClipRect(int x1, int y1, int x2, int y2) override;
    int ExcludeClipRect(int x1, int y1, int x2, int y2) override;
    int OffsetClipRgn(int x, int y) override;

    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* lpPoints, int nCount) override;
    BOOL Polygon(const POINT* lpPoints, int nCount) override;
    BOOL Rectangle(int x1, int y1, int x2, int y2) override;
    BOOL Ellipse(int x1, int y1, int x2, int y2) override;
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    COLORREF SetPixel(int x, int y, COLORREF crColor) override;

    void FillRect(LPCRECT lpRect, CBrush* pBrush) override;
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) override;
    void InvertRect(LPCRECT lpRect) override;
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor) override;
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) override;
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) override;
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) override;
    void DrawFocusRect(LPCRECT lpRect) override;
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) override;
    BOOL PaintRgn(CRgn* pRgn) override;

    BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount,
                    INT* lpDxWidths) override;
    int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) override;

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop) override;
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop) override;
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) override;
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                        int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                        UINT clrTransparent) override;

    int StartDoc(LPDOCINFO lpDocInfo) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    void Record(std::string line);

    std::vector<std::string> m_calls;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
};

} // namespace testsupport
