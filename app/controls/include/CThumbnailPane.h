// CThumbnailPane: a scrolling frame for a CThumbnailGrid of the analysis features. The grid
// sits on an inner static that is placed to centre it when it is smaller than the pane;
// larger, the pane shows the scroll bars it needs (16 pixels thick) and scrolls the grid
// inside the inner static. The free area around the grid is white. The pane is an owner-drawn
// static, so that what it paints itself is what shows.
//
// The pane creates and owns its grid. Dialogs fill, zoom and read the grid through GetGrid
// and call Refresh after every change of its contents, zoom or size.
// Thread context: bound to the user-interface thread.
#pragma once

#include "ScrollLayout.h"

#include "mfc/CControls.h"

#include <memory>

class CThumbnailGrid;

class CThumbnailPane : public CStatic {
    DECLARE_DYNAMIC(CThumbnailPane)
public:
    static constexpr int kBarSize = 16;
    static constexpr UINT kPaneId = 0xFFFF;
    static constexpr COLORREF kBackground = 0xFFFFFF;

    CThumbnailPane();
    ~CThumbnailPane() override;

    // The pane (id 0xFFFF), its hidden bars, the inner static and the grid window; nonzero
    // when both the pane and the grid were created.
    BOOL Create(CWnd* pParent, const RECT& rect, DWORD dwStyle);
    CThumbnailGrid* GetGrid() const { return m_pGrid.get(); }
    void Refresh();

    const appcontrols::ScrollLayout& GetLayout() const { return m_layout; }
    CWnd* GetInnerStatic() { return &m_innerStatic; }
    CScrollBar& GetHorizontalBar() { return m_horizontalBar; }
    CScrollBar& GetVerticalBar() { return m_verticalBar; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void PlaceGrid();

    std::unique_ptr<CThumbnailGrid> m_pGrid;
    CStatic m_innerStatic;
    CScrollBar m_horizontalBar;
    CScrollBar m_verticalBar;
    appcontrols::ScrollLayout m_layout;
    CSize m_sizeGrid{0, 0};
};
