// CGdiObject with its wrapper maps, and the small object classes: pens, brushes, palettes.
#include "mfc/CGdiObject.h"

#include "GdiObjectMaps.h"
#include "mfc/CResourceException.h"

#include <cassert>

// Ties GDI handles to C++ objects. The creation methods pass a new handle to Attach, which stores
// it and enters the object in a permanent map shared by the whole process; Detach undoes both, and
// DeleteObject, also run by the destructor, detaches before freeing the handle. FromHandle returns
// wrappers for handles made elsewhere, with temporary ones kept in a map per thread until
// DeleteTempMap clears it.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace platform::mfc {

// The destructor deletes whatever handle it finds, so without the reset, clearing the temporary
// map would destroy GDI objects that belong to others.
void ReleaseTemporaryGdiObject(CGdiObject* pObject)
{
    // A temporary wrapper never owns its handle.
    pObject->m_hObject = nullptr;
    delete pObject;
}

PermanentHandleMap<CGdiObject>& GdiPermanentMap()
{
    // Never destroyed: objects with static storage may detach after static destruction began.
    static auto* map = new PermanentHandleMap<CGdiObject>;
    return *map;
}

TemporaryHandleMap<CGdiObject, &ReleaseTemporaryGdiObject>& GdiTemporaryMap()
{
    // One map per thread, so clearing it leaves the wrappers other threads are using untouched.
    // Pointers to temporary wrappers must not be kept beyond the next clearing.
    thread_local TemporaryHandleMap<CGdiObject, &ReleaseTemporaryGdiObject> map;
    return map;
}

} // namespace platform::mfc

// --- CGdiObject ---

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return FromHandleAs<CGdiObject>(hObject);
}

void CGdiObject::DeleteTempMap()
{
    platform::mfc::GdiTemporaryMap().Clear();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // An object holds one handle at a time; call DeleteObject or Detach before creating again.
    assert(m_hObject == nullptr && "CGdiObject::Attach: the object owns a handle already");
    // Lets callers pass a creation result straight in: a failed creation arrives as null and turns
    // into FALSE without touching the map.
    if (!hObject) {
        return FALSE;
    }
    m_hObject = hObject;
    platform::mfc::GdiPermanentMap().Set(hObject, this);
    return TRUE;
}

// Gives the handle to the caller, who must now delete it. An empty object returns null.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    if (hObject) {
        platform::mfc::GdiPermanentMap().Remove(hObject, this);
    }
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) {
        return FALSE;
    }
    // Detaching first takes the handle out of the map before GDI frees it and can reuse its value
    // for another object. It also leaves the object empty, so a second call returns FALSE.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}

// --- CPen ---

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor has no return value, so failure is reported by an exception. Default
    // construction followed by CreatePen reports it as FALSE instead.
    if (!CreatePen(nPenStyle, nWidth, crColor)) {
        AfxThrowResourceException();
    }
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return FromHandleAs<CPen>(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    return Attach(::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return GetObject(sizeof(LOGPEN), pLogPen);
}

// --- CBrush ---

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor)) {
        AfxThrowResourceException();
    }
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!CreateHatchBrush(nIndex, crColor)) {
        AfxThrowResourceException();
    }
}

CBrush::CBrush(CBitmap* pBitmap)
{
    if (!CreatePatternBrush(pBitmap)) {
        AfxThrowResourceException();
    }
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return FromHandleAs<CBrush>(hBrush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(SafeHandleOf(pBitmap))));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return Attach(::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return Attach(::GetSysColorBrush(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return GetObject(sizeof(LOGBRUSH), pLogBrush);
}

// --- CPalette ---

CPalette* CPalette::FromHandle(HPALETTE hPalette)
{
    return FromHandleAs<CPalette>(hPalette);
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette)
{
    return Attach(::CreatePalette(lpLogPalette));
}

int CPalette::GetEntryCount() const
{
    // For a palette, GetObject delivers just a 16-bit entry count, not a structure. A palette of
    // 16 colors gives 16, and a failed query gives 0.
    WORD nEntries = 0;
    if (GetObject(sizeof(WORD), &nEntries) == 0) {
        return 0;
    }
    return nEntries;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries,
                                 LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries,
                               lpPaletteColors);
}
