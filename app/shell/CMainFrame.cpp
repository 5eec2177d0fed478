// The main frame: its fixed title and the hand-over of WM_COPYDATA to the view.
#include "CMainFrame.h"

#include "mfc/CView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_COPYDATA()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Without the document's name the title stays exactly the one a second instance looks for.
    cs.style &= ~static_cast<DWORD>(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    cs.lpszName = kMainWindowTitle;
    SetTitle(kMainWindowTitle);
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (CView* pView = GetActiveView())
        pView->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(pCopyDataStruct));
    return CFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}
