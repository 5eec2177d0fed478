// CWordTemplateExportDlg: the pictures-into-a-Word-template dialog.
#include "CWordTemplateExportDlg.h"

#include "CThumbnailGrid.h"
#include "CThumbnailPane.h"
#include "IniSettings.h"
#include "ProgramFolders.h"

#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWindowDCs.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/syscolor.h"
#include "win32/time.h"

#include <algorithm>

// Gathers one row of pictures and exports them to a Word document at a chosen size. The combo sets
// the number of columns in a thumbnail grid, which sits in a pane inside the preview control. Each
// button handler changes the grid first and then sets the buttons to match what it holds, with
// Export turned on once the grid is full. OnExport checks the sizes, copies the paths into the
// exporter and passes it a file name built from the local time.
BEGIN_MESSAGE_MAP(CWordTemplateExportDlg, CDialog)
ON_CBN_SELCHANGE(CWordTemplateExportDlg::IDC_COUNT, &CWordTemplateExportDlg::OnCountChange)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_LOAD, &CWordTemplateExportDlg::OnLoad)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_CLEAR, &CWordTemplateExportDlg::OnClear)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_CLEAR_ALL, &CWordTemplateExportDlg::OnClearAll)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_ZOOM_IN, &CWordTemplateExportDlg::OnZoomIn)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_ZOOM_OUT, &CWordTemplateExportDlg::OnZoomOut)
ON_BN_CLICKED(CWordTemplateExportDlg::IDC_EXPORT, &CWordTemplateExportDlg::OnExport)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWordTemplateExportDlg::CWordTemplateExportDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_nWidth(0), m_nHeight(0), m_nRows(1), m_nColumns(2)
{}

// Defined here, where CThumbnailPane is a complete type, as the owning pointer needs in order to
// delete it.
CWordTemplateExportDlg::~CWordTemplateExportDlg() = default;

void CWordTemplateExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HEIGHT_SPIN, m_spinHeight);
    DDX_Control(pDX, IDC_WIDTH_SPIN, m_spinWidth);
    DDX_Control(pDX, IDC_COUNT, m_comboCount);
    DDX_Control(pDX, IDC_PREVIEW, m_preview);
    DDX_Control(pDX, IDC_LOAD, m_buttonLoad);
    DDX_Control(pDX, IDC_EXPORT, m_buttonExport);
    DDX_Control(pDX, IDC_CLEAR, m_buttonClear);
    DDX_Control(pDX, IDC_CLEAR_ALL, m_buttonClearAll);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    // Each check directly follows its own DDX_Text, because a failed check returns the focus to
    // the control exchanged last.
    DDV_MinMaxInt(pDX, m_nWidth, kMinSize, kMaxSize);
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxInt(pDX, m_nHeight, kMinSize, kMaxSize);
}

BOOL CWordTemplateExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The counts "1" to "20": entry k means k + 1 pictures.
    m_comboCount.ResetContent();
    for (int i = 1; i <= kMaxCount; ++i) {
        CString strCount;
        strCount.Format(L"%d", i);
        m_comboCount.AddString(strCount);
    }
    // With two columns at the start, entry 1 is selected, which reads "2".
    m_comboCount.SetCurSel(m_nColumns - 1);
    m_pPane = std::make_unique<CThumbnailPane>();
    // The spin buttons share the limits that the data exchange enforces.
    m_spinHeight.SetRange(kMinSize, kMaxSize);
    m_spinWidth.SetRange(kMinSize, kMaxSize);
    // Set after the base call, which has already shown the constructor's zeros; UpdateData(FALSE)
    // below puts 8 and 7 into the edits.
    m_nWidth = 8;
    m_nHeight = 7;
    CRect client;
    m_preview.GetClientRect(&client);
    if (m_pPane->Create(&m_preview, client, WS_CHILD | WS_VISIBLE | SS_NOTIFY)) {
        // The layout follows Create because cells get their windows only when the grid has one.
        m_pPane->GetGrid()->SetLayout(m_nRows, m_nColumns);
        m_pPane->Refresh();
    }
    EnableButtons(TRUE, FALSE, FALSE, FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CWordTemplateExportDlg::EnableButtons(BOOL bLoad, BOOL bClear, BOOL bClearAll, BOOL bExport)
{
    m_buttonLoad.EnableWindow(bLoad);
    m_buttonClear.EnableWindow(bClear);
    m_buttonClearAll.EnableWindow(bClearAll);
    m_buttonExport.EnableWindow(bExport);
}

void CWordTemplateExportDlg::OnCountChange()
{
    const int nSelection = m_comboCount.GetCurSel();
    if (nSelection < 0 || !m_pPane || !m_pPane->GetGrid())
        return;
    m_nColumns = nSelection + 1;
    m_pPane->GetGrid()->SetLayout(m_nRows, m_nColumns);
    m_pPane->Refresh();
    // The new layout has dropped the loaded pictures, so the buttons return to the state for an
    // empty grid.
    EnableButtons(TRUE, FALSE, FALSE, FALSE);
}

void CWordTemplateExportDlg::OnLoad()
{
    CThumbnailGrid* pGrid = m_pPane ? m_pPane->GetGrid() : nullptr;
    // When no file was placed, the buttons stay as they are.
    if (!pGrid || pGrid->LoadFiles() <= 0)
        return;
    m_buttonClearAll.EnableWindow(TRUE);
    m_buttonClear.EnableWindow(TRUE);
    if (pGrid->IsFull()) {
        m_buttonExport.EnableWindow(TRUE);
        m_buttonLoad.EnableWindow(FALSE);
    }
}

void CWordTemplateExportDlg::OnClear()
{
    CThumbnailGrid* pGrid = m_pPane ? m_pPane->GetGrid() : nullptr;
    // Fails when no cell is selected.
    if (!pGrid || !pGrid->ClearSelected())
        return;
    // A cleared cell leaves a gap, and only a full grid can be exported.
    m_buttonExport.EnableWindow(FALSE);
    m_buttonLoad.EnableWindow(TRUE);
    if (pGrid->IsEmpty()) {
        m_buttonClearAll.EnableWindow(FALSE);
        m_buttonClear.EnableWindow(FALSE);
    }
}

void CWordTemplateExportDlg::OnClearAll()
{
    CThumbnailGrid* pGrid = m_pPane ? m_pPane->GetGrid() : nullptr;
    if (pGrid && pGrid->ClearAll())
        EnableButtons(TRUE, FALSE, FALSE, FALSE);
}

void CWordTemplateExportDlg::OnZoomIn()
{
    // ZoomIn returns false at the largest zoom, so there is nothing to refresh.
    if (m_pPane && m_pPane->GetGrid() && m_pPane->GetGrid()->ZoomIn())
        m_pPane->Refresh();
}

void CWordTemplateExportDlg::OnZoomOut()
{
    if (m_pPane && m_pPane->GetGrid() && m_pPane->GetGrid()->ZoomOut())
        m_pPane->Refresh();
}

// Exports the first row of a full grid. Sizes outside 1..20 cm are reported by the data
// exchange and stop the export, so no document is made at a size the user did not accept.
void CWordTemplateExportDlg::OnExport()
{
    CThumbnailGrid* pGrid = m_pPane ? m_pPane->GetGrid() : nullptr;
    // Fullness is tested here as well as through the button state. UpdateData comes last, since it
    // may show the user a message.
    if (!pGrid || !pGrid->IsFull() || !UpdateData(TRUE))
        return;
    int nRows = 0;
    int nColumns = 0;
    const CThumbnailGrid::PathMatrix& paths = pGrid->GetPaths(&nRows, &nColumns);
    // The grid must still have the dialog's layout, and the empty test protects the front() call
    // below.
    if (nRows != m_nRows || nColumns != m_nColumns || paths.empty())
        return;
    m_exporter.m_nPictureWidth = m_nWidth;
    m_exporter.m_nPictureHeight = m_nHeight;
    // Frees the array from the previous export; delete[] accepts null. The array must therefore
    // always come from new[].
    delete[] m_exporter.m_pPicturePaths;
    m_exporter.m_pPicturePaths = new CString[static_cast<size_t>(nColumns)];
    for (int j = 0; j < nColumns; ++j)
        m_exporter.m_pPicturePaths[j] = paths.front()[static_cast<size_t>(j)];
    // Must match the length of the array just filled.
    m_exporter.m_nPictureCount = nColumns;
    m_exporter.ExportPicturesToWordTemplate(TargetPath());
    UpdateData(FALSE);
}

// Builds a name with the time down to the millisecond, so exports made at different moments get
// different names. Milliseconds are padded to four digits: 45 becomes 0045.
CString CWordTemplateExportDlg::TargetPath()
{
    CIniSettings settings;
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString strName;
    strName.Format(L"Word_%4d%02d%02d%02d%02d%02d%04d.doc", now.wYear, now.wMonth, now.wDay,
                   now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    // The name is joined on directly, so the folder must end with a separator.
    return appcore::ExportFolder(settings) + strName;
}

// Gives the preview's rectangle in the dialog's client coordinates, the ones MoveWindow and the
// painting code use.
CRect CWordTemplateExportDlg::PreviewRect()
{
    CRect rect;
    m_preview.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void CWordTemplateExportDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive while the dialog is being created, before the data exchange has
    // attached the control.
    if (!m_preview.GetSafeHwnd())
        return;
    CRect preview = PreviewRect();
    // The preview keeps its top left corner and stretches to the dialog's edges. With its left at
    // 200 and a client width of 150, right stays 200 and the width is 0 instead of negative.
    preview.right = std::max(preview.left, cx);
    preview.bottom = std::max(preview.top, cy);
    m_preview.MoveWindow(&preview);
    if (m_pPane && m_pPane->GetSafeHwnd()) {
        // The pane is a child of the preview, so its origin is 0, 0.
        m_pPane->MoveWindow(0, 0, preview.Width(), preview.Height());
        m_pPane->Refresh();
    }
}

BOOL CWordTemplateExportDlg::OnEraseBkgnd(CDC* pDC)
{
    // Leaves the preview area out of the background erase, which would otherwise flicker behind
    // it.
    if (m_preview.GetSafeHwnd())
        pDC->ExcludeClipRect(PreviewRect());
    return CDialog::OnEraseBkgnd(pDC);
}

void CWordTemplateExportDlg::OnPaint()
{
    // Created before the early return, because it validates the update region; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_preview.GetSafeHwnd())
        return;
    const CRect preview = PreviewRect();
    // A line one pixel high just above the preview, outside the area the preview covers.
    dc.FillSolidRect(preview.left, preview.top - 1, preview.Width(), 1,
                     ::GetSysColor(COLOR_BTNSHADOW));
}

void CWordTemplateExportDlg::OnDestroy()
{
    // WM_DESTROY reaches the dialog before its child windows are destroyed, so the pane is
    // released while its parent window still exists.
    m_pPane.reset();
    CDialog::OnDestroy();
}
