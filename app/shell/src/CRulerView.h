// CRulerView and CRulerCornerView: the panes of the ruler splitter around the picture view. A
// ruler (one class for both orientations: horizontal above the view, vertical to its left) is
// graduated in picture pixels from the picture's edge, follows the view's zoom and scrolling,
// and shows the mouse position as a one-pixel inverted line. The corner pane where the two
// rulers meet shows only the menu colour of the window class.
//
// Geometry: UpdateRuler stores the picture's origin in the view's client coordinates, the
// view's scroll position, the picture size in picture pixels and the zoom (screen pixels per
// picture pixel). Ticks lie at origin + trunc(i * step * zoom) - scroll, in four sets (every
// 100 pixels labelled, 50, and at larger zooms 10 and 5), drawn over a white band as long as
// the zoomed picture.
//
// Both are created by the splitter through dynamic creation and are owned by their windows.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CView.h"

class CRulerView : public CView {
    DECLARE_DYNCREATE(CRulerView)
public:
    enum { RULER_VERTICAL = 0, RULER_HORIZONTAL = 1 };
    // Update modes of UpdateRuler.
    enum { UPDATE_VERTICAL = 1, UPDATE_HORIZONTAL = 2, UPDATE_MARKER = 3 };

    CRulerView();
    ~CRulerView() override;

    void SetOrientation(int nOrientation) { m_nOrientation = nOrientation; }
    int GetOrientation() const { return m_nOrientation; }
    // Stores the geometry; mode 3 moves the marker to the cursor, mode 2 (horizontal ruler) and
    // mode 1 (vertical ruler) repaint at once, anything else invalidates the ruler.
    void UpdateRuler(int nMode, int nOriginX, int nOriginY, int nScrollX, int nScrollY,
                     int nCursorX, int nCursorY, int nWidth, int nHeight, float fZoomX,
                     float fZoomY);
    // The position of the marker line last drawn (0 after a repaint).
    CPoint GetMarker() const { return m_ptMarker; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

protected:
    // Draws one tick set: step in picture pixels, start offset of the ticks across the ruler,
    // whether the ticks carry labels.
    void DrawTicks(CDC* pDC, const CRect& rectBand, int nStep, int nOffset, BOOL bLabels);
    // Inverts the line at the old marker, remembers the cursor and inverts the line there.
    void DrawCursorMarker(int nCursorX, int nCursorY);
    BOOL IsHorizontal() const { return m_nOrientation == RULER_HORIZONTAL; }

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    int m_nOrientation = RULER_HORIZONTAL;
    CPoint m_ptScroll;
    CPoint m_ptMarker;
    int m_nWidth = 0;
    int m_nHeight = 0;
    float m_fZoomX = 1.0f;
    float m_fZoomY = 1.0f;
    CPoint m_ptOrigin;
};

class CRulerCornerView : public CView {
    DECLARE_DYNCREATE(CRulerCornerView)
public:
    CRulerCornerView();
    ~CRulerCornerView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

namespace shell {

// The window class of both ruler panes when the create structure names none: byte-aligned with
// double clicks, no cursor or icon, a menu-coloured background.
void SetRulerWindowClass(CREATESTRUCT& cs);
// Makes pane (1, 1) of the pane's parent splitter active, so the focus returns to the view.
void ReturnFocusToPictureView(CWnd* pPane);

} // namespace shell
