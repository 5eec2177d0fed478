// CDC: handles, wrapper maps, creation, saved states and object selection. Drawing and text
// members are in CDCDraw.cpp, modes, mapping and clipping in CDCState.cpp.
#include "mfc/CDC.h"

#include "HandleMap.h"

#include <cassert>

// Ties device contexts to CDC objects and forwards calls to GDI. A CDC holds two handles: m_hDC is
// drawn on, and m_hAttribDC answers questions such as GetDeviceCaps; Attach makes them equal, and
// SetAttribDC and SetOutputDC can set them apart. Attach also enters the object in a permanent
// map, where FromHandle looks before it falls back on a temporary wrapper. Detach undoes all of
// this and must come before the handle is deleted.
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

void ReleaseTemporaryDC(CDC* pDC)
{
    // A temporary wrapper never owns its DC.
    pDC->m_hDC = nullptr;
    pDC->m_hAttribDC = nullptr;
    delete pDC;
}

platform::mfc::PermanentHandleMap<CDC>& PermanentDCMap()
{
    // Never destroyed: DCs with static storage may detach after static destruction began.
    static auto* map = new platform::mfc::PermanentHandleMap<CDC>;
    return *map;
}

platform::mfc::TemporaryHandleMap<CDC, &ReleaseTemporaryDC>& TemporaryDCMap()
{
    // Each thread has its own temporary wrappers, so DeleteTempMap clears those of the calling
    // thread only.
    thread_local platform::mfc::TemporaryHandleMap<CDC, &ReleaseTemporaryDC> map;
    return map;
}

} // namespace

CDC::~CDC()
{
    if (m_hDC) {
        ::DeleteDC(Detach());
    }
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC) {
        return nullptr;
    }
    // The owning object is preferred, so callers get the same CDC that attached the handle. A
    // pointer from the temporary map must not be kept beyond DeleteTempMap.
    if (CDC* pOwner = PermanentDCMap().Find(hDC)) {
        return pOwner;
    }
    return TemporaryDCMap().Find<CDC>(hDC, [](CDC* pWrapper, void* h) {
        pWrapper->m_hDC = static_cast<HDC>(h);
        pWrapper->m_hAttribDC = pWrapper->m_hDC;
    });
}

void CDC::DeleteTempMap()
{
    TemporaryDCMap().Clear();
}

BOOL CDC::Attach(HDC hDC)
{
    assert(m_hDC == nullptr && "CDC::Attach: the object owns a DC already");
    // A null handle gives FALSE, so the create methods can pass on a failed GDI result without a
    // check.
    if (!hDC) {
        return FALSE;
    }
    m_hDC = hDC;
    PermanentDCMap().Set(hDC, this);
    SetAttribDC(m_hDC);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    if (hDC) {
        PermanentDCMap().Remove(hDC, this);
    }
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

void CDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
}

void CDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
}

void CDC::ReleaseAttribDC()
{
    m_hAttribDC = nullptr;
}

void CDC::ReleaseOutputDC()
{
    m_hDC = nullptr;
}

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput,
                   const void* lpInitData)
{
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput,
                             static_cast<const DEVMODE*>(lpInitData)));
}

BOOL CDC::CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput,
                   const void* lpInitData)
{
    return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput,
                             static_cast<const DEVMODE*>(lpInitData)));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(SafeHdcOf(pDC)));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) {
        return FALSE;
    }
    return ::DeleteDC(Detach());
}

// Returns the level of the attribute DC, or -1 when a separate output DC was saved too. RestoreDC
// accepts -1 as the latest save, which fits both DCs even if their levels are, say, 3 and 1.
int CDC::SaveDC()
{
    int nLevel = 0;
    if (m_hAttribDC) {
        nLevel = ::SaveDC(m_hAttribDC);
    }
    // With two DCs the levels need not agree; only "the last save" names both.
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) {
        nLevel = -1;
    }
    return nLevel;
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    BOOL bResult = TRUE;
    if (m_hDC != m_hAttribDC) {
        bResult = ::RestoreDC(m_hDC, nSavedDC);
    }
    if (m_hAttribDC) {
        // The call stands left of && so that the attribute DC is restored even when the output DC
        // failed.
        bResult = ::RestoreDC(m_hAttribDC, nSavedDC) && bResult;
    }
    return bResult;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hAttribDC, nIndex);
}

// --- Objects ---

HGDIOBJ CDC::SelectGdiHandle(HGDIOBJ h)
{
    HGDIOBJ hOld = nullptr;
    if (m_hDC != m_hAttribDC) {
        hOld = ::SelectObject(m_hDC, h);
    }
    if (m_hAttribDC) {
        hOld = ::SelectObject(m_hAttribDC, h);
    }
    return hOld;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    return hObject ? CGdiObject::FromHandle(SelectGdiHandle(hObject)) : nullptr;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle(static_cast<HPEN>(SelectGdiHandle(CGdiObject::SafeHandleOf(pPen))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(
        static_cast<HBRUSH>(SelectGdiHandle(CGdiObject::SafeHandleOf(pBrush))));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(SelectGdiHandle(CGdiObject::SafeHandleOf(pFont))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // A bitmap goes into the output DC only: it is the surface drawn on.
    HGDIOBJ hOld = ::SelectObject(m_hDC, CGdiObject::SafeHandleOf(pBitmap));
    return CBitmap::FromHandle(static_cast<HBITMAP>(hOld));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(SelectGdiHandle(CGdiObject::SafeHandleOf(pObject)));
}

int CDC::SelectObject(CRgn* pRgn)
{
    // For a region GDI returns its complexity instead of the previous object, so the result is a
    // number, and there is no old region to select back.
    HGDIOBJ hResult = ::SelectObject(m_hDC, CGdiObject::SafeHandleOf(pRgn));
    if (hResult == HGDI_ERROR) {
        return RGN_ERROR;
    }
    return static_cast<int>(reinterpret_cast<INT_PTR>(hResult));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    return SelectGdiHandle(hObject);
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    HPALETTE hNew = static_cast<HPALETTE>(CGdiObject::SafeHandleOf(pPalette));
    // GDI does not accept palettes in SelectObject. The new colors take effect only after
    // RealizePalette.
    return CPalette::FromHandle(::SelectPalette(m_hDC, hNew, bForceBackground));
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// --- Printing ---

int CDC::StartDoc(LPDOCINFO lpDocInfo)
{
    return ::StartDoc(m_hDC, lpDocInfo);
}

int CDC::StartDoc(LPCWSTR lpszDocName)
{
    // Zeroed so that the output name, data type and flags keep their defaults; cbSize tells GDI
    // the size of the structure.
    DOCINFO docInfo{};
    docInfo.cbSize = sizeof(docInfo);
    docInfo.lpszDocName = lpszDocName;
    return StartDoc(&docInfo);
}

// GDI expects page calls between StartDoc and EndDoc, with each StartPage closed by an EndPage.
int CDC::StartPage()
{
    return ::StartPage(m_hDC);
}

int CDC::EndPage()
{
    return ::EndPage(m_hDC);
}

int CDC::EndDoc()
{
    return ::EndDoc(m_hDC);
}

// Ends the job in place of EndDoc and drops what was printed since StartDoc.
int CDC::AbortDoc()
{
    return ::AbortDoc(m_hDC);
}

int CDC::SetAbortProc(ABORTPROC lpfn)
{
    return ::SetAbortProc(m_hDC, lpfn);
}
