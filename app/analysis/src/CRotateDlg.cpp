// The rotation dialog.
#include "CRotateDlg.h"

#include "win32/controls.h"

namespace {

// The resource scripts carry no list items, so the dialog fills its list itself.
constexpr const wchar_t* kAngles[] = {L"90", L"180", L"270"};

} // namespace

BEGIN_MESSAGE_MAP(CRotateDlg, CDialog)
ON_CBN_SELCHANGE(CRotateDlg::IDC_ANGLE, &CRotateDlg::OnSelectAngle)
END_MESSAGE_MAP()

CRotateDlg::CRotateDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CRotateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND hCombo = ::GetDlgItem(GetSafeHwnd(), IDC_ANGLE);
    for (const wchar_t* pszAngle : kAngles)
        ::SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszAngle));
    ::SendMessageW(hCombo, CB_SETCURSEL, 0, 0);
    m_nIndex = 0;
    return TRUE;
}

void CRotateDlg::OnSelectAngle()
{
    const LRESULT nSelected = ::SendDlgItemMessageW(GetSafeHwnd(), IDC_ANGLE, CB_GETCURSEL, 0, 0);
    if (nSelected >= 0)
        m_nIndex = static_cast<int>(nSelected);
}
