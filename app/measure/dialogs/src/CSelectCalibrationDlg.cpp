// The choose-calibration dialog.
#include "dialogs/CSelectCalibrationDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "LengthUnit.h"

namespace {

// Lets the user choose a stored calibration or delete entries. The result members start as the
// built-in default and are replaced in OnOK if a row is selected. Deletions are written at once,
// so cancelling does not bring entries back.
constexpr int kBottomMargin = 75;
constexpr LPCTSTR kCaption = L"Scopyra";

} // namespace

BEGIN_MESSAGE_MAP(CSelectCalibrationDlg, CCalibrationListDlg)
ON_BN_CLICKED(CSelectCalibrationDlg::IDC_DELETE, &CSelectCalibrationDlg::OnDelete)
ON_BN_CLICKED(CSelectCalibrationDlg::IDC_DELETE_ALL, &CSelectCalibrationDlg::OnDeleteAll)
END_MESSAGE_MAP()

CSelectCalibrationDlg::CSelectCalibrationDlg(CWnd* pParent)
    : CCalibrationListDlg(IDD, kBottomMargin, pParent)
{}

CSelectCalibrationDlg::~CSelectCalibrationDlg() = default;

BOOL CSelectCalibrationDlg::OnInitDialog()
{
    CCalibrationListDlg::OnInitDialog();
    m_fValue = measure::kDefaultCalibrationValue;
    m_strUnit = appcore::LoadAppString(47002);
    if (m_strUnit.IsEmpty())
        m_strUnit = LengthUnit::GetText(0);
    m_strName = L"Default";
    return TRUE;
}

void CSelectCalibrationDlg::OnOK()
{
    // Without a selection the dialog still ends with IDOK, and the caller gets "Default" with
    // value 1.0.
    const int nRow = SelectedRow();
    if (nRow >= 0) {
        const CalibrationEntry entry = m_table.ReadChosenEntry(nRow + 1);
        m_fValue = entry.fValue;
        m_strUnit = entry.strUnit;
        m_strName = entry.strName;
    }
    EndDialog(IDOK);
}

void CSelectCalibrationDlg::OnDelete()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    // List and table shift alike, so row r keeps matching section r + 1: with three entries,
    // deleting row 1 turns section 3 into section 2 and row 2 into row 1.
    m_list.DeleteItem(nRow);
    m_table.DeleteEntry(nRow + 1);
}

void CSelectCalibrationDlg::OnDeleteAll()
{
    // With no entries there is nothing to confirm, so the question is skipped.
    if (m_table.GetCount() == 0)
        return;
    CMessageDlg ask(appcore::LoadAppString(kIdsDeleteAll), kCaption, TRUE, this);
    if (ask.DoModal() != IDOK)
        return;
    m_table.DeleteAll();
    m_list.DeleteAllItems();
}
