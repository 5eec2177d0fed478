// CFont: fonts from LOGFONT records, creation parameters and point sizes.
#include "GdiObjectMaps.h"
#include "mfc/CDC.h"

#include "gdi/Font.h"

// Wraps GDI fonts. Each creation method passes a freshly made font handle to the inherited Attach,
// whose result it returns: a null handle gives FALSE and leaves the object empty, while a real one
// belongs to the object until it is detached or deleted.
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont* CFont::FromHandle(HFONT hFont)
{
    return FromHandleAs<CFont>(hFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCWSTR lpszFacename)
{
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                               bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                               nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    // The device context only serves as the reference for the point size, so its attribute DC is
    // used; without a CDC the platform call gets a null handle.
    HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
    return Attach(platform::gdi::CreatePointFont(nPointSize, lpszFaceName, hDC));
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
    return Attach(platform::gdi::CreatePointFontIndirect(lpLogFont, hDC));
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return GetObject(sizeof(LOGFONT), pLogFont);
}
