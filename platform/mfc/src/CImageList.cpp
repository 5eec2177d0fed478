// CImageList: image-list objects over the window layer's image lists, and their handle maps.
#include "mfc/CImageList.h"

#include "HandleMap.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

#include "win32/resource.h"

namespace {

// Ties HIMAGELIST handles to CImageList objects and forwards image operations to the ImageList_
// functions. An object that holds a list through Attach sits in a process-wide permanent map until
// Detach; a handle without such an object gets a wrapper from a per-thread temporary map, which
// DeleteTempMap clears. FromHandle asks the permanent map first, then the temporary one. The
// Create overloads end in Attach, and destruction goes through Detach, so the map entry and
// m_hImageList change together.
platform::mfc::PermanentHandleMap<CImageList>& PermanentLists()
{
    static auto* map = new platform::mfc::PermanentHandleMap<CImageList>;
    return *map;
}

// A wrapper gives its list up before it goes, so it never destroys it.
void ReleaseTemporaryList(CImageList* pList)
{
    // With a null handle the destructor's DeleteImageList returns at once, so neither the list nor
    // the permanent map is touched.
    pList->m_hImageList = nullptr;
    delete pList;
}

platform::mfc::TemporaryHandleMap<CImageList, &ReleaseTemporaryList>& TemporaryLists()
{
    thread_local platform::mfc::TemporaryHandleMap<CImageList, &ReleaseTemporaryList> map;
    return map;
}

HBITMAP BitmapOf(CBitmap* pBitmap)
{
    return pBitmap ? static_cast<HBITMAP>(pBitmap->GetSafeHandle()) : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() = default;

CImageList::~CImageList()
{
    DeleteImageList();
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return hImageList ? PermanentLists().Find(hImageList) : nullptr;
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (!hImageList)
        return nullptr;
    // Looked up first so that a handle with an attached object yields that object, even if a
    // temporary wrapper was made for it earlier.
    if (CImageList* pList = FromHandlePermanent(hImageList))
        return pList;
    return TemporaryLists().Find<CImageList>(hImageList, [](CImageList* pList, void* h) {
        pList->m_hImageList = static_cast<HIMAGELIST>(h);
    });
}

void CImageList::DeleteTempMap()
{
    TemporaryLists().Clear();
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // An object holds one list at a time, so a second Attach is refused rather than dropping the
    // first handle. A null handle is how a failed creation arrives here, and it turns into FALSE.
    if (!hImageList || m_hImageList)
        return FALSE;
    m_hImageList = hImageList;
    PermanentLists().Set(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    if (hImageList)
        PermanentLists().Remove(hImageList, this);
    m_hImageList = nullptr;
    return hImageList;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach is evaluated before the call, so the handle has left both the map and the member by
    // the time it becomes invalid.
    return ::ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // Checked before creating: Attach would refuse the new list, and nothing would then hold its
    // handle to destroy it.
    if (m_hImageList)
        return FALSE;
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCEW(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    if (m_hImageList)
        return FALSE;
    // cx is the width of one image, and the image count follows from the bitmap's width: 64 pixels
    // with cx 16 give four images.
    return Attach(::ImageList_LoadImageW(AfxGetResourceHandle(), lpszBitmapID, cx, nGrow, crMask,
                                         IMAGE_BITMAP, 0));
}

int CImageList::GetImageCount() const
{
    return ::ImageList_GetImageCount(m_hImageList);
}

BOOL CImageList::SetImageCount(UINT uNewCount)
{
    return ::ImageList_SetImageCount(m_hImageList, uNewCount);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ::ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ::ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

int CImageList::Add(HICON hIcon)
{
    // Index -1 appends the icon; Replace passes an existing index to the same function.
    return ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
}

BOOL CImageList::Remove(int nImage)
{
    return ::ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ::ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    return ::ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

HICON CImageList::ExtractIcon(int nImage)
{
    // The icon is a new one that the caller must release with DestroyIcon.
    return ::ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC ? ::ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle) : FALSE;
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
                        UINT nStyle)
{
    return pDC ? ::ImageList_DrawEx(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, sz.cx, sz.cy,
                                    clrBk, clrFg, nStyle)
               : FALSE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ::ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const
{
    return ::ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ::ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
