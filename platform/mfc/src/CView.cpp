// CView: joining the document, painting through OnDraw, activation and command routing.
#include "FrameInternal.h"

#include "mfc/CCreateContext.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CSplitterWnd.h"
#include "mfc/CView.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

// Ties a child window to a document and its frame. Creation joins the document named in the create
// context, and the destructor leaves it again. Painting runs OnPrepareDC and then OnDraw, a mouse
// click makes the view the frame's active one, and commands the view does not handle go on to the
// document. A view deletes itself once its window is gone, so it has to be allocated with new.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // Done in the destructor, so a view that joined a document is removed even if its window was
    // never created.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        // Views erase to the window colour; OnDraw paints over it.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass)
            return FALSE;
    }
    // A view shows a sunken edge instead of a flat border.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The creation parameter is cast unchecked: whoever creates a view passes a CCreateContext or
    // null.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // A view that already has a document keeps it and is not added a second time.
    if (pContext && pContext->m_pCurrentDoc && !m_pDocument)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame must let go of this view now, because PostNcDestroy deletes it and the frame's
    // pointer would dangle.
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    delete this;
}

CFrameWnd* CView::GetParentFrame() const
{
    return AfxGetParentFrame(this);
}

CSplitterWnd* CView::GetParentSplitter(const CWnd* pWnd, BOOL /*bAnyState*/)
{
    if (!pWnd || !pWnd->m_hWnd)
        return nullptr;
    // Only the direct parent is looked at; the result is null if that is not a splitter.
    return DYNAMIC_DOWNCAST(CSplitterWnd, CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)));
}

// --- Drawing and updates ---

void CView::OnPaint()
{
    // Constructing the paint DC validates the update region; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

// With a maximum of 0xFFFF, page 1 sets the flag to TRUE and page 2 to FALSE, which ends the loop
// in PrintPages. With a maximum of 5 the flag is TRUE on every call.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // A document that does not know its page count prints one page.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// --- Activation ---

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // If the base answer refuses activation, the frame's active view stays as it is.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
    return nResult;
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate || !m_hWnd)
        return;
    // Take the focus when the view's top-level window is the active one.
    CWnd* pTop = GetTopLevelParent();
    // SetFocus would activate the top-level window too, so an inactive one is left alone.
    if (pTop && ::GetActiveWindow() == pTop->m_hWnd)
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

// --- Command routing ---

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
