// CGuiAutoHideStrip: the strip along one side of a kit frame that holds the auto-hidden docking
// bars of that side, one tab (the bar's caption) each. It is as thick as a tab while it holds a
// bar and hidden otherwise, and it is laid out outside the side's dock bar. A slid-out bar lies
// over the client area beside the strip, as long as the side's docked size; the strip places it
// again whenever the strip moves.
//
// Ownership: created by the frame's EnableDocking and destroyed with the frame (self-deleting);
// the bars stay their creators'.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControlBar.h"

#include <vector>

class CGuiControlBar;

class CGuiAutoHideStrip : public CControlBar {
public:
    // nSide: AFX_IDW_DOCKBAR_* of the side.
    explicit CGuiAutoHideStrip(UINT nSide);
    ~CGuiAutoHideStrip() override;

    BOOL Create(CFrameWnd* pFrame, UINT nID);
    UINT GetSide() const { return m_nSide; }
    BOOL IsHorz() const;

    // Takes the bar out of its dock bar into the strip (slid in), or gives it back to its side
    // (with bDockBack; without, it only leaves the strip, as when its window goes).
    void AddBar(CGuiControlBar* pBar);
    void RemoveBar(CGuiControlBar* pBar, BOOL bDockBack = TRUE);
    int GetBarCount() const { return static_cast<int>(m_bars.size()); }
    // Shows the bar beside the strip over the client area (sliding every other bar in).
    void SlideOut(CGuiControlBar* pBar);
    // The tab of bar nIndex in client coordinates, and the tab under a client point (-1: none).
    CRect GetTabRect(int nIndex) const;
    int HitTest(CPoint point) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* pDC) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

    DECLARE_MESSAGE_MAP()

private:
    // Where a slid-out bar lies, in the frame's client coordinates.
    CRect SlideRect(const CGuiControlBar* pBar) const;
    void PlaceSlidOut();
    int TabLength(int nIndex) const;

    UINT m_nSide;
    std::vector<CGuiControlBar*> m_bars;
};
