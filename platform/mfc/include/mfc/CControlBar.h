// CControlBar: the base of the bars a frame lays out along its edges (tool bars, the status bar,
// the menu bar, docking bars, and the dock bars that hold docked bars). A bar is a custom-drawn
// child window with CBRS_* styles (m_dwStyle): its alignment, its borders, a gripper, whether
// it may float.
//
// Layout: a bar says how large it is (CalcFixedLayout; bars with CBRS_SIZE_DYNAMIC answer
// CalcDynamicLayout) and takes that from its parent's client area when the parent asks
// (WM_SIZEPARENT): a top or bottom bar takes the full width, a left or right bar the full
// height. A hidden bar takes nothing.
//
// Commands: the messages the bar's child controls send to it (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, ...) that neither the child nor the bar handles go on to the frame the bar
// belongs to (m_pDockSite), so controls on a tool bar talk to the frame. At idle time a visible
// bar updates the command UI of its items through the frame (OnUpdateCmdUI).
//
// Docking: a bar that EnableDocking allows sides for can be docked into the frame's dock bars,
// floated, and moved by dragging its gripper (see CFrameWnd).
//
// Ownership: the object is owned by whoever created it (usually a member of the frame class);
// with m_bAutoDelete it deletes itself after its window is destroyed.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CWnd.h"
#include "mfc/FrameDefs.h"

class CDockBar;
class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    ~CControlBar() override;

    // --- Layout ---
    // The bar's size when docked along a horizontal (bHorz) or vertical edge; with bStretch the
    // bar spans the whole edge. The base: its borders and, when stretched, the whole length.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Bars with CBRS_SIZE_DYNAMIC: the size for nLength along the bar (-1: the bar's choice)
    // and the LM_* mode. The base calls CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    // The client rectangle without the borders and gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    CRect GetBorders() const;

    // --- Command UI ---
    // Runs the update handlers of the bar's items through pTarget.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    // --- Styles and state ---
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    // dwDockStyle: the CBRS_ALIGN_* sides the bar may dock on (0: none, it can only float or
    // stay where it is).
    void EnableDocking(DWORD dwDockStyle);
    DWORD m_dwDockStyle = 0;
    BOOL IsFloating() const;
    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;
    // Visible: WS_VISIBLE set (a floating bar counts when its frame shows it).
    virtual BOOL IsVisible() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    // The frame the bar belongs to and the dock bar holding it (NULL when not docked).
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    // Delete the object after its window is destroyed.
    BOOL m_bAutoDelete = FALSE;

    // --- Drawing ---
    // Paints the bar: the background, the borders and the gripper, then DoPaint.
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CControlBar();

    // Creates the bar's window (a class of the class library with the face colour) as a child
    // of pParentWnd; the frame that owns it is pParentWnd's frame.
    BOOL CreateBar(DWORD dwExStyle, LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd,
                   UINT nID);
    // The size the bar takes from what is left of its parent (rectParent); bCommit when the
    // layout is carried out, not only asked for.
    virtual CSize SizeInParent(const CRect& rectParent, BOOL bStretch, BOOL bCommit);
    // The gripper's rectangle in client coordinates (empty without CBRS_GRIPPER or floating).
    CRect GetGripperRect() const;
    void PostNcDestroy() override;

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnDestroy();

    // Starts dragging the bar from point (client coordinates); the bar moves on release.
    void StartDrag(CPoint point);
    BOOL IsDragging() const { return m_bDragging; }
    // Docked: floats the bar where it is; floating: docks it where it was docked last.
    void ToggleDocking();

    DWORD m_dwStyle = 0; // CBRS_* styles
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    // The dock bar the bar was docked in last, for ToggleDocking.
    UINT m_nLastDockBarID = 0;

    DECLARE_MESSAGE_MAP()

private:
    friend class CDockBar;
    friend class CFrameWnd;

    void EndDrag(CPoint ptScreen, BOOL bDrop);
    // The dock bar of the frame that a drop at the point docks into, NULL to float.
    CDockBar* DockBarUnder(CPoint ptScreen) const;
    // Leaves the dock bar and the frame's list of bars.
    void DetachFromSite();
    BOOL m_bDragging = FALSE;
    CPoint m_ptDragStart;  // screen
    CPoint m_ptDragOffset; // from the bar's window origin
};
