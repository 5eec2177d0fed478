// Print preview: the view that shows a view's printed pages in its frame, and the bar of
// preview commands above it.
//
// CView::OnFilePrintPreview prepares printing as for direct printing, then the frame hides its
// bars and panes and shows CPreviewBar (buttons AFX_ID_PREVIEW_CLOSE ... ZOOMOUT) and a
// CPreviewView as its pane, made the active view so the buttons' commands reach it. Pages are
// printed by the print view's OnPrepareDC / OnPrint into an image of the page: a DC whose
// output is a memory bitmap of the page at the printer's resolution and whose attribute DC is
// the printer's, so the print view measures and draws as it prints; the image is kept reduced to
// kPreviewDpi. Closing the preview ends the
// printing (OnEndPrintPreview), shows the frame's bars and panes again and destroys the bar and
// the preview view.
//
// Ownership: the preview view owns the print info, the preview state and the page images; the
// bar deletes itself with its window; the view deletes itself with its window (CView).
#pragma once

#include "mfc/CControlBar.h"
#include "mfc/CControls.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CView.h"

#include <memory>
#include <vector>

namespace platform::mfc {

// The resolution the preview pages are laid out at.
inline constexpr int kPreviewDpi = 96;

class CPreviewBar : public CControlBar {
public:
    BOOL Create(CFrameWnd* pFrame);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

private:
    std::vector<std::unique_ptr<CButton>> m_buttons;
};

} // namespace platform::mfc

class CPreviewView : public CView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Starts the preview of pPrintView in pFrame; FALSE (nothing changed) when printing cannot
    // be prepared.
    static BOOL Start(CView* pPrintView, CFrameWnd* pFrame);
    // Ends it: the print view's OnEndPrintPreview, then Close.
    void EndPreview();
    // Gives the frame back its bars and panes and destroys the preview.
    void Close();

    void OnDraw(CDC* pDC) override;

    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // The pages rendered so far is at least the current one; 0 when none could be.
    UINT GetPageCount() const { return m_nPageCount; }
    int GetZoom() const { return m_nZoom; }

protected:
    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewPrint();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnNumPage();
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()

private:
    BOOL Prepare(CView* pPrintView);
    // The page image of nPage, rendered on first use; NULL when the document has no such page.
    CBitmap* PageImage(UINT nPage);
    BOOL PageExists(UINT nPage);

    CView* m_pPrintView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    std::unique_ptr<CPrintPreviewState> m_pPreviewState;
    platform::mfc::CPreviewBar* m_pBar = nullptr;
    // Prints page nPage into the output DC through the print view.
    void PrintPage(UINT nPage, HDC hOutput);

    CDC m_dcPrinter;                               // the print info's printer DC, borrowed
    CSize m_sizePage;                              // printer pixels
    CSize m_sizeImage;                             // pixels of the kept page images
    std::vector<std::unique_ptr<CBitmap>> m_pages; // index = page - 1
    UINT m_nCurrentPage = 1;
    UINT m_nPageCount = 0; // pages known to exist
    int m_nZoom = 0;       // 0 fit, 1 and 2 larger
    BOOL m_bBegun = FALSE;
};
