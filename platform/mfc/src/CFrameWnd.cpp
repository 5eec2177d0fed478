// CFrameWnd: creation from resources, the view and document it shows, layout, command routing,
// titles, status-bar messages and closing.
#include "FrameInternal.h"

#include "mfc/CCmdUI.h"
#include "mfc/CControlBar.h"
#include "mfc/CDC.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CMenu.h"
#include "mfc/CMenuBar.h"
#include "mfc/CStatusBar.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

#include "win32/input.h"
#include "win32/menu.h"
#include "win32/resource.h"

// Runs a top-level frame window from creation to closing. Create or LoadFrame makes the window,
// and OnCreate adds the menu bar and the view from the creation context while that call is still
// running. Afterwards m_pViewActive is the hub: commands, focus, activation, the title and the
// closing decision all go through the active view or its document. Layout and title work can be
// put off in m_nIdleFlags until the idle message arrives. The object deletes itself in
// PostNcDestroy, so it must live on the heap and not be used once its window is gone.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The toolbar and status bar entries share one pair of handlers, which look the bar up by the
// command's ID. A bar therefore answers to its menu command only if its control ID equals that
// command ID.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
ON_MESSAGE(WM_RECALCPARENT, &CFrameWnd::OnRecalcParent)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // Finds an empty list if OnDestroy has already run; otherwise the floating frames still have
    // to go here.
    DestroyFloatingFrames();
    // Just the table that LoadFrame loaded is destroyed. A different table placed in m_hAccelTable
    // would stay with whoever supplied it.
    if (m_hAccelLoaded)
        ::DestroyAcceleratorTable(m_hAccelLoaded);
}

// --- Creation ---

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = platform::mfc::FrameWndClass();
        if (!cs.lpszClass)
            return FALSE;
    }
    // The document's name comes first in the title, as the system's shell shows it.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

// After FALSE the frame object no longer exists, whichever step failed, so callers must drop their
// pointer to it.
BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuW(AfxGetResourceHandle(), lpszMenuName);
        if (!hMenu) {
            qCWarning(lcMfcFrame) << "frame: the menu resource cannot be loaded";
            // No window was made, so no window message will trigger the self-deletion. Calling it
            // by hand gives this path the same outcome as a failed CreateEx.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    // The default rectangle leaves place and size to the window layer.
    const bool defaultPlace = rect.left == CW_USEDEFAULT;
    // Only rect.left is tested for the default. A rectangle of (10, 20, 210, 120) gives position
    // 10, 20 and size 200 by 100, since CreateEx takes width and height rather than the right and
    // bottom edges.
    const int x = defaultPlace ? CW_USEDEFAULT : rect.left;
    const int y = defaultPlace ? CW_USEDEFAULT : rect.top;
    const int cx = defaultPlace ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = defaultPlace ? CW_USEDEFAULT : rect.bottom - rect.top;
    // On failure the window's destruction (or CreateEx) has deleted the object: only locals
    // may be used.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext)) {
        // A window that got as far as owning the menu destroys it along with itself, so the handle
        // is checked before it is destroyed here.
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// One resource ID names the title string, icon, menu and accelerator table. The menu is required,
// because Create fails without it.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    m_strTitle = platform::mfc::ExtractSubString(platform::mfc::LoadResourceString(nIDResource), 0);
    HICON hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    LPCWSTR lpszClass = platform::mfc::FrameWndClass(hIcon);
    // Create assigns m_strTitle and may delete the frame on failure; a local copy keeps the passed
    // pointer valid through both.
    const CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                MAKEINTRESOURCEW(nIDResource), 0, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    m_hAccelLoaded = m_hAccelTable;
    // With a context the initial update is left to InitialUpdateFrame, so that the views are not
    // updated before their document is ready.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// Runs inside CreateEx. Returning -1 makes the window creation fail, and with it Create and
// LoadFrame.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateMenuBar() || !OnCreateClient(lpCreateStruct, pContext))
        return -1;
    // The menu bar and the view must exist by now, as this pass gives them their first places.
    RecalcLayout();
    // Posted rather than sent, so the idle text is set once creation has finished and messages are
    // being processed again.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

BOOL CFrameWnd::OnCreateMenuBar()
{
    // A frame without a menu is valid and simply gets no menu bar.
    if (!::GetMenu(m_hWnd))
        return TRUE;
    auto* pMenuBar = new CMenuBar;
    if (!pMenuBar->Create(this)) {
        delete pMenuBar;
        return FALSE;
    }
    // Set only once the window exists. From here on the bar is deleted with its window, and
    // m_pMenuBar is a plain reference that must not be deleted.
    pMenuBar->m_bAutoDelete = TRUE;
    m_pMenuBar = pMenuBar;
    return TRUE;
}

// Having no view class is not an error: the frame is then created with an empty client area.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    // The test asks for CWnd, not CView, so a plain window class can fill the pane as well.
    if (!pContext || !pContext->m_pNewViewClass ||
        !pContext->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) {
        qCWarning(lcMfcFrame) << "frame: no view class to create";
        return nullptr;
    }
    auto* pView = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!pView) {
        qCWarning(lcMfcFrame) << "frame: the view class cannot be created dynamically";
        return nullptr;
    }
    // Must be found out before Create, because a view whose creation fails may already be deleted
    // when Create returns.
    const bool bSelfDeleting = pView->IsKindOf(RUNTIME_CLASS(CView));
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                       pContext)) {
        // A view deletes itself when its window goes (or never came); other windows do not.
        if (!bSelfDeleting)
            delete pView;
        return nullptr;
    }
    return pView;
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// --- Views and documents ---

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared before the old view is told, so that a non-null value afterwards can only come from
    // the notification itself. If view A is being replaced by B and A's handler activates C, C
    // stays active and the request for B is dropped.
    m_pViewActive = nullptr;
    if (pViewOld && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    // The old view's notification may have chosen another view already.
    if (m_pViewActive)
        return;
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

// Meant to be called once the document is filled. The first pane is made the active view only if
// none is active yet, and pView stays null otherwise, which skips the activation calls below.
void CFrameWnd::InitialUpdateFrame(CDocument* /*pDoc*/, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    if (!GetActiveView()) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            // Activated silently, since the window may still be hidden; the view is notified after
            // ActivateFrame has shown the frame.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView)
            pView->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        // The show command the program was started with applies once, to the main window.
        // Resetting it to -1 makes later calls fall back to the normal rules in ActivateFrame.
        if (pApp && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means "whatever is needed": a hidden frame is shown normally, a minimized one is
    // restored, and one already on screen keeps its state, with no ShowWindow call. Other values
    // are passed on as they are.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Without this style the frame's title belongs to the program and is left alone.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With the frame title "Editor" and a document named "Notes", the result is "Notes - Editor" with
// FWS_PREFIXTITLE and "Editor - Notes" without it. A null or empty name leaves just "Editor", with
// no dash.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString strText;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName && *lpszDocName)
            strText = CString(lpszDocName) + L" - ";
        strText += m_strTitle;
    } else {
        strText = m_strTitle;
        if (lpszDocName && *lpszDocName)
            strText += CString(L" - ") + lpszDocName;
    }
    CString strOld;
    GetWindowText(strOld);
    // Setting an unchanged title would still send messages and redraw the caption, so equal text
    // is skipped.
    if (strOld != strText)
        SetWindowText(strText);
}

// --- Command routing ---

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The order decides who wins: the active view, then the frame, then the application. The first
    // to return TRUE ends the routing, so a view can override a frame's handler for the same ID.
    if (CView* pView = GetActiveView()) {
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Accelerators get keyboard messages before the base class does. A translated key is reported
    // as handled and must not be dispatched again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_hAccelTable && ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // The system menu's items are managed by the window system and take no part in command
    // updating.
    if (bSysMenu || !pPopupMenu)
        return;
    AfxUpdateMenuCommandUI(pPopupMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // No bar has this ID here, so another target further along the route may still update the
        // item.
        pCmdUI->ContinueRouting();
        return;
    }
    // The style bit is read instead of IsWindowVisible, which would report FALSE for a shown bar
    // whenever the frame itself is hidden.
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command travel on to other handlers.
    if (!pBar)
        return FALSE;
    // Passes the opposite of the current state, so a visible bar gets bShow FALSE, and lays out at
    // once rather than at idle time.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK = VK_CAPITAL;
    if (pCmdUI->m_nID == ID_INDICATOR_NUM)
        nVK = VK_NUMLOCK;
    else if (pCmdUI->m_nID == ID_INDICATOR_SCRL)
        nVK = VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, set while the lock is on; whether the key is
    // held down is in the high bit and does not matter here.
    pCmdUI->Enable((::GetKeyState(static_cast<int>(nVK)) & 1) != 0);
}

// --- Layout ---

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the bars can send messages that lead back here, for instance through WM_RECALCPARENT.
    // The flag turns such nested calls into no-ops.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // This pass satisfies a layout that was still pending, so it is not repeated at idle time. A
    // pending title update stays set.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // The bars take their space from the edges of the client area, and the pane window gets what
    // is left.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, AFX_REPOS_EXTRA, &m_rectBorder);
    if (m_pMenuBar)
        m_pMenuBar->Invalidate(FALSE);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                               LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    AfxRepositionBars(this, nIDFirst, nIDLast, nIDLeftOver, nFlags, lpRectParam, lpRectClient,
                      bStretch);
}

// Only records the request; OnIdleUpdateCmdUI carries it out. Several requests before the next
// idle message cost a single layout.
void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, and restoring it brings another WM_SIZE.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

LRESULT CFrameWnd::OnRecalcParent(WPARAM, LPARAM)
{
    RecalcLayout();
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    // The notify bit is read for the argument before RecalcLayout clears it.
    if (m_nIdleFlags & idleLayout)
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    m_nIdleFlags = 0;
    // Floating bars are not descendants of the frame; their frames pass the update on.
    for (POSITION pos = m_listFloatingFrames.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the message is sent, so the list entry just read is no
        // longer needed for the walk.
        auto* pFrame = static_cast<CWnd*>(m_listFloatingFrames.GetNext(pos));
        if (::IsWindow(pFrame->m_hWnd))
            pFrame->SendMessage(WM_IDLEUPDATECMDUI, wParam, 0);
    }
    return 0;
}

// --- Focus and activation ---

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame does not keep the focus while it has a live view, so typing goes to the view after
    // the frame is activated.
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (m_pViewActive)
        m_pViewActive->OnActivateFrame(nState, this);
}

// --- Status-bar messages ---

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage = platform::mfc::ExtractSubString(platform::mfc::LoadResourceString(nID), 0);
}

// Does nothing without a message bar. A real status bar shows the text in pane 0; another kind of
// window with that ID takes it as its window text.
void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    CWnd* pMessageBar = GetMessageBar();
    if (!pMessageBar)
        return;
    if (auto* pStatusBar = DYNAMIC_DOWNCAST(CStatusBar, pMessageBar))
        pStatusBar->SetPaneText(0, lpszText);
    else
        pMessageBar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString strMessage;
    GetMessageString(nID, strMessage);
    SetMessageText(strMessage);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A string ID in wParam wins over a text pointer in lParam, and two zeros change nothing. The
    // pointer is read during the call, so text must be sent, not posted, unless it outlives the
    // message.
    if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    else if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    return 0;
}

// --- Closing ---

void CFrameWnd::OnClose()
{
    if (m_pPreviewState) {
        // Closing the frame during a print preview ends the preview first.
        SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        return;
    }
    CDocument* pDocument = GetActiveDocument();
    // The document can refuse, for example to keep unsaved changes, and the frame then stays open.
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    if (pDocument && pDocument->m_bAutoDelete) {
        // The document's last frame closes the document, which destroys the frame.
        bool bOtherFrame = false;
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
            CView* pView = pDocument->GetNextView(pos);
            // One view elsewhere is enough to keep the document. Two views that both sit in this
            // frame, as in a splitter, still make it the last frame.
            if (pView->GetParentFrame() != this)
                bOtherFrame = true;
        }
        if (!bOtherFrame) {
            // The frame may be deleted when this returns, so nothing of it is touched afterwards.
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Floating frames are not children of this window, so its destruction must take them along
    // explicitly.
    DestroyFloatingFrames();
    CWnd::OnDestroy();
}

// Climbs the window chain to the nearest CFrameWnd, starting at the window itself only with
// bIncludeSelf. GetParent returns the owner of a popup, so the search also leads out of owned
// popups. Windows without a permanent wrapper are stepped over, and null is returned if the chain
// ends first.
CFrameWnd* AfxGetParentFrame(const CWnd* pWnd, BOOL bIncludeSelf)
{
    if (!pWnd || !pWnd->m_hWnd)
        return nullptr;
    HWND hWnd = bIncludeSelf ? pWnd->m_hWnd : ::GetParent(pWnd->m_hWnd);
    while (hWnd) {
        CWnd* pParent = CWnd::FromHandlePermanent(hWnd);
        if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pParent);
        hWnd = ::GetParent(hWnd);
    }
    return nullptr;
}
