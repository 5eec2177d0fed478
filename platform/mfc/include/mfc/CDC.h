// CDC: the class library's device context over a DC of the drawing layer.
//
// A CDC carries two handles, as the class library's DCs do: m_hDC receives the output
// (drawing, text, blits) and m_hAttribDC answers queries (text extents and metrics, device
// capabilities, coordinate conversions). Attach sets both to one DC; state setters (colours,
// modes, mapping, selected objects) go to both when they differ. The pixel, coordinate and
// object rules are those of the drawing layer (win32/gdi_dc.h, gdi_draw.h).
//
// Every drawing, text, object-selection and state-changing member is virtual, and every
// convenience overload forwards to one virtual member, so a derived DC sees each call the
// system makes once (the measurement tests log them through tests/support's RecordingDC).
//
// Ownership: a CDC that created or attached its DC deletes it in its destructor; Detach gives
// it up. FromHandle wrappers follow the rules of CGdiObject::FromHandle (mfc/CGdiObject.h):
// the attached CDC if there is one, else a temporary wrapper of the calling thread that never
// deletes its DC. Objects returned by SelectObject are such FromHandle results.
//
// Threading: bound to the thread that uses the DC, as the DC itself is.
#pragma once

#include "mfc/CGdiObject.h"
#include "mfc/CGeometry.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"

#include "win32/gdi.h"

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    // Deletes an owned DC.
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // Set by the printing code of the views for a printer or print-preview DC.
    BOOL m_bPrinting = FALSE;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The output DC of pDC, nullptr for a null pointer.
    static HDC SafeHdcOf(const CDC* pDC) { return pDC ? pDC->m_hDC : nullptr; }

    static CDC* FromHandle(HDC hDC);
    // Frees the calling thread's temporary CDC wrappers.
    static void DeleteTempMap();

    // Takes ownership of hDC as output and attribute DC; FALSE for nullptr.
    BOOL Attach(HDC hDC);
    // Gives up the DC without deleting it and returns the output DC.
    HDC Detach();
    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    // A display DC (L"DISPLAY") or a printer DC by printer name; lpInitData is a DEVMODE or
    // nullptr. m_bPrinting is left to the caller, as the printing code sets it.
    BOOL CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput,
                  const void* lpInitData);
    BOOL CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput,
                  const void* lpInitData);
    // A memory DC compatible with pDC (the screen for nullptr), with the 1 x 1 bitmap selected.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    // Returns the saved level; -1 when output and attribute DC differ (restore with -1 then).
    virtual int SaveDC();
    virtual BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;
    BOOL IsPrinting() const { return m_bPrinting; }

    // --- Objects. Each returns the previously selected object (nullptr on failure).
    virtual CGdiObject* SelectStockObject(int nIndex);
    virtual CPen* SelectObject(CPen* pPen);
    virtual CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    virtual CBitmap* SelectObject(CBitmap* pBitmap);
    virtual CGdiObject* SelectObject(CGdiObject* pObject);
    // Selecting a region sets the clip region and returns the region kind (RGN_ERROR on
    // failure).
    virtual int SelectObject(CRgn* pRgn);
    virtual HGDIOBJ SelectObject(HGDIOBJ hObject);
    virtual CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    virtual UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // --- Colours and modes. Setters return the previous value.
    virtual COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    virtual int SetBkMode(int nBkMode);
    int GetBkMode() const;
    virtual int SetROP2(int nDrawMode);
    int GetROP2() const;
    virtual int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const;
    virtual int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const;
    virtual UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    virtual CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    COLORREF GetNearestColor(COLORREF crColor) const;

    // --- Mapping mode and coordinates. Setters return the previous value.
    virtual int SetMapMode(int nMapMode);
    int GetMapMode() const;
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    virtual CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetWindowExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetViewportExt() const;
    // Through the attribute DC. A rectangle converts its two corners; a size converts its
    // magnitude by the ratio of the extents.
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(LPSIZE lpSize) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;

    // --- World transform (GM_ADVANCED).
    virtual int SetGraphicsMode(int iMode);
    int GetGraphicsMode() const;
    virtual BOOL SetWorldTransform(const XFORM* pXform);
    virtual BOOL ModifyWorldTransform(const XFORM* pXform, DWORD iMode);
    BOOL GetWorldTransform(XFORM* pXform) const;

    // --- Clipping. The region functions return the kind of the new clip region.
    // nullptr removes the clip region.
    virtual int SelectClipRgn(CRgn* pRgn);
    virtual int SelectClipRgn(CRgn* pRgn, int nMode);
    virtual int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    virtual int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    virtual int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    // The bounding box of what drawing can reach, in logical coordinates.
    virtual int GetClipBox(LPRECT lpRect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    BOOL RectVisible(LPCRECT lpRect) const;

    // --- Lines and shapes.
    CPoint GetCurrentPosition() const;
    // Returns the previous current position.
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    virtual BOOL Polyline(const POINT* lpPoints, int nCount);
    virtual BOOL Polygon(const POINT* lpPoints, int nCount);
    virtual BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    virtual BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    virtual BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    virtual COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    virtual COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // --- Rectangles and frames. Fills and frames ignore the ROP2 mode.
    virtual void FillRect(LPCRECT lpRect, CBrush* pBrush);
    virtual void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    virtual void InvertRect(LPCRECT lpRect);
    // Fills with the colour through an opaque text-background fill; the DC's background colour
    // is left at crColor, as in the class library.
    virtual void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    // A one-pixel frame: top and left in clrTopLeft, right and bottom in clrBottomRight, each
    // inside the rectangle. Leaves the background colour at clrBottomRight.
    virtual void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    virtual BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    virtual BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
    // An XOR frame: a second call with the same rectangle erases it.
    virtual void DrawFocusRect(LPCRECT lpRect);
    virtual BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    virtual BOOL PaintRgn(CRgn* pRgn);

    // --- Text, in wide strings; counts are in characters.
    virtual BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CStringW& str);
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString,
                            UINT nCount, INT* lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CStringW& str,
                    INT* lpDxWidths);
    // nCount -1 takes the text up to its terminator.
    virtual int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CStringW& str, LPRECT lpRect, UINT nFormat);
    // Advance width and cell height in logical units, through the attribute DC.
    virtual CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CStringW& str) const;
    virtual BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    int GetTextFace(int nCount, LPWSTR lpszFacename) const;
    int GetTextFace(CStringW& rString) const;

    // --- Block transfers.
    virtual BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        DWORD dwRop);
    virtual BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                            int nSrcWidth, int nSrcHeight, DWORD dwRop);
    virtual BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    virtual BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                                int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                                UINT clrTransparent);

    // --- Printing (output DC).
    virtual int StartDoc(LPDOCINFO lpDocInfo);
    int StartDoc(LPCWSTR lpszDocName);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    virtual int AbortDoc();
    int SetAbortProc(ABORTPROC lpfn);

private:
    // Selects h into both DCs and returns the handle that was selected before.
    HGDIOBJ SelectGdiHandle(HGDIOBJ h);
};
