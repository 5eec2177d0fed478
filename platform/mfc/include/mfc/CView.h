// CView: a child window of a frame that shows a document. A frame creates its views from the
// runtime class in its creation context; the view joins the context's document when its window
// is created and leaves it when destroyed, and deletes itself after its window is gone.
//
// Drawing: WM_PAINT prepares the paint DC (OnPrepareDC) and calls OnDraw, which every view
// class supplies. Printing calls the same OnDraw with the printer's DC.
//
// Command routing: a command goes to the view's own handlers first, then to its document and
// the document's template (the frame sends commands to its active view before itself).
//
// Printing (ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW are handled by
// OnFilePrint and OnFilePrintPreview when a view class routes them there):
//   OnPreparePrinting(info)       choose the printer (DoPreparePrinting shows the print dialog,
//                                 or takes the default printer for direct printing and preview);
//                                 FALSE cancels
//   OnBeginPrinting(dc, info)     once, with the printer DC
//   per page from info.GetFromPage() to GetToPage(), while info.m_bContinuePrinting:
//     OnPrepareDC(dc, info)       the base ends a document without a page count after page 1
//     StartPage, OnPrint(dc, info) (the base calls OnDraw), EndPage
//   OnEndPrinting(dc, info)       once, also after a failure or an abort
// The printer DC has m_bPrinting set (IsPrinting), in print preview too. A printer without a
// printer set up prints into a PDF file (the drawing layer's PDF printer).
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CWnd.h"
#include "mfc/FrameDefs.h"

class CDocument;
class CFrameWnd;
class CPrintInfo;
class CSplitterWnd;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame the view lies in (the nearest frame ancestor), or NULL.
    CFrameWnd* GetParentFrame() const;
    // The splitter the view is a pane of, or NULL.
    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL bAnyState);

    // --- Overridables ---
    virtual void OnDraw(CDC* pDC) = 0;
    // The first update after the document is ready: calls OnUpdate(NULL, 0, NULL).
    virtual void OnInitialUpdate();
    // The document changed; the base invalidates the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Prepares a DC for OnDraw (screen) or OnPrint (printer, pInfo not NULL). The base ends a
    // print job that has no page count after its first page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // --- Printing ---
    // The base calls DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The base calls OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);
    // Chooses the printer: in preview and for direct printing the selected (or default)
    // printer without a dialog, otherwise the print dialog with the page range of pInfo.
    // TRUE with a printer DC in pInfo->m_pPD; FALSE when cancelled or no printer could be
    // opened.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The standard print and preview commands.
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

protected:
    CView();

    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    // The pages of a started print job, from the first to the last or until the view stops;
    // FALSE when a page could not be started or ended.
    BOOL PrintPages(CDC* pDC, CPrintInfo* pInfo);

    friend class CDocument;
    friend class CPreviewView;
};
