// ZSplitter: a thin child window that the user drags to move or resize a list of sibling
// controls (by control id, each with the edge flags of SplitterPlan.h), within the directions
// it may travel. CDialogSplitter is the bar the auto-layout creates: a flat panel.
//
// A move (drag or MoveBy) follows PlanBarMove: nothing moves when a control would become empty
// or the bar would leave the parent's client area; otherwise every control is moved and
// repainted and WM_SPLITTER_MOVED (lParam its window) is posted to the parent for it, then the
// bar moves.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CWnd.h"

#include <utility>
#include <vector>

class ZSplitter : public CWnd {
    DECLARE_DYNAMIC(ZSplitter)
public:
    ZSplitter();
    ~ZSplitter() override;

    // A visible child of pParent with the id, at rect (the parent's client coordinates).
    BOOL CreateBar(CWnd* pParent, UINT nID, const RECT& rect);
    void AttachControl(int nID, int nEdgeFlags);
    void SetDirections(int nDirections) { m_nDirections = nDirections; }
    int GetDirections() const { return m_nDirections; }
    const std::vector<std::pair<int, int>>& GetControls() const { return m_controls; }
    // Moves the bar by (dx, dy) and drags its controls; x, y is the mouse point of a drag, 0
    // when called by code.
    void MoveBy(int x, int y, int dx, int dy);
    BOOL IsDragging() const { return m_bDragging; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void EndDrag();

    CPoint m_dragOrigin;
    BOOL m_bDragging = FALSE;
    std::vector<std::pair<int, int>> m_controls;
    int m_nDirections = 0;
    HCURSOR m_hCursor = nullptr;
    int m_nCursorDirections = -1;
};

class CDialogSplitter : public ZSplitter {
    DECLARE_DYNAMIC(CDialogSplitter)
public:
    // Fills the bar with RGB(236, 233, 216) inside a 3-D border, white at the top and left,
    // RGB(172, 168, 153) at the bottom and right.
    virtual void DrawSplitter(CDC* pDC);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
