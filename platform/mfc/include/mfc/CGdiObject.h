// The drawing objects of the class library: CGdiObject and its pens, brushes, fonts, bitmaps,
// regions and palettes, each owning one handle of the drawing layer.
//
// Ownership: an object that created or attached a handle owns it and deletes it in its
// destructor (DeleteObject); Detach gives the handle up without deleting it.
//
// FromHandle: the object that owns the handle (an attached one, found through the process-wide
// map of attached objects) when there is one of the asked class, otherwise a temporary wrapper
// of that class. Temporary wrappers belong to the calling thread's temporary map: they never
// delete their handle, stay valid until that thread calls DeleteTempMap (a thread's message
// loop calls it when idle) or ends, and must not be deleted by the caller.
//
// Threading: the handles may be used from any thread; an object itself is not thread-safe.
#pragma once

#include "mfc/CGeometry.h"
#include "mfc/CObject.h"

#include "win32/gdi.h"

class CDC;
class CBitmap;

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    // Deletes the owned handle.
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The handle of pObject, nullptr for a null pointer: what the class library's
    // pObject->GetSafeHandle() gives on a null object.
    static HGDIOBJ SafeHandleOf(const CGdiObject* pObject)
    {
        return pObject ? pObject->m_hObject : nullptr;
    }

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    // Frees the calling thread's temporary wrappers (of CGdiObject and every subclass).
    static void DeleteTempMap();

    // Takes ownership of hObject; FALSE for nullptr. The object must not own a handle already.
    BOOL Attach(HGDIOBJ hObject);
    // Gives up the handle without deleting it and returns it.
    HGDIOBJ Detach();
    // Deletes the owned handle; FALSE when there is none or the drawing layer refuses (a bitmap
    // still selected into a DC).
    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    // Attaches one of the stock objects (WHITE_BRUSH ... DEFAULT_GUI_FONT); deleting it later
    // leaves the stock object in place.
    BOOL CreateStockObject(int nIndex);

protected:
    // Wrapper lookup shared by the subclasses' FromHandle.
    template <class T>
    static T* FromHandleAs(HGDIOBJ hObject);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // Throws CResourceException when the pen cannot be created.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    static CPen* FromHandle(HPEN hPen);
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Solid, hatched and pattern brushes; throw CResourceException when creation fails.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(CBitmap* pBitmap);

    static CBrush* FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    // Attaches the system's brush of the colour index (not deleted by DeleteObject).
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;

    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCWSTR lpszFacename);
    // nPointSize in tenths of a point, converted at the logical resolution of pDC (its
    // attribute DC), or of the screen for nullptr: lfHeight = -(nPointSize * LOGPIXELSY / 720)
    // device units in pDC's logical units.
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
    // The same with lfHeight of *lpLogFont in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const;
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;

    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }

    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // A bitmap resource of the application's resource module.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    int GetBitmap(BITMAP* pBitMap) const;
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;

    static CRgn* FromHandle(HRGN hRgn);
    operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    // The pixels of the ellipse inscribed in the box, as Ellipse covers them.
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);

    // This region (which must exist) becomes pRgn1 combined with pRgn2; returns the kind.
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
    int CopyRgn(CRgn* pRgnSrc);
    BOOL EqualRgn(CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;

    static CPalette* FromHandle(HPALETTE hPalette);
    operator HPALETTE() const { return static_cast<HPALETTE>(GetSafeHandle()); }

    BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries,
                           LPPALETTEENTRY lpPaletteColors) const;
};
