// The stitching dialog's input page: the grid's layout, the button states, and the start of a
// stitching.
#include "CStitchInputDlg.h"

#include "AppStrings.h"
#include "CBusyDlg.h"
#include "CMessageDlg.h"
#include "CThumbnailGrid.h"
#include "CThumbnailPane.h"

#include "StitchPageLayout.h"

#include "mfc/CWindowDCs.h"
#include "seamkit/CImageStitching.h"
#include "win32/controls.h"

// Lets the user lay out a single row or column of pictures, fill it and start the stitching. The
// combo boxes set the grid's layout, and the load and clear handlers change its cells, refresh the
// pane and switch the buttons to match how full it is. OnStitch turns the full grid's paths into a
// pointer matrix, starts the component on it, shows the busy popup and then sets a timer on the
// outer dialog. Matrix and component live until the next stitching or the page's destruction,
// where FreeStitching drops them.
BEGIN_MESSAGE_MAP(CStitchInputDlg, CDialog)
ON_CBN_SELCHANGE(CStitchInputDlg::IDC_ROWS, &CStitchInputDlg::OnRowsChange)
ON_CBN_SELCHANGE(CStitchInputDlg::IDC_COLUMNS, &CStitchInputDlg::OnColumnsChange)
ON_BN_CLICKED(CStitchInputDlg::IDC_LOAD, &CStitchInputDlg::OnLoad)
ON_BN_CLICKED(CStitchInputDlg::IDC_CLEAR, &CStitchInputDlg::OnClear)
ON_BN_CLICKED(CStitchInputDlg::IDC_CLEAR_ALL, &CStitchInputDlg::OnClearAll)
ON_BN_CLICKED(CStitchInputDlg::IDC_STITCH, &CStitchInputDlg::OnStitch)
ON_BN_CLICKED(CStitchInputDlg::IDC_ZOOM_IN, &CStitchInputDlg::OnZoomIn)
ON_BN_CLICKED(CStitchInputDlg::IDC_ZOOM_OUT, &CStitchInputDlg::OnZoomOut)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CStitchInputDlg::Layout CStitchInputDlg::KeepOneLine(int nRows, int nColumns, bool bRowsChanged)
{
    // For counts of 1 or more the result is one line of at least two cells, and the box just
    // changed wins where possible. Rows changed to 3 beside 2 columns gives 3 x 1; rows changed to
    // 1 beside 1 column gives 2 x 1, as a single cell has nothing to join. 1 x 4 stays as it is.
    Layout layout{nRows, nColumns};
    if (nRows == 1 && nColumns == 1) {
        (bRowsChanged ? layout.rows : layout.columns) = 2;
    } else if (nRows > 1 && nColumns > 1) {
        (bRowsChanged ? layout.columns : layout.rows) = 1;
    }
    return layout;
}

CStitchInputDlg::CStitchInputDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CStitchInputDlg::~CStitchInputDlg() = default;

// Null when the pane could not be created and again after OnDestroy, so callers test the result
// before they touch m_pPane.
CThumbnailGrid* CStitchInputDlg::GetGrid() const
{
    return m_pPane ? m_pPane->GetGrid() : nullptr;
}

BOOL CStitchInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nRows = 1;
    m_nColumns = 2;
    for (int nId : {IDC_ROWS, IDC_COLUMNS}) {
        // Items run from 1 upwards without gaps, so a selection index is the count minus 1;
        // OnLayoutChange relies on this.
        for (int n = 1; n <= kMaxCount; ++n) {
            CString strItem;
            strItem.Format(L"%d", n);
            SendDlgItemMessage(nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strItem.GetString()));
        }
    }
    SendDlgItemMessage(IDC_ROWS, CB_SETCURSEL, m_nRows - 1);
    SendDlgItemMessage(IDC_COLUMNS, CB_SETCURSEL, m_nColumns - 1);
    if (CWnd* pBox = GetDlgItem(IDC_PANE_BOX)) {
        CRect client;
        pBox->GetClientRect(&client);
        m_pPane = std::make_unique<CThumbnailPane>();
        // A pane that fails to create is dropped at once; GetGrid then returns null and the page
        // works on without a grid.
        if (!m_pPane->Create(pBox, client, WS_CHILD | WS_VISIBLE | SS_NOTIFY))
            m_pPane.reset();
    }
    if (CThumbnailGrid* pGrid = GetGrid()) {
        pGrid->SetLayout(m_nRows, m_nColumns);
        m_pPane->Refresh();
    }
    EnableButtons(true, false, false, false);
    return TRUE;
}

void CStitchInputDlg::Enable(int nId, bool bOn)
{
    if (CWnd* pButton = GetDlgItem(nId))
        pButton->EnableWindow(bOn ? TRUE : FALSE);
}

void CStitchInputDlg::EnableButtons(bool bLoad, bool bClear, bool bClearAll, bool bStitch)
{
    Enable(IDC_LOAD, bLoad);
    Enable(IDC_CLEAR, bClear);
    Enable(IDC_CLEAR_ALL, bClearAll);
    Enable(IDC_STITCH, bStitch);
}

void CStitchInputDlg::OnRowsChange()
{
    OnLayoutChange(true);
}

void CStitchInputDlg::OnColumnsChange()
{
    OnLayoutChange(false);
}

void CStitchInputDlg::OnLayoutChange(bool bRowsChanged)
{
    const int nRows = static_cast<int>(SendDlgItemMessage(IDC_ROWS, CB_GETCURSEL)) + 1;
    const int nColumns = static_cast<int>(SendDlgItemMessage(IDC_COLUMNS, CB_GETCURSEL)) + 1;
    // CB_GETCURSEL gives -1 without a selection, which the + 1 turns into 0; the old layout then
    // stays.
    if (nRows < 1 || nColumns < 1)
        return;
    const Layout layout = KeepOneLine(nRows, nColumns, bRowsChanged);
    m_nRows = layout.rows;
    m_nColumns = layout.columns;
    // Writes the corrected counts back into both boxes. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // this does not call the handler again.
    SendDlgItemMessage(IDC_ROWS, CB_SETCURSEL, m_nRows - 1);
    SendDlgItemMessage(IDC_COLUMNS, CB_SETCURSEL, m_nColumns - 1);
    if (CThumbnailGrid* pGrid = GetGrid()) {
        pGrid->SetLayout(m_nRows, m_nColumns);
        m_pPane->Refresh();
    }
    EnableButtons(true, false, false, false);
}

void CStitchInputDlg::OnLoad()
{
    CThumbnailGrid* pGrid = GetGrid();
    if (!pGrid || pGrid->LoadFiles() <= 0)
        return;
    m_pPane->Refresh();
    Enable(IDC_CLEAR_ALL, true);
    Enable(IDC_CLEAR, true);
    // A full grid is the condition for stitching, and it leaves no cell to load into; OnClear
    // reverses both buttons.
    if (pGrid->IsFull()) {
        Enable(IDC_STITCH, true);
        Enable(IDC_LOAD, false);
    }
}

void CStitchInputDlg::OnClear()
{
    CThumbnailGrid* pGrid = GetGrid();
    if (!pGrid || !pGrid->ClearSelected())
        return;
    m_pPane->Refresh();
    Enable(IDC_STITCH, false);
    Enable(IDC_LOAD, true);
    // The clear buttons stay on while some cell still holds a picture.
    if (pGrid->IsEmpty()) {
        Enable(IDC_CLEAR_ALL, false);
        Enable(IDC_CLEAR, false);
    }
}

void CStitchInputDlg::OnClearAll()
{
    if (CThumbnailGrid* pGrid = GetGrid()) {
        pGrid->ClearAll();
        m_pPane->Refresh();
    }
    EnableButtons(true, false, false, false);
}

void CStitchInputDlg::FreeStitching()
{
    // The order runs against the dependencies: the component was given m_matrix, and m_matrix
    // points into the vectors of m_rows.
    m_pStitching.reset();
    m_matrix.clear();
    m_rows.clear();
}

// The component gets the grid's paths in grid order; the busy popup blocks the grid while it
// works, so the strings the matrix points into stay as they are.
void CStitchInputDlg::OnStitch()
{
    CThumbnailGrid* pGrid = GetGrid();
    if (!pGrid || !pGrid->IsFull())
        return;
    // The former component goes before its matrix is rebuilt, since it was started on the same two
    // members.
    FreeStitching();
    int nRows = 0;
    int nColumns = 0;
    const CThumbnailGrid::PathMatrix& paths = pGrid->GetPaths(&nRows, &nColumns);
    // The grid must agree with the layout chosen in the boxes, otherwise nothing is started.
    if (nRows != m_nRows || nColumns != m_nColumns)
        return;
    for (int row = 0; row < nRows; ++row) {
        std::vector<const wchar_t*> line;
        for (int column = 0; column < nColumns; ++column)
            line.push_back(paths[row][column].GetString());
        m_rows.push_back(std::move(line));
    }
    // Each matrix entry is the address of one row's pointer array, so m_rows must not change while
    // the component uses the matrix. A 1 x 3 layout gives one entry leading to three path
    // pointers.
    for (const std::vector<const wchar_t*>& line : m_rows)
        m_matrix.push_back(line.data());
    // The column count goes before the row count here, the reverse of GetPaths.
    m_pStitching = std::make_unique<CImageStitching>(m_matrix.data(), nColumns, nRows);
    if (!m_pStitching->startProgressing()) {
        // Pictures that do not load or differ in size: the grid keeps them for a correction.
        CMessageDlg message(appcore::LoadAppString(kIdsRefused), L"Scopyra", FALSE);
        message.DoModal();
        return;
    }
    CBusyDlg busy;
    busy.SetStitching(m_pStitching.get());
    busy.DoModal();
    // The page's parent is the tab control and its parent the dialog. The timer is set on that
    // dialog's window, so its ticks arrive there and not on this page.
    CWnd* pTabs = GetParent();
    if (CWnd* pDialog = pTabs ? pTabs->GetParent() : nullptr)
        pDialog->SetTimer(kStitchTimer, kStitchTimerMs, nullptr);
}

void CStitchInputDlg::OnZoomIn()
{
    if (CThumbnailGrid* pGrid = GetGrid()) {
        pGrid->ZoomIn();
        m_pPane->Refresh();
    }
}

void CStitchInputDlg::OnZoomOut()
{
    if (CThumbnailGrid* pGrid = GetGrid()) {
        pGrid->ZoomOut();
        m_pPane->Refresh();
    }
}

// The pane's box reaches the page's right and bottom edges and the pane fills it.
void CStitchInputDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    const CRect client = stitchpage::StretchBox(*this, IDC_PANE_BOX, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has made the pane.
    if (!m_pPane || !m_pPane->GetSafeHwnd())
        return;
    m_pPane->MoveWindow(&client);
    m_pPane->Refresh();
}

void CStitchInputDlg::OnPaint()
{
    CPaintDC dc(this);
    stitchpage::PaintBoxLine(*this, dc, IDC_PANE_BOX);
}

BOOL CStitchInputDlg::OnEraseBkgnd(CDC* pDC)
{
    stitchpage::EraseAroundBox(*this, *pDC, IDC_PANE_BOX);
    // TRUE tells Windows that the background is done, so it does not erase over the pane's box.
    return TRUE;
}

void CStitchInputDlg::OnDestroy()
{
    // Goes before the pane, because the matrix points at path strings held by the pane's grid.
    FreeStitching();
    m_pPane.reset();
    CDialog::OnDestroy();
}
