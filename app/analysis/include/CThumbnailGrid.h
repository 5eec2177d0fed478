// CThumbnailGrid: a matrix of picture thumbnails (rows x columns of cells, each
// kCellWidth x kCellHeight pixels at zoom 1, scaled by the zoom 1..4) that keeps the file path of
// every cell. The user fills it with files, replaces a filled cell by double-clicking it, swaps
// two cells by dragging one onto the other and zooms the cells. The thumbnail pane of the
// shared controls hosts one and lays it out and scrolls it by GetSize.
//
// A cell is addressed by its index: row in the low 16 bits, column in the high 16 bits. The
// cells talk to the grid through the five messages below, posted or sent to the grid's window;
// a point travels packed with x in the high and y in the low word, in screen coordinates.
// Ownership: the grid owns its cells and its path matrix. Thread context: bound to the
// user-interface thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CString.h"

#include <memory>
#include <vector>

class COneThumbnail;

// wParam the cursor point, lParam the dragged cell's index.
#define WM_THUMB_DRAGOVER (WM_USER + 2000)
#define WM_THUMB_DROP (WM_USER + 2001)
// wParam 0, lParam the cell's index.
#define WM_THUMB_SELECT (WM_USER + 2002)
// wParam the path (const wchar_t*), lParam the cell's index; both are sent.
#define WM_THUMB_CHECKDUPLICATE (WM_USER + 2003)
#define WM_THUMB_SETPATH (WM_USER + 2004)

namespace thumbgrid {

inline LPARAM CellIndex(int nRow, int nColumn)
{
    return static_cast<LPARAM>(static_cast<DWORD>(nRow & 0xFFFF) |
                               (static_cast<DWORD>(nColumn & 0xFFFF) << 16));
}
inline int IndexRow(LPARAM lIndex)
{
    return static_cast<int>(static_cast<DWORD>(lIndex) & 0xFFFF);
}
inline int IndexColumn(LPARAM lIndex)
{
    return static_cast<int>((static_cast<DWORD>(lIndex) >> 16) & 0xFFFF);
}
// A screen point packed with x in the high and y in the low word. Screen coordinates left of or
// above the primary screen are negative, so both halves are unpacked as signed.
inline WPARAM PackPoint(POINT point)
{
    return static_cast<WPARAM>(static_cast<DWORD>(point.y & 0xFFFF) |
                               (static_cast<DWORD>(point.x & 0xFFFF) << 16));
}
inline CPoint UnpackPoint(WPARAM wPoint)
{
    const DWORD packed = static_cast<DWORD>(wPoint);
    return CPoint(static_cast<short>(packed >> 16), static_cast<short>(packed & 0xFFFF));
}

} // namespace thumbgrid

class CThumbnailGrid : public CStatic {
    DECLARE_DYNAMIC(CThumbnailGrid)
public:
    using PathMatrix = std::vector<std::vector<CString>>;

    static constexpr int kCellWidth = 100;
    static constexpr int kCellHeight = 120;
    static constexpr int kCellMargin = 10;
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 4;
    static constexpr UINT kGridId = 0xFFFF;
    // The file dialogs' filter, as the file-open dialog takes it ('|' for the nulls).
    static const wchar_t* const kFileFilter;

    // No cells, no selection, zoom 1, no window.
    CThumbnailGrid();
    ~CThumbnailGrid() override;

    // The grid as a static child of pParent at (x, y) with its present size, id 0xFFFF;
    // nonzero on success.
    BOOL Create(CWnd* pParent, int x, int y, DWORD dwStyle);
    // Drops every cell and path and builds rows x columns empty cells at the current zoom.
    void SetLayout(int nRows, int nColumns);
    // Deletes every cell and path; rows and columns become 0.
    void DestroyCells();
    // Columns x cell width x zoom by rows x cell height x zoom, in pixels.
    CSize GetSize() const;
    // The path matrix itself ([row][column], empty for an empty cell) and its dimensions.
    const PathMatrix& GetPaths(int* pRows = nullptr, int* pColumns = nullptr) const;
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetZoom() const { return m_nZoom; }

    // A multiple-selection file dialog starting in the picture folder; every chosen file goes
    // into a free cell. Returns how many were placed; 0 at once for a grid of one cell.
    int LoadFiles();
    // The file into the first free cell, rows first; false for a path already in the grid
    // (letter case ignored), a full grid or a file that does not load as a picture.
    bool AddFile(const CString& strPath);
    BOOL ClearAll();
    // False outside the grid.
    bool ClearCell(int nRow, int nColumn);
    // ClearCell on the selected cell; false before any cell was selected.
    bool ClearSelected();
    bool IsFull() const;
    bool IsEmpty() const;
    bool ZoomIn();
    bool ZoomOut();
    // False unless 1..4; resizes the grid and its cells.
    bool SetZoom(int nZoom);

    // The selected cell; (-1, -1) before any selection.
    int GetSelectedRow() const { return m_nSelectedRow; }
    int GetSelectedColumn() const { return m_nSelectedColumn; }
    // The cell at [row][column]; nullptr outside the grid.
    COneThumbnail* GetCell(int nRow, int nColumn) const;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnThumbDragOver(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbDrop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbCheckDuplicate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbSetPath(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool HoldsPath(const CString& strPath) const;
    bool InGrid(int nRow, int nColumn) const;
    // The first cell, rows first, whose window holds the screen point; false when none does.
    bool CellAt(CPoint point, int* pRow, int* pColumn) const;
    void SwapCells(int nRowA, int nColumnA, int nRowB, int nColumnB);
    void PlaceCell(int nRow, int nColumn);

    CWnd* m_pParent = nullptr;
    std::vector<std::vector<std::unique_ptr<COneThumbnail>>> m_cells;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nZoom = 1;
    PathMatrix m_paths;
    int m_nSelectedRow = -1;
    int m_nSelectedColumn = -1;
};
