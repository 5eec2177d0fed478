// CBitmap: device-dependent bitmaps, created or loaded from the resource module.
#include "GdiObjectMaps.h"
#include "mfc/CDC.h"

#include "win32/resource.h"

// Wraps GDI bitmap handles: the create and load methods pass the new handle straight to Attach,
// whose result is what the caller gets.
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return FromHandleAs<CBitmap>(hBitmap);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return Attach(::CreateBitmapIndirect(lpBitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(CDC::SafeHdcOf(pDC), nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    // The size argument limits the copy to a BITMAP header, so the pixels are not fetched.
    return GetObject(sizeof(BITMAP), pBitMap);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // The number travels in the low word of the pointer, so both overloads share one load path.
    return LoadBitmap(MAKEINTRESOURCEW(nIDResource));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}
