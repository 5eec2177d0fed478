// CSelectionWindow: the floating selection of an image canvas, a child window of the canvas's
// window that shows lifted or pasted pixels stretched to its client area and lets the user
// move it, or resize it by one of its eight grips.
//
// Grips, tested in this order on the client rectangle w x h (mx = w / 2, my = h / 2); only
// points in the edge zone (x > w - 4, y > h - 4, x < 4 or y < 4) can be over a grip:
// 1 top left, 2 top middle, 3 top right (y < 3), 4 right middle, 5 bottom right,
// 6 bottom middle, 7 bottom left, 8 left middle.
//
// Ownership: the canvas creates and deletes the window; the floating image is the canvas's,
// borrowed for the window's life. Bound to the user-interface thread.
#pragma once

#include "mfc/CGeometry.h"
#include "mfc/CWnd.h"

class CxImage;

class CSelectionWindow : public CWnd {
public:
    // Creates the window at rect (client coordinates of hParent), visible.
    CSelectionWindow(CxImage* pImage, const RECT& rect, HWND hParent);
    ~CSelectionWindow() override;

    // The grip (0 none, 1..8) of the client point (x, y) for a client area of w x h.
    static int GripAt(int x, int y, int w, int h);
    // The rectangle after grip nGrip moved by (dx, dy): corners move two edges, middle grips
    // one; a moved edge stops one pixel short of the opposite edge.
    static CRect ResizeByGrip(const CRect& rect, int nGrip, int dx, int dy);

    // Set once the window has been moved or resized.
    BOOL m_bChanged = FALSE;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void DrawFrame(CDC* pDC, const CRect& client);
    void DrawTrackingRect();

    CxImage* m_pImage; // the canvas's floating image, borrowed
    HWND m_hParent;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bMoving = FALSE;
    BOOL m_bResizing = FALSE;
    BOOL m_bOverGrip = FALSE;
    int m_nGrip = 0;
    CPoint m_ptLast{0, 0};       // client coordinates of this window
    CRect m_rcTrack{0, 0, 0, 0}; // this window in the parent's client coordinates
};
