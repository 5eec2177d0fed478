// CFrameWnd: the top-level window of a document: a menu bar, control bars along its edges
// (tool bars, a status bar, docking bars) and, in what is left, the view or a splitter of views
// (the child with id AFX_IDW_PANE_FIRST).
//
// Layout: RecalcLayout asks every child bar, in creation order, for its share of the client
// area (WM_SIZEPARENT): the menu bar, the status bar and the dock bars take theirs from the
// edges, and the pane gets the rest. It runs on every WM_SIZE and whenever a bar is shown,
// hidden, docked or floated.
//
// Menu bar: the window layer keeps a window's menu but does not draw it; a frame with a menu
// shows it in its menu bar (CMenuBar, the first bar at the top). Clicking a menu title opens the
// popup with TrackPopupMenu owned by the frame, whose WM_INITMENUPOPUP runs the commands' update
// handlers (items without a handler are disabled while m_bAutoMenuEnable is set).
//
// Docking: EnableDocking creates a dock bar on each side asked for; DockControlBar puts a bar
// into one (a new row, or the row and place of lpRect), FloatControlBar into a small floating
// frame, ShowControlBar shows or hides it. Dragging a bar by its gripper moves it between dock
// bars or floats it; double-clicking the gripper of a docked bar floats it.
//
// Command routing (OnCmdMsg): the active view (and through it its document and template), then
// the frame's own handlers, then the application. Bars send their commands to the frame.
// Update-command UI: WM_IDLEUPDATECMDUI (sent by the idle loop) makes every visible bar run the
// update handlers of its buttons and panes through this routing.
//
// Ownership: a frame deletes itself after its window is destroyed (PostNcDestroy), and its
// views with theirs. Bars are members of the derived frame class or owned by it; the dock bars
// and floating frames are the frame's own.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCreateContext.h"
#include "mfc/CList.h"
#include "mfc/CWnd.h"
#include "mfc/FrameDefs.h"

#include "win32/menu.h"

class CControlBar;
class CDockBar;
class CDocument;
class CMenuBar;
class CMiniDockFrameWnd;
class CView;
struct CPrintPreviewState;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // CW_USEDEFAULT position and size.
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame window. lpszMenuName names the menu resource (NULL: none); a menu that
    // cannot be loaded fails the creation. On failure the object has been deleted
    // (PostNcDestroy), as for every failed creation of a frame.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL, DWORD dwExStyle = 0,
                        CCreateContext* pContext = NULL);
    // Creates the frame from the resources of nIDResource: the title (the first "\n" field of
    // string nIDResource), the menu, the accelerator table and the icon of that id.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    // --- Views and documents ---
    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the view commands and the focus go to; with bNotify the views hear of it
    // (OnActivateView) and the new one gets the focus.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Creates a view of pContext->m_pNewViewClass as a child with the id; NULL on failure.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Makes the first pane the active view, sends WM_INITIALUPDATE to every view and, with
    // bMakeVisible, shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows the frame (nCmdShow -1: normal when hidden, else as it is) and brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // With FWS_ADDTOTITLE the window text is "<frame title> - <document title>", or with
    // FWS_PREFIXTITLE "<document title> - <frame title>"; without it the frame title alone.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // --- Layout ---
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver,
                        UINT nFlags = AFX_REPOS_DEFAULT, LPRECT lpRectParam = NULL,
                        LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
    // Borders around the pane that RecalcLayout keeps free, in pixels.
    CRect m_rectBorder;

    // --- Control bars ---
    // dwDockStyle: CBRS_ALIGN_* bits of the sides to create dock bars on.
    void EnableDocking(DWORD dwDockStyle);
    // Docks pBar into the dock bar nDockBarID (0: the first side that both allow, in the order
    // top, bottom, left, right). lpRect (screen coordinates) chooses the row and place: the row
    // under its top-left corner, else a new row; without it the bar starts a new last row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    // Floats pBar in a small frame whose top-left corner is at point (screen coordinates);
    // dwStyle CBRS_ALIGN_TOP lays the bar out horizontally, CBRS_ALIGN_LEFT vertically.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    // Shows or hides the bar (a floating bar with its frame) and lays the frame out again,
    // at once or, with bDelay, at the next idle time.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The bar with the id, docked, floating or a direct child; NULL when there is none.
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // The dock bar of the side, NULL when docking was not enabled there.
    CDockBar* GetDockBar(UINT nDockBarID) const;
    // The menu bar, NULL for a frame without a menu.
    CMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The bars, in the order they were added.
    CPtrList m_listControlBars;

    // --- Status-bar messages ---
    // Pane 0 of the message bar shows the text.
    virtual void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    // The status bar (AFX_IDW_STATUS_BAR), or NULL.
    virtual CWnd* GetMessageBar();
    // The prompt of a command: string nID up to its first "\n".
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // --- Print preview ---
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    BOOL IsInPreviewMode() const { return m_pPreviewState != nullptr; }

    // --- Overrides ---
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Accelerators of the frame.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Disable menu items that have no command handler.
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;

    // What the next idle time brings up to date (SetIdleFlags).
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout(BOOL bNotify = TRUE);

protected:
    // Creates the view of pContext (when it names one); a splitter frame overrides this.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Creates the menu bar when the frame has a menu; FALSE fails the frame's creation. A frame
    // that shows its menu in a bar of its own overrides it.
    virtual BOOL OnCreateMenuBar();
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecalcParent(WPARAM wParam, LPARAM lParam);
    // ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR: toggle the bar with the command's id; the update
    // handler checks the item while the bar is visible.
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    // The key-state indicators enable their pane while their key is toggled on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    int m_nIdleFlags = 0;
    CMenuBar* m_pMenuBar = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend class CMiniDockFrameWnd;

    // The dock bar nDockBarID allows pBar in (0: the first side allowing it).
    CDockBar* FindDockBar(CControlBar* pBar, UINT nDockBarID) const;
    // Removes the bar from where it is docked or floating.
    void DetachControlBar(CControlBar* pBar);
    void DestroyFloatingFrames();
    void OnFloatingFrameGone(CMiniDockFrameWnd* pFrame);
    // The floating frames this frame made, for idle updates and clean-up.
    CPtrList m_listFloatingFrames;
    BOOL m_bInRecalcLayout = FALSE;
    // The accelerator table LoadFrame loaded, destroyed with the frame.
    HACCEL m_hAccelLoaded = nullptr;
};

// The nearest ancestor of pWnd (itself included when bIncludeSelf) that is a frame; NULL when
// there is none.
CFrameWnd* AfxGetParentFrame(const CWnd* pWnd, BOOL bIncludeSelf = FALSE);
