// Print preview: the preview bar, the preview view with its page images, and the frame's
// preview mode.
#include "PreviewView.h"

#include "FrameInternal.h"

#include "mfc/CCmdUI.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWindowDCs.h"

#include "win32/arith.h"

#include <algorithm>

namespace {

// The preview pane's id while the frame's own pane lends it AFX_IDW_PANE_FIRST.
constexpr UINT kSavedPaneID = 0xEA21;

struct PreviewButton {
    UINT nID;
    LPCWSTR lpszText;
};

// The order here is the left-to-right order of the buttons, and the number of entries sets the
// width in CalcFixedLayout, so an added row needs no other layout change.
constexpr PreviewButton kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, L"&Print..."}, {AFX_ID_PREVIEW_NEXT, L"&Next Page"},
    {AFX_ID_PREVIEW_PREV, L"Pre&v Page"}, {AFX_ID_PREVIEW_NUMPAGE, L"&Two Page"},
    {AFX_ID_PREVIEW_ZOOMIN, L"Zoom &In"}, {AFX_ID_PREVIEW_ZOOMOUT, L"Zoom &Out"},
    {AFX_ID_PREVIEW_CLOSE, L"&Close"},
};

constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 4;
// Each zoom step adds half of the fitted size, so 2 shows the page at twice the size that fits the
// window. OnZoomIn and OnUpdateZoomIn must use the same limit.
constexpr int kMaxZoom = 2;
// The room around the page in the preview.
constexpr int kPageMargin = 8;

} // namespace

// --- CPreviewBar ---

BOOL platform::mfc::CPreviewBar::Create(CFrameWnd* pFrame)
{
    SetBorders(4, 3, 4, 3);
    if (!CreateBar(0, nullptr, WS_CHILD | WS_VISIBLE | CBRS_TOP, pFrame, AFX_IDW_PREVIEW_BAR))
        return FALSE;
    int x = m_cxLeftBorder;
    // Each button advances x by 76 + 4 = 80 pixels: with a left border of 4 the first starts at 4
    // and the second at 84.
    for (const PreviewButton& button : kButtons) {
        auto pButton = std::make_unique<CButton>();
        const CRect rect(x, m_cyTopBorder + 2, x + kButtonWidth, m_cyTopBorder + 2 + kButtonHeight);
        if (!pButton->Create(button.lpszText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this,
                             button.nID))
            return FALSE;
        // The button objects stay in m_buttons so that they live as long as the bar; on a failed
        // Create the caller deletes the bar together with those made so far.
        m_buttons.push_back(std::move(pButton));
        x += kButtonWidth + kButtonGap;
    }
    return TRUE;
}

CSize platform::mfc::CPreviewBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // 22 + 4 leaves 2 pixels above and below the buttons, matching the top offset of 2 in Create.
    // An unstretched bar also gets 7 * 80 = 560 pixels of width.
    size.cy += kButtonHeight + 4;
    if (!bStretch)
        size.cx += static_cast<LONG>(std::size(kButtons)) * (kButtonWidth + kButtonGap);
    return size;
}

void platform::mfc::CPreviewBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // The frame's second argument is dropped and FALSE passed instead, so a button whose command
    // has no handler is not greyed for that reason.
    UpdateDialogControls(pTarget, FALSE);
}

// --- CFrameWnd's preview mode ---

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    if (!pState)
        return;
    if (bPreview) {
        pState->pViewActiveOld = m_pViewActive;
        pState->hiddenWindows.clear();
        // The visible windows are all collected before the first one is hidden, so the list holds
        // exactly what leaving preview has to show again. The style bit is tested rather than
        // IsWindowVisible, which would also depend on the frame being visible.
        for (HWND hChild = ::GetTopWindow(m_hWnd); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            if (::GetWindowLongW(hChild, GWL_STYLE) & WS_VISIBLE)
                pState->hiddenWindows.push_back(hChild);
        }
        // Floating frames are kept in a list of their own and are added to the same hidden set as
        // the child windows.
        for (POSITION pos = m_listFloatingFrames.GetHeadPosition(); pos;) {
            auto* pFloat = static_cast<CWnd*>(m_listFloatingFrames.GetNext(pos));
            if (pFloat->GetStyle() & WS_VISIBLE)
                pState->hiddenWindows.push_back(pFloat->m_hWnd);
        }
        for (HWND hWnd : pState->hiddenWindows)
            ::ShowWindow(hWnd, SW_HIDE);
        pState->hWndPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        // Frees AFX_IDW_PANE_FIRST for the preview view, which Start creates with that id right
        // after this call.
        if (pState->hWndPane)
            ::SetWindowLongPtrW(pState->hWndPane, GWLP_ID, kSavedPaneID);
        // Only a borrowed pointer: the state must outlive preview mode, and the branch below
        // clears the pointer before the owner lets the state go.
        m_pPreviewState = pState;
        return;
    }
    m_pPreviewState = nullptr;
    // The pane and the hidden windows may have been destroyed during the preview, so each handle
    // is checked before use. The pane has its id back before RecalcLayout looks for it.
    if (pState->hWndPane && ::IsWindow(pState->hWndPane))
        ::SetWindowLongPtrW(pState->hWndPane, GWLP_ID, AFX_IDW_PANE_FIRST);
    for (HWND hWnd : pState->hiddenWindows) {
        if (::IsWindow(hWnd))
            ::ShowWindow(hWnd, SW_SHOWNA);
    }
    CView* pViewOld = pState->pViewActiveOld;
    SetActiveView(pViewOld && ::IsWindow(pViewOld->m_hWnd) ? pViewOld : nullptr);
    RecalcLayout();
}

// --- Starting and ending ---

void CView::OnFilePrintPreview()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || pFrame->IsInPreviewMode())
        return;
    CPreviewView::Start(this, pFrame);
}

// Counterpart of OnBeginPrinting in CPreviewView::Start. EndPreview does nothing more after
// calling this, so an override has to reach this code, or close the preview itself, for the
// preview to go away.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CView* pView)
{
    OnEndPrinting(pDC, pInfo);
    if (auto* pPreview = DYNAMIC_DOWNCAST(CPreviewView, pView))
        pPreview->Close();
}

// The run-time class is what lets DYNAMIC_DOWNCAST in CView::OnEndPrintPreview recognise the
// preview view.
IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    // The printer DC belongs to the print info.
    m_dcPrinter.ReleaseOutputDC();
    m_dcPrinter.ReleaseAttribDC();
}

// Prepare runs before the frame is touched, so a failure there needs only the delete. Preview mode
// must be on before the view is created, because that frees the pane id. The view starts with an
// empty rectangle and gets its size from RecalcLayout at the end.
BOOL CPreviewView::Start(CView* pPrintView, CFrameWnd* pFrame)
{
    auto* pView = new CPreviewView;
    pView->m_pFrame = pFrame;
    if (!pView->Prepare(pPrintView)) {
        delete pView;
        return FALSE;
    }
    auto pState = std::make_unique<CPrintPreviewState>();
    pFrame->OnSetPreviewMode(TRUE, pState.get());
    // A view whose creation fails has deleted itself.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), pFrame,
                       AFX_IDW_PANE_FIRST, nullptr)) {
        // The state is still owned by this function here, so the frame is taken out of preview
        // mode before the state is destroyed on return.
        pFrame->OnSetPreviewMode(FALSE, pState.get());
        return FALSE;
    }
    // Moving the unique_ptr leaves the state at the same address, so the pointer held by the frame
    // stays valid.
    pView->m_pPreviewState = std::move(pState);
    auto* pBar = new platform::mfc::CPreviewBar;
    if (pBar->Create(pFrame)) {
        // Set only once the bar exists; from then on the bar goes with its window. Without a bar
        // the preview still runs, with m_pBar left null.
        pBar->m_bAutoDelete = TRUE;
        pView->m_pBar = pBar;
    } else {
        delete pBar;
    }
    pPrintView->OnBeginPrinting(&pView->m_dcPrinter, pView->m_pPreviewInfo.get());
    pView->m_bBegun = TRUE;
    pFrame->SetActiveView(pView);
    pFrame->RecalcLayout();
    pView->Invalidate();
    return TRUE;
}

BOOL CPreviewView::Prepare(CView* pPrintView)
{
    m_pPrintView = pPrintView;
    m_pPreviewInfo = std::make_unique<CPrintInfo>();
    // Set before OnPreparePrinting so that the print view can tell a preview from a print job.
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(m_pPreviewInfo.get()))
        return FALSE;
    // The print view measures and draws on the printer's DC, as it prints.
    HDC hPrinter = m_pPreviewInfo->m_pPD->m_pd.hDC;
    if (!hPrinter)
        return FALSE;
    m_dcPrinter.SetOutputDC(hPrinter);
    m_dcPrinter.SetAttribDC(hPrinter);
    m_dcPrinter.m_bPrinting = TRUE;
    m_sizePage = CSize(m_dcPrinter.GetDeviceCaps(HORZRES), m_dcPrinter.GetDeviceCaps(VERTRES));
    const int nDpi = m_dcPrinter.GetDeviceCaps(LOGPIXELSX);
    // These values are divisors later: nDpi in MulDiv below, and the image size derived from them
    // in OnDraw. For example, 5100 x 6600 pixels at 600 dpi give an image of 816 x 1056 at 96 dpi.
    if (m_sizePage.cx <= 0 || m_sizePage.cy <= 0 || nDpi <= 0)
        return FALSE;
    // The page images are kept at the preview's resolution.
    m_sizeImage =
        CSize(std::max<LONG>(::MulDiv(m_sizePage.cx, platform::mfc::kPreviewDpi, nDpi), 1),
              std::max<LONG>(::MulDiv(m_sizePage.cy, platform::mfc::kPreviewDpi, nDpi), 1));
    // Page 0 is ruled out because page n is kept at index n - 1 of m_pages.
    m_nCurrentPage = std::max<UINT>(m_pPreviewInfo->GetMinPage(), 1);
    return TRUE;
}

void CPreviewView::EndPreview()
{
    if (m_bBegun && m_pPrintView) {
        // Cleared before the call, so a nested EndPreview goes straight to Close and the print
        // view is told of the end only once. On return this object may already be deleted; callers
        // must not touch its members.
        m_bBegun = FALSE;
        CPoint point(0, 0);
        m_pPrintView->OnEndPrintPreview(&m_dcPrinter, m_pPreviewInfo.get(), point, this);
        return; // the print view closes the preview
    }
    Close();
}

void CPreviewView::Close()
{
    CFrameWnd* pFrame = m_pFrame;
    if (m_pBar && ::IsWindow(m_pBar->m_hWnd))
        m_pBar->DestroyWindow();
    m_pBar = nullptr;
    // The frame's own pane takes its id back before the preview pane goes.
    ShowWindow(SW_HIDE);
    // Gives up AFX_IDW_PANE_FIRST, so the frame never has two children with that id when it lays
    // itself out again.
    SetDlgCtrlID(0);
    if (pFrame) {
        // The frame drops its pointers to this view and to the preview state while both still
        // exist.
        pFrame->SetActiveView(nullptr, FALSE);
        pFrame->OnSetPreviewMode(FALSE, m_pPreviewState.get());
    }
    // Deletes this object.
    DestroyWindow();
}

// --- Pages ---

BOOL CPreviewView::PageExists(UINT nPage)
{
    CPrintInfo& info = *m_pPreviewInfo;
    if (nPage < info.GetMinPage() || nPage > info.GetMaxPage())
        return FALSE;
    // OnPrepareDC may clear m_bContinuePrinting to say that the document ends before this page, so
    // the flag is set anew for each question. SaveDC and RestoreDC keep mapping changes of one
    // call from reaching the next on the shared printer DC.
    info.m_nCurPage = nPage;
    info.m_bContinuePrinting = TRUE;
    const int nSaved = m_dcPrinter.SaveDC();
    m_pPrintView->OnPrepareDC(&m_dcPrinter, &info);
    m_dcPrinter.RestoreDC(nSaved);
    return info.m_bContinuePrinting;
}

CBitmap* CPreviewView::PageImage(UINT nPage)
{
    if (nPage == 0)
        return nullptr;
    // A slot can be empty: showing page 3 first sizes the vector to 3 and leaves the first two
    // null until they are asked for.
    if (nPage <= m_pages.size() && m_pages[nPage - 1])
        return m_pages[nPage - 1].get();
    if (!PageExists(nPage))
        return nullptr;
    // The page at the printer's resolution, then reduced to the image kept.
    CDC dcFull;
    CBitmap bmpFull;
    if (!dcFull.CreateCompatibleDC(nullptr) ||
        !bmpFull.CreateCompatibleBitmap(&dcFull, m_sizePage.cx, m_sizePage.cy))
        return nullptr;
    CBitmap* pOldFull = dcFull.SelectObject(&bmpFull);
    // A new bitmap has no defined content, and the print view draws only its own marks, so the
    // paper is filled in first.
    dcFull.FillSolidRect(0, 0, m_sizePage.cx, m_sizePage.cy, RGB(255, 255, 255));
    PrintPage(nPage, dcFull.m_hDC);

    auto pBitmap = std::make_unique<CBitmap>();
    CDC dcImage;
    if (!dcImage.CreateCompatibleDC(nullptr) ||
        !pBitmap->CreateCompatibleBitmap(&dcImage, m_sizeImage.cx, m_sizeImage.cy)) {
        dcFull.SelectObject(pOldFull);
        return nullptr;
    }
    CBitmap* pOldImage = dcImage.SelectObject(pBitmap.get());
    // HALFTONE averages source pixels; plain dropping of rows and columns could lose thin lines in
    // a strong reduction.
    dcImage.SetStretchBltMode(HALFTONE);
    dcImage.StretchBlt(0, 0, m_sizeImage.cx, m_sizeImage.cy, &dcFull, 0, 0, m_sizePage.cx,
                       m_sizePage.cy, SRCCOPY);
    dcImage.SelectObject(pOldImage);
    dcFull.SelectObject(pOldFull);
    if (m_pages.size() < nPage)
        m_pages.resize(nPage);
    m_pages[nPage - 1] = std::move(pBitmap);
    // The highest page rendered so far, not the length of the document.
    m_nPageCount = std::max(m_nPageCount, nPage);
    return m_pages[nPage - 1].get();
}

void CPreviewView::PrintPage(UINT nPage, HDC hOutput)
{
    // Output into the page, measurements from the printer.
    CDC dcPage;
    dcPage.SetOutputDC(hOutput);
    dcPage.SetAttribDC(m_dcPrinter.m_hAttribDC);
    dcPage.m_bPrinting = TRUE;
    CPrintInfo& info = *m_pPreviewInfo;
    info.m_nCurPage = nPage;
    const int nSaved = dcPage.SaveDC();
    m_pPrintView->OnPrepareDC(&dcPage, &info);
    // Set after OnPrepareDC because DPtoLP converts the device rectangle with the mapping chosen
    // there.
    info.m_rectDraw.SetRect(0, 0, m_sizePage.cx, m_sizePage.cy);
    dcPage.DPtoLP(&info.m_rectDraw);
    m_pPrintView->OnPrint(&dcPage, &info);
    dcPage.RestoreDC(nSaved);
    // Both handles are borrowed, so they are let go before dcPage is destroyed.
    dcPage.ReleaseOutputDC();
    dcPage.ReleaseAttribDC();
}

BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    // OnDraw fills the whole client area itself; erasing first would only cause flicker.
    return TRUE;
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    pDC->FillSolidRect(&rectClient, ::GetSysColor(COLOR_APPWORKSPACE));
    CBitmap* pPage = PageImage(m_nCurrentPage);
    if (!pPage)
        return;
    // Fit the page into the window, then enlarge by the zoom.
    const CSize sizeRoom(std::max<LONG>(rectClient.Width() - 2 * kPageMargin, 1),
                         std::max<LONG>(rectClient.Height() - 2 * kPageMargin, 1));
    const double fitScale = std::min(static_cast<double>(sizeRoom.cx) / m_sizeImage.cx,
                                     static_cast<double>(sizeRoom.cy) / m_sizeImage.cy);
    // With a 424 x 544 client area the room is 408 x 528, so an 816 x 1056 image fits at 0.5; zoom
    // 1 gives 0.75 (612 x 792) and zoom 2 gives 1.0.
    const double scale = fitScale * (1.0 + 0.5 * m_nZoom);
    const CSize sizeShown(std::max(1, static_cast<int>(m_sizeImage.cx * scale)),
                          std::max(1, static_cast<int>(m_sizeImage.cy * scale)));
    // Centred, but never closer than the margin: a 612-pixel page in a 424-pixel window would
    // start at -94 and is moved to 8, keeping its top left corner in view.
    const CPoint ptPage(std::max<LONG>((rectClient.Width() - sizeShown.cx) / 2, kPageMargin),
                        std::max<LONG>((rectClient.Height() - sizeShown.cy) / 2, kPageMargin));
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = dcMem.SelectObject(pPage);
    // Drawn before the page, which then covers all but a 3-pixel strip at the right and bottom.
    pDC->FillSolidRect(ptPage.x + 3, ptPage.y + 3, sizeShown.cx, sizeShown.cy,
                       ::GetSysColor(COLOR_BTNSHADOW));
    pDC->SetStretchBltMode(HALFTONE);
    pDC->StretchBlt(ptPage.x, ptPage.y, sizeShown.cx, sizeShown.cy, &dcMem, 0, 0, m_sizeImage.cx,
                    m_sizeImage.cy, SRCCOPY);
    dcMem.SelectObject(pOld);
}

// --- Commands ---

void CPreviewView::OnPreviewClose()
{
    EndPreview();
}

void CPreviewView::OnPreviewPrint()
{
    // Copied to locals because EndPreview can delete this object. Sending the command after that
    // lets it run with the frame's own view active again.
    CView* pPrintView = m_pPrintView;
    CFrameWnd* pFrame = m_pFrame;
    EndPreview();
    // The real print job, as the print command would start it.
    if (pFrame && ::IsWindow(pFrame->m_hWnd) && pPrintView && ::IsWindow(pPrintView->m_hWnd))
        pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNextPage()
{
    // The next page is rendered before the number moves, so a page that cannot be made leaves the
    // current one showing.
    if (PageImage(m_nCurrentPage + 1)) {
        ++m_nCurrentPage;
        Invalidate();
    }
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > std::max<UINT>(m_pPreviewInfo->GetMinPage(), 1)) {
        --m_nCurrentPage;
        Invalidate();
    }
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoom < kMaxZoom) {
        ++m_nZoom;
        Invalidate();
    }
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoom > 0) {
        --m_nZoom;
        Invalidate();
    }
}

void CPreviewView::OnNumPage()
{
    // One page at a time: the command is there for the bar, it changes nothing.
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    // Asks through OnPrepareDC only; the page is not rendered just to update the button.
    pCmdUI->Enable(PageExists(m_nCurrentPage + 1));
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nCurrentPage > std::max<UINT>(m_pPreviewInfo->GetMinPage(), 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoom < kMaxZoom);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoom > 0);
}
