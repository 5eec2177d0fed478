// The list of calibrations the choose and print dialogs show.
#include "dialogs/CCalibrationListDlg.h"

#include "AppStrings.h"

namespace {

// Fills a report list with the stored calibrations, as a base for dialogs that differ in template
// and bottom margin. OnInitDialog creates the list in code and FillList loads it from m_table. Row
// r stands for section r + 1, and derived classes rely on that when they turn SelectedRow into an
// entry.
constexpr int kListLeft = 13;
constexpr int kListTop = 10;
constexpr int kListRightMargin = 20;

struct Column {
    UINT nTitle; // string id; 0 for the blank first column
    int nWidth;
    LPCTSTR lpszKey; // the key the column shows; nullptr for the first column
};
constexpr Column kColumns[] = {
    {0, 5, nullptr},       {47029, 80, L"Name"}, {47030, 100, L"Reso"},
    {47031, 80, L"Value"}, {47032, 50, L"Unit"},
};

} // namespace

CCalibrationListDlg::CCalibrationListDlg(UINT nIDTemplate, int nBottomMargin, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nBottomMargin(nBottomMargin)
{}

BOOL CCalibrationListDlg::OnInitDialog()
{
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The last two arguments are edges, not sizes: a window 400 wide puts the right edge at 380.
    const CRect rectList(kListLeft, kListTop, rectWindow.Width() - kListRightMargin,
                         rectWindow.Height() - m_nBottomMargin);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                      LVS_SHOWSELALWAYS,
                  rectList, this, IDC_TABLE);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CDialog::OnInitDialog();
    FillList();
    return TRUE;
}

int CCalibrationListDlg::SelectedRow() const
{
    // Gives -1 both when nothing is selected and when the list window does not exist yet.
    return m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CCalibrationListDlg::FillList()
{
    m_list.DeleteAllItems();
    // DeleteColumn fails once no column is left, which ends the loop; refilling therefore does not
    // add the columns twice.
    while (m_list.DeleteColumn(0)) {
    }
    int nColumn = 0;
    for (const Column& column : kColumns) {
        const CString strTitle = column.nTitle ? appcore::LoadAppString(column.nTitle) : L" ";
        m_list.InsertColumn(nColumn++, strTitle, LVCFMT_LEFT, column.nWidth);
    }
    const int nCount = m_table.GetCount();
    for (int nRow = 0; nRow < nCount; ++nRow) {
        m_list.InsertItem(nRow, L"");
        // Starts at 1 because column 0 has no key to read. A missing key shows as the text "NULL".
        for (int nSub = 1; nSub < static_cast<int>(std::size(kColumns)); ++nSub)
            m_list.SetItemText(nRow, nSub, m_table.ReadText(nRow + 1, kColumns[nSub].lpszKey));
    }
}
