// CDockBar: the bar along one side of a frame that docked bars live in, and CMiniDockFrameWnd,
// the small floating frame that holds a floated bar in a dock bar of its own.
//
// A dock bar keeps its bars in rows (columns for the left and right sides), each bar with its
// place along the row. It is as thick as its rows' thickest visible bars together, zero when it
// shows none; in a row the bars lie in order at their places, each pushed past the one before
// when they would overlap.
//
// Ownership: the frame creates the dock bars (EnableDocking) and the floating frames
// (FloatControlBar) and destroys them with itself; docked bars stay owned by their creators.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControlBar.h"

#include <vector>

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    // dwStyle holds the CBRS_ALIGN_* side; nID one of AFX_IDW_DOCKBAR_*.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Puts pBar into the dock bar: with lpRect (screen) into the row under its top-left corner
    // at that place, or a new row placed by it; without, into a new last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // Takes the bar out (its row goes when it was the last); FALSE when it is not here.
    BOOL RemoveControlBar(CControlBar* pBar);
    BOOL HasBar(const CControlBar* pBar) const;
    // The bars, row by row.
    int GetDockedCount() const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Row and index of the bar; FALSE when it is not here.
    BOOL FindBar(const CControlBar* pBar, int* pRow, int* pIndex) const;

    BOOL IsHorz() const;
    BOOL IsDockBar() const override { return TRUE; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Positions the docked bars inside the dock bar for its current size.
    void LayoutBars();

    BOOL m_bFloating;

protected:
    CSize SizeInParent(const CRect& rectParent, BOOL bStretch, BOOL bCommit) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    struct Slot {
        CControlBar* pBar;
        int nPos; // place along the row, pixels from the dock bar's start
    };
    using Row = std::vector<Slot>;

    CSize BarSize(CControlBar* pBar) const;
    // Positions the bars for a dock bar nLength long.
    void LayoutBars(int nLength);
    int RowThickness(const Row& row) const;
    // The row index for a point across the rows (screen), -1 when below / after them all.
    int RowAt(int nAcross, int* pInsertBefore) const;

    std::vector<Row> m_rows;
};

// A floating bar's frame: a small captioned pop-up window owned by the frame, holding one
// floating dock bar that holds the bar. Closing it hides the bar.
class CMiniDockFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    ~CMiniDockFrameWnd() override;

    // On failure the object has deleted itself.
    BOOL Create(CFrameWnd* pParent, DWORD dwBarStyle);
    // Sizes the window around the dock bar's bar.
    void RecalcLayout();

    CDockBar m_wndDockBar;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
