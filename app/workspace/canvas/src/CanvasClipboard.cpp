// CImageCanvas: region mode's floating selection (lifting a region or the whole picture,
// merging it back) and the clipboard's cut, copy and paste.
//
// Painting on the picture goes through a bitmap compatible with the window: the picture is
// drawn into it at full size, painted on, and the picture is rebuilt from it.
#include "canvas/CImageCanvas.h"

#include "cximage/CxImage.h"
#include "mfc/CWaitCursor.h"
#include "mfc/CWindowDCs.h"
#include "win32/clipboard.h"
#include "win32/window.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A bitmap compatible with the window, w x h, selected into a memory DC for the object's life.
class WindowBitmap {
public:
    WindowBitmap(HWND hWindow, int w, int h)
    {
        CClientDC windowDC(hWindow);
        m_dc.CreateCompatibleDC(&windowDC);
        m_bitmap.CreateCompatibleBitmap(&windowDC, std::max(w, 1), std::max(h, 1));
        m_pOld = m_dc.SelectObject(&m_bitmap);
    }
    ~WindowBitmap() { Release(); }
    WindowBitmap(const WindowBitmap&) = delete;
    WindowBitmap& operator=(const WindowBitmap&) = delete;

    CDC& DC() { return m_dc; }
    // Takes the bitmap out of the DC; it stays owned by this object unless detached.
    CBitmap& Release()
    {
        if (m_pOld) {
            m_dc.SelectObject(m_pOld);
            m_pOld = nullptr;
        }
        return m_bitmap;
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

} // namespace

CRect CImageCanvas::NormalisedBand() const
{
    CRect band = bandRect;
    band.NormalizeRect();
    return band;
}

// Paints rect of the picture white, or with pImage stretched into it.
void CImageCanvas::PaintOnPicture(const CRect& rect, const CxImage* pImage)
{
    const int w = static_cast<int>(picture->GetWidth());
    const int h = static_cast<int>(picture->GetHeight());
    WindowBitmap canvasBitmap(window, w, h);
    HDC hdc = canvasBitmap.DC().GetSafeHdc();
    picture->Draw(hdc, 0, 0, w, h);
    if (pImage)
        pImage->Draw(hdc, rect.left, rect.top, rect.Width(), rect.Height());
    else
        canvasBitmap.DC().FillSolidRect(&rect, kWhite);
    picture->CreateFromHBITMAP(canvasBitmap.Release());
}

BOOL CImageCanvas::FloatRegion()
{
    if (!window || !picture)
        return FALSE;
    CWaitCursor wait;
    if (!CopyRegionImage())
        return FALSE;
    return ShowFloatingSelection(CRect(0, 0, 0, 0));
}

// The region is cut to the picture; a region with nothing of the picture in it lifts nothing.
BOOL CImageCanvas::CopyRegionImage()
{
    if (!window || !picture || !picture->IsValid())
        return FALSE;
    const CRect band = NormalisedBand();
    const long left = static_cast<long>(static_cast<float>(band.left) / zoom + 0.5f);
    const long top = static_cast<long>(static_cast<float>(band.top) / zoom + 0.5f);
    const auto width = static_cast<long>(static_cast<float>(band.Width()) / zoom);
    const auto height = static_cast<long>(static_cast<float>(band.Height()) / zoom);
    auto pLifted =
        std::make_unique<CxImage>(static_cast<DWORD>(std::max(width, 1L)),
                                  static_cast<DWORD>(std::max(height, 1L)), 24, CXIMAGE_FORMAT_BMP);
    if (width <= 0 || height <= 0 ||
        !picture->Crop(left, top, left + width, top + height, pLifted.get()))
        return FALSE;
    floatingImage = std::move(pLifted);
    floatingPasted = FALSE;
    PaintOnPicture(CRect(static_cast<int>(left), static_cast<int>(top),
                         static_cast<int>(left + width), static_cast<int>(top + height)),
                   nullptr);
    Redraw(TRUE);
    return TRUE;
}

BOOL CImageCanvas::ShowFloatingSelection(CRect rect)
{
    if (!window || !floatingImage)
        return FALSE;
    CRect place = NormalisedBand();
    place.OffsetRect(centerX - scrollX, centerY - scrollY);
    if (rect.Width() != 0 || rect.Height() != 0)
        place = rect;
    floatingWindow = std::make_unique<CSelectionWindow>(floatingImage.get(), place, window);
    floatingRect = place;
    hasFloating = TRUE;
    return TRUE;
}

// A merged selection records HSK_PASTE when it changed the picture: moved or resized, or
// pasted from the clipboard. A discarded one records HSK_CUT.
BOOL CImageCanvas::DropFloatingSelection(BOOL bMerge)
{
    if (!window || !floatingWindow)
        return FALSE;
    CRect place(0, 0, 0, 0);
    if (floatingWindow->GetSafeHwnd()) {
        floatingWindow->GetWindowRect(&place);
        POINT topLeft{place.left, place.top};
        ::ScreenToClient(window, &topLeft);
        place.OffsetRect(topLeft.x - place.left, topLeft.y - place.top);
    }
    const auto x =
        static_cast<int>(static_cast<float>(place.left + scrollX - centerX) / zoom + 0.5f);
    const auto y =
        static_cast<int>(static_cast<float>(place.top + scrollY - centerY) / zoom + 0.5f);
    const auto w = static_cast<int>(static_cast<float>(place.Width()) / zoom);
    const auto h = static_cast<int>(static_cast<float>(place.Height()) / zoom);
    if (bMerge && picture && picture->IsValid() && floatingImage && w > 0 && h > 0)
        PaintOnPicture(CRect(x, y, x + w, y + h), floatingImage.get());
    const BOOL bChanged = floatingWindow->m_bChanged || floatingPasted;
    floatingWindow.reset();
    floatingImage.reset();
    floatingPasted = FALSE;
    hasFloating = FALSE;
    Redraw(TRUE);
    if (!bMerge)
        PushHistory(HSK_CUT);
    else if (bChanged)
        PushHistory(HSK_PASTE);
    return TRUE;
}

BOOL CImageCanvas::CopyToClipboard()
{
    if (!window || !floatingWindow || !floatingWindow->GetSafeHwnd() || !floatingImage)
        return FALSE;
    if (!::OpenClipboard(window))
        return FALSE;
    ::EmptyClipboard();
    CRect place;
    floatingWindow->GetWindowRect(&place);
    WindowBitmap copy(window, place.Width(), place.Height());
    copy.DC().FillSolidRect(0, 0, place.Width(), place.Height(), kWhite);
    floatingImage->Draw(copy.DC().GetSafeHdc(), 0, 0, place.Width(), place.Height());
    CBitmap& bitmap = copy.Release();
    if (::SetClipboardData(CF_BITMAP, bitmap.GetSafeHandle()))
        bitmap.Detach();
    ::CloseClipboard();
    return TRUE;
}

BOOL CImageCanvas::Copy()
{
    return CopyToClipboard();
}

BOOL CImageCanvas::Cut()
{
    if (!CopyToClipboard())
        return FALSE;
    return DropFloatingSelection(FALSE);
}

BOOL CImageCanvas::Paste()
{
    return PasteFromClipboard();
}

// The picture is built from the clipboard's bitmap while the clipboard is still open, so
// that no other owner can free the bitmap in between; the bitmap stays the clipboard's.
BOOL CImageCanvas::PasteFromClipboard()
{
    if (!window || !picture)
        return FALSE;
    if (!::OpenClipboard(window))
        return FALSE;
    auto pPasted = std::make_unique<CxImage>();
    const auto hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    const bool bBuilt = hBitmap && pPasted->CreateFromHBITMAP(hBitmap);
    ::CloseClipboard();
    if (!bBuilt)
        return FALSE;
    DropFloatingSelection(FALSE);
    floatingImage = std::move(pPasted);
    floatingPasted = TRUE;
    const int x = scrollX != 0 ? 0 : centerX;
    const int y = scrollY != 0 ? 0 : centerY;
    const CRect place(x, y, x + static_cast<int>(floatingImage->GetWidth()),
                      y + static_cast<int>(floatingImage->GetHeight()));
    return ShowFloatingSelection(place);
}

BOOL CImageCanvas::FloatWholePicture()
{
    if (!window || !picture || !picture->IsValid() || !regionMode)
        return FALSE;
    DropFloatingSelection(TRUE);
    floatingImage = std::make_unique<CxImage>(*picture);
    floatingPasted = FALSE;
    pictureDC.FillSolidRect(0, 0, displayWidth, displayHeight, kWhite);
    CxImage white(picture->GetWidth(), picture->GetHeight(), 24, picture->GetType());
    white.Clear(0xFF);
    picture->Copy(white);
    bandRect.SetRect(0, 0, displayWidth, displayHeight);
    return ShowFloatingSelection(CRect(0, 0, 0, 0));
}
