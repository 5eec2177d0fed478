// CGuiControlBar: the kit's docking bar: a captioned, sizeable bar that docks on any side of a
// kit frame, floats, hides, and can be auto-hidden to its side.
//
// Layout: docked at the left or right the bar is m_sizeVert.cx wide over the whole side; at the
// top or bottom m_sizeHorz.cy high over the whole width; floating it is m_sizeFloat. Inside are
// a border, the caption (the window text, a pin button and a close button) and the bar's child
// window (usually a tab window), which OnSize lays over the rest. The edge that faces the
// frame's client area sizes the bar by dragging; dragging the caption moves the bar to another
// side or floats it, and double-clicking it floats a docked bar or docks a floating one.
//
// Auto-hide: SetAutoHide(TRUE), or the pin button, takes a docked bar out of its dock bar into
// the frame's auto-hide strip of that side, where it shows as a tab with its caption; the frame
// gives the bar no room. ScrollOn slides the bar out over the client area beside the strip
// (shown, slide state SLIDE_OUT); ScrollOff slides it back in (hidden, SLIDE_IN). Clicking its
// tab does either. SetAutoHide(FALSE) docks it back on its side. IsHideLeft and its siblings
// tell which strip holds the bar; IsHideVert means the left or right one.
//
// Style: StyleDispl sets the kit's display style of the bar and its face colour.
//
// Ownership: owned by its creator (a member of the frame class), like every control bar.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/GuiDrawLayer.h"

#include "mfc/CControlBar.h"

class CGuiFrameWnd;

class CGuiControlBar : public CControlBar {
    DECLARE_DYNAMIC(CGuiControlBar)
public:
    enum SlideState { SLIDE_IN = 0, SLIDE_OUT = 1 };

    CGuiControlBar();
    ~CGuiControlBar() override;

    // Creates the bar as a child of pParentWnd (its frame's) with the title as window text;
    // dwStyle holds window styles and CBRS_* bar styles. FALSE when the window or the bar's
    // own creation (OnCreate) fails.
    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID);
    // The bar's creation at WM_CREATE; derived bars create their child after it. -1 fails.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Sets the display style (GUISTYLE_*) and the face colour the bar paints with, and repaints.
    virtual void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT);
    DWORD GetStyleDispl() const { return m_StyleDisplay; }

    // --- Auto-hide ---
    void SetAutoHide(BOOL bAutoHide);
    BOOL IsAutoHide() const { return m_nAutoHideSide != 0; }
    BOOL IsHideBottom() const { return m_nAutoHideSide == AFX_IDW_DOCKBAR_BOTTOM; }
    BOOL IsHideTop() const { return m_nAutoHideSide == AFX_IDW_DOCKBAR_TOP; }
    BOOL IsHideLeft() const { return m_nAutoHideSide == AFX_IDW_DOCKBAR_LEFT; }
    BOOL IsHideRight() const { return m_nAutoHideSide == AFX_IDW_DOCKBAR_RIGHT; }
    BOOL IsHideVert() const { return IsHideLeft() || IsHideRight(); }
    // Slide an auto-hidden bar out beside its strip, or back in; nothing for other bars.
    void ScrollOn();
    void ScrollOff();
    int GetSlideState() const { return m_nSlide; }

    // --- Layout ---
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    // The room of the bar's child in client coordinates.
    CRect GetInsideRect() const;
    // The caption and its buttons in client coordinates.
    CRect GetCaptionRect() const;
    CRect GetCloseButtonRect() const;
    CRect GetPinButtonRect() const;
    // The sizing edge in client coordinates (empty when floating or auto-hidden).
    CRect GetSizingEdgeRect() const;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

    // Width docked at the left or right, height docked at the top or bottom, floating size.
    CSize m_sizeVert{200, 200};
    CSize m_sizeHorz{200, 150};
    CSize m_sizeFloat{200, 200};

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();

    DWORD m_StyleDisplay;
    // The background the bar paints with (the face colour of its style).
    COLORREF m_clrBack;

    DECLARE_MESSAGE_MAP()

private:
    friend class CGuiAutoHideStrip;

    CGuiFrameWnd* KitFrame() const;
    // The client area without the sizing edge and the border.
    CRect ContentRect() const;
    // The side the bar is docked on (AFX_IDW_DOCKBAR_*), 0 when floating or not docked.
    UINT DockedSide() const;
    // Applies a sizing drag that reached the client point.
    void TrackSizing(CPoint point, BOOL bCommit);
    void LayoutChild();
    // Leaves the auto-hide strip without docking again (the window or the object goes).
    void LeaveStrip();

    // The strip holding the bar: AFX_IDW_DOCKBAR_* of its side, 0 when not auto-hidden.
    UINT m_nAutoHideSide = 0;
    int m_nSlide = SLIDE_IN;
    BOOL m_bSizing = FALSE;
    CPoint m_ptSizingStart;
    CSize m_sizeAtSizingStart;
};
