// The thumbnail grid: its cells, their files and the cells' messages.
#include "CThumbnailGrid.h"

#include "COneThumbnail.h"
#include "IniSettings.h"
#include "ProgramFolders.h"
#include "ThumbnailRules.h"

#include "win32/controls.h"

#include <utility>

using namespace thumbgrid;

// Shows pictures in a matrix of cell windows and keeps a second matrix with their paths. SetLayout
// rebuilds both, AddFile fills the first empty cell, and the cells report selections, drops and
// path changes through messages that carry a packed cell index in lParam. The two matrices must
// stay in step: AddFile asks the cells whether they are free, while HoldsPath, IsFull and IsEmpty
// read only the paths. A cell that changes place therefore needs a new index as well as a new
// position.
IMPLEMENT_DYNAMIC(CThumbnailGrid, CStatic)

BEGIN_MESSAGE_MAP(CThumbnailGrid, CStatic)
ON_WM_SIZE()
ON_MESSAGE(WM_THUMB_DRAGOVER, &CThumbnailGrid::OnThumbDragOver)
ON_MESSAGE(WM_THUMB_DROP, &CThumbnailGrid::OnThumbDrop)
ON_MESSAGE(WM_THUMB_SELECT, &CThumbnailGrid::OnThumbSelect)
ON_MESSAGE(WM_THUMB_CHECKDUPLICATE, &CThumbnailGrid::OnThumbCheckDuplicate)
ON_MESSAGE(WM_THUMB_SETPATH, &CThumbnailGrid::OnThumbSetPath)
END_MESSAGE_MAP()

const wchar_t* const CThumbnailGrid::kFileFilter =
    L"All File(*.*)|*.*|BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|TIFF File(*.tiff)|*.tiff|";

CThumbnailGrid::CThumbnailGrid() = default;

CThumbnailGrid::~CThumbnailGrid()
{
    // Runs in this destructor so that the cells go before the CStatic base is torn down.
    DestroyCells();
}

BOOL CThumbnailGrid::Create(CWnd* pParent, int x, int y, DWORD dwStyle)
{
    m_pParent = pParent;
    m_nX = x;
    m_nY = y;
    const CSize size = GetSize();
    return CStatic::Create(L"", dwStyle, CRect(x, y, x + size.cx, y + size.cy), pParent, kGridId);
}

CSize CThumbnailGrid::GetSize() const
{
    // Two columns at zoom 2 make the grid four times kCellWidth wide.
    return CSize(m_nColumns * kCellWidth * m_nZoom, m_nRows * kCellHeight * m_nZoom);
}

// Returns the live matrix, not a copy: a new layout empties and refills it. Either count pointer
// may be null.
const CThumbnailGrid::PathMatrix& CThumbnailGrid::GetPaths(int* pRows, int* pColumns) const
{
    if (pRows)
        *pRows = m_nRows;
    if (pColumns)
        *pColumns = m_nColumns;
    return m_paths;
}

void CThumbnailGrid::DestroyCells()
{
    m_cells.clear();
    m_paths.clear();
    m_nRows = 0;
    m_nColumns = 0;
    // InGrid rejects -1, so ClearSelected does nothing until a cell is selected again.
    m_nSelectedRow = -1;
    m_nSelectedColumn = -1;
}

// Drops the pictures already loaded, even when the counts stay the same. Negative counts become 0.
void CThumbnailGrid::SetLayout(int nRows, int nColumns)
{
    DestroyCells();
    m_nRows = std::max(0, nRows);
    m_nColumns = std::max(0, nColumns);
    if (GetSafeHwnd()) {
        // The counts must already be set here, because GetSize computes from them.
        const CSize size = GetSize();
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_paths.assign(static_cast<size_t>(m_nRows),
                   std::vector<CString>(static_cast<size_t>(m_nColumns)));
    m_cells.resize(static_cast<size_t>(m_nRows));
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            auto pCell = std::make_unique<COneThumbnail>();
            pCell->SetZoom(m_nZoom);
            // Cells need the grid window as their parent. If SetLayout runs before Create, they
            // stay without windows, and Create does not add them later.
            if (GetSafeHwnd())
                pCell->Create(this, kCellWidth, kCellHeight, kCellMargin,
                              WS_CHILD | WS_VISIBLE | SS_NOTIFY);
            pCell->SetIndex(CellIndex(i, j));
            m_cells[static_cast<size_t>(i)].push_back(std::move(pCell));
            // Comes after the cell is stored, as PlaceCell looks it up in the matrix.
            PlaceCell(i, j);
        }
    }
}

// Works out the position from the cell's own size, so the cells must share one size: at 100 by 80,
// row 1, column 2 lands at (200, 80).
void CThumbnailGrid::PlaceCell(int nRow, int nColumn)
{
    COneThumbnail* pCell = GetCell(nRow, nColumn);
    if (!pCell || !pCell->GetSafeHwnd())
        return;
    const CSize size = pCell->GetSize();
    pCell->SetWindowPos(nullptr, nColumn * size.cx, nRow * size.cy, size.cx, size.cy,
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CThumbnailGrid::InGrid(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < m_nRows && nColumn >= 0 && nColumn < m_nColumns;
}

// Returns null outside the grid. The grid keeps ownership, and the pointer is dead after the next
// SetLayout.
COneThumbnail* CThumbnailGrid::GetCell(int nRow, int nColumn) const
{
    if (!InGrid(nRow, nColumn))
        return nullptr;
    return m_cells[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)].get();
}

bool CThumbnailGrid::HoldsPath(const CString& strPath) const
{
    // Case is ignored, as Windows file names do not depend on it. Free places are skipped, so an
    // empty path is never held.
    for (const auto& row : m_paths)
        for (const CString& strHeld : row)
            if (!strHeld.IsEmpty() && strHeld.CompareNoCase(strPath) == 0)
                return true;
    return false;
}

int CThumbnailGrid::LoadFiles()
{
    // A grid with one cell or none returns before the file chooser opens.
    if (m_nRows * m_nColumns <= 1)
        return 0;
    CIniSettings settings;
    int nPlaced = 0;
    // The result counts only files that were placed; duplicates and files beyond the last free
    // cell are passed over.
    for (const CString& strPath : ChoosePictureFiles(this, appcore::PictureFolder(settings), true))
        nPlaced += AddFile(strPath) ? 1 : 0;
    return nPlaced;
}

bool CThumbnailGrid::AddFile(const CString& strPath)
{
    if (strPath.IsEmpty() || HoldsPath(strPath))
        return false;
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            COneThumbnail* pCell = GetCell(i, j);
            if (!pCell->GetPath().IsEmpty())
                continue;
            const bool bLoaded = pCell->LoadImage(strPath);
            // The path is recorded only after a successful load, so a failed file does not make
            // the grid look full.
            if (bLoaded)
                m_paths[static_cast<size_t>(i)][static_cast<size_t>(j)] = strPath;
            return bLoaded;
        }
    }
    return false;
}

BOOL CThumbnailGrid::ClearAll()
{
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nColumns; ++j)
            ClearCell(i, j);
    return TRUE;
}

bool CThumbnailGrid::ClearCell(int nRow, int nColumn)
{
    COneThumbnail* pCell = GetCell(nRow, nColumn);
    if (!pCell)
        return false;
    pCell->Clear();
    m_paths[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)].Empty();
    return true;
}

bool CThumbnailGrid::ClearSelected()
{
    // Without a selection the row is -1 and this returns false. Clearing a selected cell that is
    // already empty still returns true.
    return ClearCell(m_nSelectedRow, m_nSelectedColumn);
}

bool CThumbnailGrid::IsFull() const
{
    // A grid without cells counts as full and also as empty, since neither loop finds anything
    // against it.
    for (const auto& row : m_paths)
        for (const CString& strPath : row)
            if (strPath.IsEmpty())
                return false;
    return true;
}

bool CThumbnailGrid::IsEmpty() const
{
    for (const auto& row : m_paths)
        for (const CString& strPath : row)
            if (!strPath.IsEmpty())
                return false;
    return true;
}

bool CThumbnailGrid::ZoomIn()
{
    return m_nZoom < kMaxZoom && SetZoom(m_nZoom + 1);
}

bool CThumbnailGrid::ZoomOut()
{
    return m_nZoom > kMinZoom && SetZoom(m_nZoom - 1);
}

bool CThumbnailGrid::SetZoom(int nZoom)
{
    if (nZoom < kMinZoom || nZoom > kMaxZoom)
        return false;
    // Set before GetSize, which multiplies by it.
    m_nZoom = nZoom;
    if (GetSafeHwnd()) {
        const CSize size = GetSize();
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            // The cell takes its zoom before it is placed, because PlaceCell reads the cell's
            // size.
            if (!GetCell(i, j)->SetZoom(nZoom))
                return false;
            PlaceCell(i, j);
        }
    }
    return true;
}

void CThumbnailGrid::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    const CSize size = GetSize();
    // Whatever size the window is given, it goes back to the layout's. Asking again for the same
    // size changes nothing, so the nested message does not repeat forever.
    if (cx != size.cx || cy != size.cy)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The point must be in screen coordinates, to match GetWindowRect. On a miss the outputs are left
// untouched.
bool CThumbnailGrid::CellAt(CPoint point, int* pRow, int* pColumn) const
{
    for (int i = 0; i < m_nRows; ++i) {
        for (int j = 0; j < m_nColumns; ++j) {
            COneThumbnail* pCell = GetCell(i, j);
            if (!pCell->GetSafeHwnd())
                continue;
            CRect rect;
            pCell->GetWindowRect(&rect);
            if (rect.PtInRect(point)) {
                *pRow = i;
                *pColumn = j;
                return true;
            }
        }
    }
    return false;
}

LRESULT CThumbnailGrid::OnThumbDragOver(WPARAM wParam, LPARAM /*lParam*/)
{
    // Clearing the highlights first takes the frame off the cell the drag has just left.
    for (auto& row : m_cells)
        for (auto& pCell : row)
            pCell->SetDropHighlight(COneThumbnail::kNoHighlight);
    int nRow = 0;
    int nColumn = 0;
    if (CellAt(UnpackPoint(wParam), &nRow, &nColumn))
        GetCell(nRow, nColumn)->SetDropHighlight(COneThumbnail::kFrameHighlight);
    return 0;
}

LRESULT CThumbnailGrid::OnThumbDrop(WPARAM wParam, LPARAM lParam)
{
    // Done before the checks, so a drop outside the grid also removes the frame.
    for (auto& row : m_cells)
        for (auto& pCell : row)
            pCell->SetDropHighlight(COneThumbnail::kNoHighlight);
    const int nFromRow = IndexRow(lParam);
    const int nFromColumn = IndexColumn(lParam);
    int nRow = 0;
    int nColumn = 0;
    if (!InGrid(nFromRow, nFromColumn) || !CellAt(UnpackPoint(wParam), &nRow, &nColumn))
        return 0;
    if (nRow != nFromRow || nColumn != nFromColumn)
        SwapCells(nFromRow, nFromColumn, nRow, nColumn);
    // The selection follows the dragged picture. Dropping a picture on its own cell just selects
    // it.
    m_nSelectedRow = nRow;
    m_nSelectedColumn = nColumn;
    return 0;
}

// The two cells trade indices, window positions and places in the matrix, and their paths.
void CThumbnailGrid::SwapCells(int nRowA, int nColumnA, int nRowB, int nColumnB)
{
    auto& pA = m_cells[static_cast<size_t>(nRowA)][static_cast<size_t>(nColumnA)];
    auto& pB = m_cells[static_cast<size_t>(nRowB)][static_cast<size_t>(nColumnB)];
    // This swaps the owners inside the matrix, so pA now names the cell that came from B, and the
    // calls below give it A's index and position.
    std::swap(pA, pB);
    pA->SetIndex(CellIndex(nRowA, nColumnA));
    pB->SetIndex(CellIndex(nRowB, nColumnB));
    PlaceCell(nRowA, nColumnA);
    PlaceCell(nRowB, nColumnB);
    std::swap(m_paths[static_cast<size_t>(nRowA)][static_cast<size_t>(nColumnA)],
              m_paths[static_cast<size_t>(nRowB)][static_cast<size_t>(nColumnB)]);
}

LRESULT CThumbnailGrid::OnThumbSelect(WPARAM /*wParam*/, LPARAM lParam)
{
    const int nRow = IndexRow(lParam);
    const int nColumn = IndexColumn(lParam);
    if (InGrid(nRow, nColumn)) {
        m_nSelectedRow = nRow;
        m_nSelectedColumn = nColumn;
    }
    return 0;
}

// The answer goes back through the cell's accept flag; the return value is 0 either way.
LRESULT CThumbnailGrid::OnThumbCheckDuplicate(WPARAM wParam, LPARAM lParam)
{
    const auto* pszPath = reinterpret_cast<const wchar_t*>(wParam);
    COneThumbnail* pCell = GetCell(IndexRow(lParam), IndexColumn(lParam));
    if (pszPath && pCell && HoldsPath(pszPath))
        pCell->SetAccept(0);
    return 0;
}

// Keeps the path matrix in step when a cell changes its picture by itself. An empty string marks
// the place as free.
LRESULT CThumbnailGrid::OnThumbSetPath(WPARAM wParam, LPARAM lParam)
{
    const auto* pszPath = reinterpret_cast<const wchar_t*>(wParam);
    const int nRow = IndexRow(lParam);
    const int nColumn = IndexColumn(lParam);
    if (pszPath && InGrid(nRow, nColumn))
        m_paths[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)] = pszPath;
    return 0;
}
