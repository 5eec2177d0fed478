// CSplitterWnd: a window divided into rows and columns of panes (static splitting: the panes
// are made once with CreateView), separated by bars that can be dragged to resize them.
//
// Geometry, in pixels: each row and column has an ideal and a minimum size (SetRowInfo,
// SetColumnInfo; CreateView takes the ideal size from the pane's initial size). Rows are laid
// from the top: each takes its ideal size, or nothing when that is below its minimum or when no
// room is left; the last row takes what remains. Columns likewise from the left. Between two
// rows (columns) lies a gap of m_cySplitterGap (m_cxSplitterGap) pixels, where the bar is drawn
// m_cySplitter (m_cxSplitter) wide; each pane is inset by m_cxBorder / m_cyBorder for its
// border. The panes of a row or column of size zero have no area.
//
// Panes have the ids AFX_IDW_PANE_FIRST + row * 16 + column. The active pane is the frame's
// active view when that is one of the panes (SetActivePane makes a pane view the frame's active
// view, so commands go to it).
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CWnd.h"
#include "mfc/FrameDefs.h"

#include <vector>

struct CCreateContext;
class CFrameWnd;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // A static splitter of nRows x nCols panes (1 to 16 each) as a child of pParentWnd.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                              DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // Creates pane (row, col) as a view of pViewClass showing pContext's document; sizeInit
    // becomes the row's and column's ideal size. FALSE when the view cannot be made.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Current and minimum size.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    CWnd* GetPane(int row, int col) const;
    // TRUE when pWnd is a pane; its row and column go to *pRow, *pCol.
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    int IdFromRowCol(int row, int col) const;

    // Places the panes for the current client size; the caller repaints. A call made while the
    // panes are being placed (by a pane's WM_SIZE handler) returns at once: a layout never
    // re-enters itself, so panes that change the row and column sizes from their size
    // handlers cannot lay the splitter out without end.
    virtual void RecalcLayout();
    virtual CWnd* GetActivePane(int* pRow = NULL, int* pCol = NULL);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = NULL);

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Draws one bar (splitBar), one bar crossing (splitIntersection) or the border around a
    // pane (splitBorder); pDC NULL only asks for the area to be repainted.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

protected:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

    // Lays sizes along one direction of the given extent.
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int nSize, int nGap);
    // The cell of (row, col) in client coordinates, borders included.
    CRect CellRect(int row, int col) const;
    // The gap under a client point: its column (the one before it) or row; -1 for none.
    int HitTestColumnGap(CPoint point) const;
    int HitTestRowGap(CPoint point) const;
    CFrameWnd* GetParentFrame() const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 1;
    int m_cyBorderShare = 1;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;
    BOOL m_bInRecalcLayout = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    enum class Track { None, Column, Row };
    Track m_track = Track::None;
    int m_nTrackIndex = -1;
    int m_nTrackOffset = 0; // from the gap's start to the mouse
};
