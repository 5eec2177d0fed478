// One cell of the thumbnail grid: its picture, painting, focus, double-click replacement,
// dragging and the hovered name label.
#include "COneThumbnail.h"

#include "CThumbnailGrid.h"
#include "IniSettings.h"
#include "ProgramFolders.h"
#include "ThumbnailRules.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"
#include "win32/controls.h"
#include "win32/gdi_text.h"
#include "win32/syscolor.h"
#include "win32/window.h"

#include <algorithm>

using namespace thumbgrid;

IMPLEMENT_DYNAMIC(COneThumbnail, CStatic)

BEGIN_MESSAGE_MAP(COneThumbnail, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// Added once to the width and once to the height of the label, so it is the total for both sides.
constexpr int kLabelPadding = 4;

// Halves each channel separately: a grey of 160 becomes 80.
COLORREF HalfColor(COLORREF color)
{
    return RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2);
}

// Nests one-pixel rectangles inwards from rect: width 3 draws at insets 0, 1 and 2. To frame
// something from outside, the caller inflates the rectangle first.
void FrameRect(CDC& dc, const CRect& rect, int nWidth, COLORREF color)
{
    for (int i = 0; i < nWidth; ++i) {
        CRect line = rect;
        line.DeflateRect(i, i);
        dc.Draw3dRect(&line, color, color);
    }
}

} // namespace

COneThumbnail::COneThumbnail()
{
    // The font is made once and serves caption, text measurement and label alike, so their widths
    // agree. The empty face name leaves the choice of face to GDI, based on the other attributes.
    m_font.CreateFont(kCaptionHeight, 5, 0, 0, FW_THIN, FALSE, FALSE, FALSE, GB2312_CHARSET,
                      OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, L"");
}

COneThumbnail::~COneThumbnail()
{
    // The copy's window is owned by this cell's window, so it goes before the cell does.
    m_pDragCopy.reset();
    // The label is a child of m_pLabelHost and not of the cell, so destroying the cell's window
    // would leave it behind.
    if (m_pLabel && m_pLabel->GetSafeHwnd())
        m_pLabel->DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COneThumbnail::Create(CThumbnailGrid* pGrid, int nBaseWidth, int nBaseHeight, int nMargin,
                           DWORD dwStyle)
{
    m_pGrid = pGrid;
    m_nBaseWidth = nBaseWidth;
    m_nBaseHeight = nBaseHeight;
    m_nMargin = nMargin;
    // Works out the cell size that the window is created with below.
    Fit();
    // The control type in the caller's style is replaced by owner-draw. The cell starts at 0, 0,
    // so placing it is left to others.
    if (!CStatic::Create(L"OneThumbnail", (dwStyle & ~SS_TYPEMASK) | SS_OWNERDRAW,
                         CRect(0, 0, m_nCellWidth, m_nCellHeight), pGrid, 0xFFFF))
        return FALSE;
    // The label floats over the pane (the grid's parent is the pane's inner static), so that a
    // long name is not cut at the cell's edge.
    CWnd* pParent = pGrid->GetParent();
    m_pLabelHost = pParent && pParent->GetParent() ? pParent->GetParent() : pParent;
    return TRUE;
}

// A size of 0, 0 stands for a cell without a picture, and Fit passes it on as such.
CSize COneThumbnail::GetThumbnailSize() const
{
    if (!m_thumbnail.IsValid())
        return CSize(0, 0);
    return CSize(static_cast<int>(m_thumbnail.GetWidth()),
                 static_cast<int>(m_thumbnail.GetHeight()));
}

// A function set here replaces measuring through the device context; an empty one brings that
// back.
void COneThumbnail::SetTextMeasure(std::function<int(const CString&)> measure)
{
    m_measure = std::move(measure);
}

// Has to run after any change to base size, zoom or thumbnail, because painting, sizing and the
// hover test read the values stored here. A base width of 100 at zoom 3 gives a cell 300 wide.
void COneThumbnail::Fit()
{
    m_nCellWidth = m_nBaseWidth * m_nZoom;
    m_nCellHeight = m_nBaseHeight * m_nZoom;
    m_rectPicture = FitPicture(CSize(m_nCellWidth, m_nCellHeight), m_nMargin, GetThumbnailSize());
}

// Works on local objects until the new thumbnail exists, so a failure at any step leaves the
// present picture, path and caption as they were. The cell needs its window, as the drawing
// surface is made compatible with its device context.
bool COneThumbnail::LoadImage(const CString& strPath)
{
    const int nFormat = FormatOfPath(strPath);
    if (nFormat == CXIMAGE_FORMAT_UNKNOWN || !GetSafeHwnd())
        return false;
    CxImage picture;
    if (!picture.Load(strPath, static_cast<DWORD>(nFormat)) || !picture.IsValid())
        return false;
    const CSize base = FitBaseSize(
        CSize(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight())),
        CSize(m_nBaseWidth, m_nBaseHeight), m_nMargin);
    // One thumbnail four times the base size serves every zoom without reloading the file.
    CClientDC screen(this);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&screen) ||
        !bitmap.CreateCompatibleBitmap(&screen, base.cx * CThumbnailGrid::kMaxZoom,
                                       base.cy * CThumbnailGrid::kMaxZoom))
        return false;
    CBitmap* pOld = memory.SelectObject(&bitmap);
    picture.Draw(memory.GetSafeHdc(), 0, 0, base.cx * CThumbnailGrid::kMaxZoom,
                 base.cy * CThumbnailGrid::kMaxZoom, nullptr, true);
    // The bitmap must be out of the memory DC before its pixels are read, because GDI does not
    // support reading a bitmap that is still selected.
    memory.SelectObject(pOld);
    CxImage thumbnail;
    if (!thumbnail.CreateFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle())))
        return false;
    m_thumbnail = std::move(thumbnail);
    m_strPath = strPath;
    m_strCaption = CaptionOfPath(strPath);
    // The next painting of the caption decides this again for the new text.
    m_bShortened = false;
    // Fit needs the new thumbnail and MakeLabel the new caption, so both follow the assignments.
    Fit();
    MakeLabel();
    Invalidate();
    return true;
}

// The old label is removed first, so a missing host or a failed creation leaves the cell without a
// label rather than with an outdated one.
void COneThumbnail::MakeLabel()
{
    if (m_pLabel && m_pLabel->GetSafeHwnd())
        m_pLabel->DestroyWindow();
    m_pLabel.reset();
    if (!m_pLabelHost || !m_pLabelHost->GetSafeHwnd())
        return;
    CClientDC dc(m_pLabelHost);
    // The font has to be selected before measuring, since the extent depends on it, and the old
    // one goes back before the device context is released.
    CFont* pOld = dc.SelectObject(&m_font);
    const int nWidth = CaptionWidth(&dc, m_strCaption);
    const int nHeight = dc.GetTextExtent(m_strCaption).cy;
    dc.SelectObject(pOld);
    auto pLabel = std::make_unique<CStatic>();
    // Created without WS_VISIBLE, the label stays hidden until ShowPreview places it.
    if (!pLabel->Create(m_strCaption, WS_CHILD | SS_CENTER,
                        CRect(0, 0, nWidth + kLabelPadding, nHeight + kLabelPadding), m_pLabelHost))
        return;
    // The control uses the font without owning it, so m_font must outlive the label; the
    // destructor destroys the label window before the members go.
    pLabel->SetFont(&m_font);
    m_pLabel = std::move(pLabel);
}

// Returns the cell to its empty state. With no path, it can no longer be dragged or have its
// picture replaced by a double-click.
BOOL COneThumbnail::Clear()
{
    StopHoverTimers();
    m_strPath.Empty();
    m_strCaption.Empty();
    m_strShown.Empty();
    m_thumbnail.Destroy();
    m_bShortened = false;
    if (m_pLabel && m_pLabel->GetSafeHwnd())
        m_pLabel->DestroyWindow();
    m_pLabel.reset();
    Fit();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

// A zoom outside the limits is refused and changes nothing.
bool COneThumbnail::SetZoom(int nZoom)
{
    if (nZoom < CThumbnailGrid::kMinZoom || nZoom > CThumbnailGrid::kMaxZoom)
        return false;
    m_nZoom = nZoom;
    // The new cell size must be stored before the window is resized, because OnSize forces the
    // window back to the stored size.
    Fit();
    // Painting sets this flag but does not clear it, so it is reset here: a caption cut at a small
    // zoom may fit at a larger one.
    m_bShortened = false;
    if (GetSafeHwnd()) {
        SetWindowPos(nullptr, 0, 0, m_nCellWidth, m_nCellHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
    }
    return true;
}

void COneThumbnail::SetDropHighlight(int nHighlight)
{
    // An unchanged state returns early, so repeated calls during a drag cause no repainting.
    if (nHighlight == m_nDropHighlight)
        return;
    m_nDropHighlight = nHighlight;
    if (GetSafeHwnd())
        Invalidate();
}

// Returns false if there is no label window, otherwise true for showing as well as hiding.
bool COneThumbnail::ShowPreview(BOOL bShow)
{
    if (!m_pLabel || !m_pLabel->GetSafeHwnd())
        return false;
    if (!bShow) {
        m_pLabel->ShowWindow(SW_HIDE);
        return true;
    }
    CRect label;
    m_pLabel->GetWindowRect(&label);
    CRect host;
    m_pLabelHost->GetWindowRect(&host);
    // Cursor, label size and host rectangle are all taken in screen coordinates; the result is
    // converted afterwards because a child window is positioned in its parent's client area.
    CRect place = PlaceLabel(m_ptCursor, label.Size(), host);
    m_pLabelHost->ScreenToClient(&place);
    ::SetWindowPos(m_pLabel->GetSafeHwnd(), HWND_TOP, place.left, place.top, place.Width(),
                   place.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return true;
}

// Without a measuring function the result depends on the font selected in pDC, so callers select
// m_font first.
int COneThumbnail::CaptionWidth(CDC* pDC, const CString& strText) const
{
    return m_measure ? m_measure(strText) : pDC->GetTextExtent(strText).cx;
}

// Gives null once the grid has no window, and senders then skip their message.
CWnd* COneThumbnail::GridWindow() const
{
    return m_pGrid && m_pGrid->GetSafeHwnd() ? m_pGrid : nullptr;
}

void COneThumbnail::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    // Any other size is pushed back to the stored one. The resize causes another WM_SIZE, which
    // then matches and ends the exchange.
    if (cx != m_nCellWidth || cy != m_nCellHeight)
        SetWindowPos(nullptr, 0, 0, m_nCellWidth, m_nCellHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL COneThumbnail::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE; // the paint covers the whole cell
}

void COneThumbnail::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    CBitmap bitmap;
    // The cell is composed off screen and copied in one step, so the background is not seen before
    // the picture.
    if (!memory.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, m_nCellWidth, m_nCellHeight))
        return;
    CBitmap* pOld = memory.SelectObject(&bitmap);
    PaintCell(memory);
    dc.BitBlt(0, 0, m_nCellWidth, m_nCellHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}

// Paints from back to front: background and raised edge, picture frame, drop highlight, thumbnail,
// caption. Later steps may cover earlier ones.
void COneThumbnail::PaintCell(CDC& dc)
{
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const int w = m_nCellWidth;
    const int h = m_nCellHeight;
    dc.FillSolidRect(0, 0, w, h, kBackground);
    dc.FillSolidRect(0, 0, w - 1, 1, highlight);
    dc.FillSolidRect(0, 0, 1, h - 1, highlight);
    dc.FillSolidRect(w - 2, 1, 1, h - 2, shadow);
    dc.FillSolidRect(1, h - 2, w - 2, 1, shadow);
    dc.FillSolidRect(w - 1, 0, 1, h, HalfColor(shadow));
    dc.FillSolidRect(0, h - 1, w, 1, HalfColor(shadow));
    dc.FillSolidRect(&m_rectPicture, kBackground);
    CRect frame = m_rectPicture;
    if (m_bFocus || m_bDragging) {
        // FrameRect grows inwards, so inflating by the full frame width makes the selection frame
        // end at the picture's edge instead of covering it.
        frame.InflateRect(kFrameWidth, kFrameWidth);
        FrameRect(dc, frame, kFrameWidth, kSelectionColor);
    } else {
        frame.InflateRect(1, 1);
        // Shadow at top and left with highlight at bottom and right makes the picture area look
        // sunken, the reverse of the cell's own edge.
        dc.Draw3dRect(&frame, shadow, highlight);
    }
    if (m_nDropHighlight == kFrameHighlight)
        FrameRect(dc, CRect(0, 0, w, h), kFrameWidth, kSelectionColor);
    if (m_thumbnail.IsValid())
        m_thumbnail.Draw(dc.GetSafeHdc(), m_rectPicture, nullptr, true);
    if (!m_strCaption.IsEmpty())
        PaintCaption(dc);
}

void COneThumbnail::PaintCaption(CDC& dc)
{
    CFont* pOld = dc.SelectObject(&m_font);
    bool bShortened = false;
    m_strShown = ShortenCaption(
        m_strCaption, m_nCellWidth, [&](const CString& text) { return CaptionWidth(&dc, text); },
        &bShortened);
    // The flag is set and not cleared here; HoverMove offers the name label for shortened captions
    // alone.
    if (bShortened)
        m_bShortened = true;
    // Centres the shortened text: 80 wide in a cell of 120 starts at 20.
    const int nLeft = (m_nCellWidth - CaptionWidth(&dc, m_strShown)) / 2;
    const int nTop = m_nCellHeight - kCaptionRoom;
    const CRect clip(kFrameWidth, nTop, m_nCellWidth - kFrameWidth, m_nCellHeight);
    dc.SetBkMode(TRANSPARENT);
    dc.ExtTextOut(nLeft, nTop, ETO_CLIPPED, &clip, m_strShown, nullptr);
    dc.SelectObject(pOld);
}

void COneThumbnail::OnSetFocus(CWnd* pOldWnd)
{
    CStatic::OnSetFocus(pOldWnd);
    // Posted rather than sent, so the grid handles the selection after this focus change has been
    // dealt with.
    if (CWnd* pGrid = GridWindow())
        pGrid->PostMessage(WM_THUMB_SELECT, 0, m_lIndex);
    m_bFocus = true;
    Invalidate();
}

void COneThumbnail::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
    m_bFocus = false;
    Invalidate();
}

void COneThumbnail::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    StopHoverTimers();
    ShowPreview(FALSE);
    // Taking the focus runs OnSetFocus, which tells the grid about the selection.
    SetFocus();
    // With the capture, moves and the button release still arrive when the cursor has left the
    // cell. An empty cell takes it too but starts no drag.
    SetCapture();
    if (!m_strPath.IsEmpty()) {
        m_bDragging = true;
        m_ptGrab = point;
    }
}

void COneThumbnail::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Kept in screen coordinates, which both the label placement and the comparison in OnTimer
    // use.
    m_ptCursor = screen;
    if (!m_bDragging) {
        HoverMove(point);
        return;
    }
    // The copy is created on the first move after the press. If that fails, the next move tries
    // again and the drag goes on without it.
    if (!m_pDragCopy)
        StartDragCopy();
    // Subtracting the grab point keeps the picture under the same spot of the cursor: cursor at
    // 500, 300 and grab at 20, 10 place the copy at 480, 290.
    if (m_pDragCopy && m_pDragCopy->GetSafeHwnd())
        m_pDragCopy->SetWindowPos(nullptr, screen.x - m_ptGrab.x, screen.y - m_ptGrab.y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pGrid = GridWindow())
        pGrid->PostMessage(WM_THUMB_DRAGOVER, PackPoint(screen), m_lIndex);
    Invalidate();
}

void COneThumbnail::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    SetDropHighlight(kNoHighlight);
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    // The copy disappears before the drop is posted, so it is gone when the grid handles the
    // message.
    m_pDragCopy.reset();
    if (!m_bDragging)
        return;
    // The press alone sets this flag, so a plain click on a filled cell also posts a drop, at the
    // place of the click.
    m_bDragging = false;
    CPoint screen = point;
    ClientToScreen(&screen);
    if (CWnd* pGrid = GridWindow())
        pGrid->PostMessage(WM_THUMB_DROP, PackPoint(screen), m_lIndex);
    Invalidate();
}

void COneThumbnail::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!m_strPath.IsEmpty())
        ChooseFile();
}

void COneThumbnail::ChooseFile()
{
    CIniSettings settings;
    const std::vector<CString> chosen =
        ChoosePictureFiles(this, appcore::PictureFolder(settings), false);
    CWnd* pGrid = GridWindow();
    if (chosen.empty() || !pGrid)
        return;
    const CString strPath = chosen.front();
    // Sent rather than posted: the grid has finished with the message before m_nAccept is read
    // below, and the pointer into the local strPath is valid just for the duration of the call.
    pGrid->SendMessage(WM_THUMB_CHECKDUPLICATE,
                       reinterpret_cast<WPARAM>(static_cast<LPCWSTR>(strPath)), m_lIndex);
    // LoadImage keeps the present picture and path when the new file does not load.
    if (m_nAccept && LoadImage(strPath))
        pGrid->SendMessage(WM_THUMB_SETPATH,
                           reinterpret_cast<WPARAM>(static_cast<LPCWSTR>(strPath)), m_lIndex);
    // Back to accepting, so a refusal applies to one choice of file.
    m_nAccept = 1;
}

// The drag copy: the same thumbnail in a half-transparent top-level window owned by the cell,
// which the mouse passes through, so the cell under the cursor stays findable.
void COneThumbnail::StartDragCopy()
{
    // The copy gets the picture and measurements but no grid and no caption, so it paints without
    // a name and sends no messages to the grid.
    auto pCopy = std::make_unique<COneThumbnail>();
    pCopy->m_thumbnail = m_thumbnail;
    pCopy->m_nZoom = m_nZoom;
    pCopy->m_nBaseWidth = m_nBaseWidth;
    pCopy->m_nBaseHeight = m_nBaseHeight;
    pCopy->m_nMargin = m_nMargin;
    pCopy->Fit();
    CRect rect;
    // The copy starts exactly over the cell; OnMouseMove then moves it along.
    GetWindowRect(&rect);
    if (!pCopy->CreateEx(WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"Static",
                         L"OneThumbnail", WS_POPUP | WS_VISIBLE | SS_OWNERDRAW, rect.left, rect.top,
                         pCopy->m_nCellWidth, pCopy->m_nCellHeight, GetSafeHwnd(), nullptr))
        return;
    pCopy->ModifyStyle(WS_CAPTION, 0);
    ::SetLayeredWindowAttributes(pCopy->GetSafeHwnd(), 0, kDragAlpha, LWA_ALPHA);
    // Stored once the window exists, so a failed creation leaves m_pDragCopy null.
    m_pDragCopy = std::move(pCopy);
}

void COneThumbnail::StopHoverTimers()
{
    if (GetSafeHwnd()) {
        KillTimer(kShowTimer);
        KillTimer(kSampleTimer);
    }
    // Cleared along with the timers, so the next move over the picture can start sampling again.
    m_bHover = false;
}

// Outside the picture the label is hidden at once; over it, moves start the timers that OnTimer
// evaluates.
void COneThumbnail::HoverMove(CPoint point)
{
    if (!m_rectPicture.PtInRect(point)) {
        StopHoverTimers();
        ShowPreview(FALSE);
        return;
    }
    if (!m_pLabel || !m_bShortened)
        return;
    // The sampling timer starts once per hover and keeps repeating. Restarting it on each move
    // would delay the samples for as long as the mouse moves.
    if (!m_bHover) {
        SetTimer(kSampleTimer, kSampleDelay, nullptr);
        m_bHover = true;
    }
    // Setting a running timer again restarts its delay, so it fires kShowDelay after the last
    // move.
    if (!m_pLabel->IsWindowVisible())
        SetTimer(kShowTimer, kShowDelay, nullptr);
}

void COneThumbnail::OnTimer(UINT_PTR nIDEvent)
{
    const bool bShown = m_pLabel && m_pLabel->IsWindowVisible();
    if (nIDEvent == kShowTimer) {
        // The label appears when the cursor is still at the last sampled position, meaning that it
        // has come to rest.
        if (!m_bDragging && m_pLabel && !bShown && m_ptCursor == m_ptSampled)
            ShowPreview(TRUE);
        // Once the label is visible both timers stop; the next move over the picture starts
        // sampling again through HoverMove.
        if (m_pLabel && m_pLabel->IsWindowVisible())
            StopHoverTimers();
    } else if (nIDEvent == kSampleTimer) {
        // A visible label is hidden when the cursor has left the sampled position. That position
        // is not updated in this tick but in the next one, when the label is already hidden.
        if (bShown && m_ptCursor != m_ptSampled) {
            ShowPreview(FALSE);
            KillTimer(kShowTimer);
        } else {
            m_ptSampled = m_ptCursor;
        }
    }
}
