// The print-at-calibrated-scale dialog.
#include "dialogs/CScalePrintDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"

#include "mfc/CDataExchange.h"

#include <climits>

namespace {

// Lets the user pick a calibration and a magnification for printing or previewing. Both buttons
// run TakeSelection and differ just in m_bPreview, which the caller can use to tell them apart
// after IDOK.
constexpr int kBottomMargin = 110;
constexpr LPCTSTR kCaption = L"Scopyra";

} // namespace

BEGIN_MESSAGE_MAP(CScalePrintDlg, CCalibrationListDlg)
ON_BN_CLICKED(CScalePrintDlg::IDC_PREVIEW, &CScalePrintDlg::OnPreview)
END_MESSAGE_MAP()

CScalePrintDlg::CScalePrintDlg(CWnd* pParent) : CCalibrationListDlg(IDD, kBottomMargin, pParent) {}

CScalePrintDlg::~CScalePrintDlg() = default;

void CScalePrintDlg::DoDataExchange(CDataExchange* pDX)
{
    CCalibrationListDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAGNIFICATION, m_nMagnification);
    // The lower limit of 1 rules out a zero or negative magnification.
    DDV_MinMaxInt(pDX, m_nMagnification, 1, INT_MAX);
}

void CScalePrintDlg::OnOK()
{
    m_bPreview = FALSE;
    TakeSelection();
}

void CScalePrintDlg::OnPreview()
{
    m_bPreview = TRUE;
    TakeSelection();
}

void CScalePrintDlg::TakeSelection()
{
    const int nRow = SelectedRow();
    // The selection is checked before the magnification, so a missing choice is reported first and
    // the dialog stays open.
    if (nRow < 0) {
        CMessageDlg message(appcore::LoadAppString(kIdsChooseFirst), kCaption, FALSE, this);
        message.DoModal();
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // List rows count from 0 and sections from 1.
    const CalibrationEntry entry = m_table.ReadChosenEntry(nRow + 1);
    m_fValue = entry.fValue;
    m_strUnit = entry.strUnit;
    EndDialog(IDOK);
}
