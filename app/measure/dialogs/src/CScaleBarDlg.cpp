// The scale-bar dialog.
#include "dialogs/CScaleBarDlg.h"

#include "LengthUnit.h"

#include "AppStrings.h"
#include "LumivueMessages.h"

#include "mfc/CDataExchange.h"

#include <cfloat>

// Asks for a scale bar's length, unit, width, color and background. The fields travel through
// DoDataExchange, while the color is taken from the button when its SELENDOK message arrives. OnOK
// validates, resolves the unit index to its text and stores the background choice for the next
// opening.
BEGIN_MESSAGE_MAP(CScaleBarDlg, CDialog)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CScaleBarDlg::OnColorChosen)
ON_MESSAGE(WM_COLORBUTTON_SELCHANGE, &CScaleBarDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_POPUPOPEN, &CScaleBarDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_POPUPCLOSED, &CScaleBarDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_SELENDCANCEL, &CScaleBarDlg::OnColorNotice)
END_MESSAGE_MAP()

CScaleBarDlg::CScaleBarDlg(COLORREF crColor, CWnd* pParent)
    : CDialog(IDD, pParent), m_crColor(crColor), m_strUnit(LengthUnit::GetText(0))
{}

CScaleBarDlg::~CScaleBarDlg() = default;

void CScaleBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Control(pDX, IDC_UNIT, m_unitCombo);
    DDX_CBIndex(pDX, IDC_UNIT, m_nUnit);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, 0, kMaxWidth);
    DDX_Check(pDX, IDC_BACKGROUND, m_bBackground);
    DDX_Text(pDX, IDC_LENGTH, m_fLength);
    // FLT_MIN is the smallest normal positive float, so this limit rejects zero and negative
    // lengths.
    DDV_MinMaxFloat(pDX, m_fLength, FLT_MIN, FLT_MAX);
}

BOOL CScaleBarDlg::OnInitDialog()
{
    // Read before the base call, whose data exchange then shows it in the check box.
    m_settings.ReadInt(&m_bBackground, L"CLDraw", L"BCBG", 0);
    CDialog::OnInitDialog();
    // The combo box is attached by the base call's data exchange, so it can be filled only now.
    // The second UpdateData below is what selects unit 0, as the list was not yet filled here
    // during the first.
    for (int i = 0; i < LengthUnit::kCount; ++i)
        m_unitCombo.AddString(LengthUnit::GetText(i));
    m_nUnit = 0;
    m_colorButton.SetTrackSelection(1);
    m_colorButton.SetMoreColorsText(appcore::LoadAppString(47028));
    m_colorButton.SetAutomaticText(appcore::LoadAppString(47027));
    UpdateData(FALSE);
    m_colorButton.SetColor(m_crColor);
    return TRUE;
}

void CScaleBarDlg::OnOK()
{
    // Input outside the limits keeps the dialog open, with nothing stored.
    if (!UpdateData(TRUE))
        return;
    const LPCWSTR lpszUnit = LengthUnit::GetText(m_nUnit);
    // A null text for the index falls back to the first unit, so m_strUnit is not assigned from
    // null.
    m_strUnit = lpszUnit ? lpszUnit : LengthUnit::GetText(0);
    m_settings.WriteInt(m_bBackground, L"CLDraw", L"BCBG");
    EndDialog(IDOK);
}

LRESULT CScaleBarDlg::OnColorChosen(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_crColor = m_colorButton.GetColor();
    return 1;
}

LRESULT CScaleBarDlg::OnColorNotice(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}
