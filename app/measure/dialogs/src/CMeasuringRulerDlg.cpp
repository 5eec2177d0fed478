// The measuring ruler's settings dialog.
#include "dialogs/CMeasuringRulerDlg.h"

#include "dialogs/ActiveFrame.h"
#include "dialogs/CalibrationTable.h"
#include "dialogs/RulerSettings.h"

#include "IniSettings.h"
#include "LumivueMessages.h"

#include "mfc/CDataExchange.h"

#include <algorithm>

// Edits the ruler's settings with immediate effect: a change updates the members and invalidates
// the active view, whose ruler reads them back through the getters. OnInitDialog loads the stored
// settings and scales the line positions from picture to displayed pixels for the sliders. Storing
// is left to OnDestroy, so closing the dialog saves the changes however it was closed. m_bFilling
// is set while the code itself writes to controls, so that their notifications are not taken for
// user input.
BEGIN_MESSAGE_MAP(CMeasuringRulerDlg, CDialog)
ON_BN_CLICKED(CMeasuringRulerDlg::IDC_SHOW, &CMeasuringRulerDlg::OnSettingChanged)
ON_BN_CLICKED(CMeasuringRulerDlg::IDC_MIDDLE, &CMeasuringRulerDlg::OnSettingChanged)
ON_WM_HSCROLL()
ON_EN_CHANGE(CMeasuringRulerDlg::IDC_SCALE, &CMeasuringRulerDlg::OnScaleChanged)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CMeasuringRulerDlg::OnColorChosen)
ON_MESSAGE(WM_COLORBUTTON_SELCHANGE, &CMeasuringRulerDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_POPUPOPEN, &CMeasuringRulerDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_POPUPCLOSED, &CMeasuringRulerDlg::OnColorNotice)
ON_MESSAGE(WM_COLORBUTTON_SELENDCANCEL, &CMeasuringRulerDlg::OnColorNotice)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Section of the active view's calibration in the table; 0, the built-in entry, without a frame.
int CalibrationPosition()
{
    measure::IActiveFrame* pFrame = measure::GetActiveFrame();
    return pFrame ? pFrame->GetCalibrationPosition() : 0;
}

} // namespace

CMeasuringRulerDlg::CMeasuringRulerDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CMeasuringRulerDlg::~CMeasuringRulerDlg() = default;

void CMeasuringRulerDlg::GetPosition(int* pHorizontal, int* pVertical) const
{
    *pHorizontal = m_nHorizontal;
    *pVertical = m_nVertical;
}

void CMeasuringRulerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HORIZONTAL, m_horizontalSlider);
    DDX_Control(pDX, IDC_VERTICAL, m_verticalSlider);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Check(pDX, IDC_SHOW, m_bShown);
    DDX_Check(pDX, IDC_MIDDLE, m_bMiddle);
    DDX_Slider(pDX, IDC_HORIZONTAL, m_nHorizontal);
    DDX_Slider(pDX, IDC_VERTICAL, m_nVertical);
    DDX_Text(pDX, IDC_SCALE, m_nTickSpacing);
    DDX_Text(pDX, IDC_UNIT, m_strUnit);
}

BOOL CMeasuringRulerDlg::OnInitDialog()
{
    // Filling the edit field sends EN_CHANGE, and handling that here would read controls that are
    // only half set up.
    m_bFilling = true;
    // Loaded before the base call because its data exchange puts the check box members into the
    // controls.
    const measure::RulerSettings settings = measure::ReadRulerSettings();
    m_crColor = settings.crColor;
    m_bMiddle = settings.bMiddle;
    m_bShown = settings.bShow;
    // Zero sizes mean "no usable picture", and OnDestroy then leaves the stored line positions
    // alone.
    m_nW0 = m_nH0 = m_nW1 = m_nH1 = 0;
    CDialog::OnInitDialog();
    if (measure::GetActiveFrame() == nullptr) {
        m_bFilling = false;
        return TRUE;
    }
    const SIZE picture = GetActiveFrameSize(0);
    const SIZE shown = GetActiveFrameSize(1);
    // All four sizes are taken or none, so the later scaling has no half-valid pair.
    if (picture.cx > 0 && picture.cy > 0 && shown.cx > 0 && shown.cy > 0) {
        m_nW0 = static_cast<int>(picture.cx);
        m_nH0 = static_cast<int>(picture.cy);
        m_nW1 = static_cast<int>(shown.cx);
        m_nH1 = static_cast<int>(shown.cy);
    }
    // Holds a stored position inside the current picture: row 1200 in a picture 1000 high becomes
    // 1000.
    m_nStoredX = std::clamp(settings.nRulerX, 0, m_nH0);
    m_nStoredY = std::clamp(settings.nRulerY, 0, m_nW0);
    // The upper limit is at least 1, so the range stays valid without a picture size.
    m_horizontalSlider.SetRange(1, std::max(m_nH1, 1));
    m_verticalSlider.SetRange(1, std::max(m_nW1, 1));
    m_nHorizontal = measure::ScalePosition(m_nStoredX, m_nH1, m_nH0);
    m_nVertical = measure::ScalePosition(m_nStoredY, m_nW1, m_nW0);
    m_colorButton.SetColor(m_crColor);
    CalibrationTable table;
    const int nPosition = CalibrationPosition();
    m_nTickSpacing = table.ReadRulerScale(nPosition);
    m_strUnit = table.ReadText(nPosition, L"Unit");
    if (m_strUnit.IsEmpty())
        m_strUnit = measure::kMissingText;
    UpdateData(FALSE);
    // Read back from the sliders because they hold a position to their range, so 0 becomes 1.
    // OnDestroy compares against these values to see whether the user moved a line.
    m_nInitialHorizontal = m_horizontalSlider.GetPos();
    m_nInitialVertical = m_verticalSlider.GetPos();
    m_nHorizontal = m_nInitialHorizontal;
    m_nVertical = m_nInitialVertical;
    m_bFilling = false;
    return TRUE;
}

// Enter does not end the dialog with data exchange: the close box ends it.
void CMeasuringRulerDlg::OnOK() {}

// Reads the controls without the data exchange's messages: a tick spacing that is not a
// number above 0 counts as 1.
void CMeasuringRulerDlg::ReadControls()
{
    m_bShown = IsDlgButtonChecked(IDC_SHOW) == BST_CHECKED;
    m_bMiddle = IsDlgButtonChecked(IDC_MIDDLE) == BST_CHECKED;
    m_nHorizontal = m_horizontalSlider.GetPos();
    m_nVertical = m_verticalSlider.GetPos();
    BOOL bNumber = FALSE;
    // bNumber reports whether the text converted at all, which tells an empty or non-numeric field
    // from a typed 0.
    const int nTick = static_cast<int>(GetDlgItemInt(IDC_SCALE, &bNumber, TRUE));
    m_nTickSpacing = bNumber && nTick > 0 ? nTick : 1;
}

void CMeasuringRulerDlg::InvalidateView()
{
    if (measure::IActiveFrame* pFrame = measure::GetActiveFrame())
        pFrame->InvalidateActiveView();
}

void CMeasuringRulerDlg::OnSettingChanged()
{
    if (m_bFilling)
        return;
    ReadControls();
    InvalidateView();
}

void CMeasuringRulerDlg::OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    OnSettingChanged();
}

void CMeasuringRulerDlg::OnScaleChanged()
{
    if (m_bFilling)
        return;
    BOOL bNumber = FALSE;
    const int nTyped = static_cast<int>(GetDlgItemInt(IDC_SCALE, &bNumber, TRUE));
    ReadControls();
    // ReadControls has replaced an unusable entry by 1, and the field is made to show it: typing 0
    // or clearing the field puts 1 there. The flag keeps SetDlgItemInt's own EN_CHANGE from
    // entering this handler again.
    if (!bNumber || nTyped != m_nTickSpacing) {
        m_bFilling = true;
        SetDlgItemInt(IDC_SCALE, static_cast<UINT>(m_nTickSpacing), TRUE);
        m_bFilling = false;
    }
    InvalidateView();
}

LRESULT CMeasuringRulerDlg::OnColorChosen(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_crColor = m_colorButton.GetColor();
    InvalidateView();
    return 1;
}

LRESULT CMeasuringRulerDlg::OnColorNotice(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The other color button notices are answered without touching m_crColor or the view; the
    // color takes effect on SELENDOK.
    return 1;
}

void CMeasuringRulerDlg::OnDestroy()
{
    // Child controls still exist during WM_DESTROY, so the sliders can be read here.
    CIniSettings config;
    const bool bSized = m_nH1 > 0 && m_nW1 > 0;
    if (bSized && m_horizontalSlider.GetSafeHwnd()) {
        const int nPos = m_horizontalSlider.GetPos();
        // An unmoved slider is not written, since scaling both ways loses precision: row 333 of
        // 1000 shown at 500 gives 166, and back gives 332. Without this test, opening and closing
        // the dialog would shift the line.
        if (nPos != m_nInitialHorizontal)
            config.WriteInt(measure::ScalePosition(nPos, m_nH0, m_nH1), L"Ruler", L"RulerX");
        const int nVertical = m_verticalSlider.GetPos();
        if (nVertical != m_nInitialVertical)
            config.WriteInt(measure::ScalePosition(nVertical, m_nW0, m_nW1), L"Ruler", L"RulerY");
    }
    config.WriteInt(static_cast<int>(m_crColor), L"Ruler", L"RulerColor");
    config.WriteInt(m_bMiddle, L"Ruler", L"Middle");
    config.WriteInt(m_bShown, L"Ruler", L"Show");
    CalibrationTable table;
    // The tick spacing belongs to the calibration, so it goes to the active entry's section of
    // "scale.ini" and not to [Ruler].
    table.WriteRulerScale(CalibrationPosition(), m_nTickSpacing);
    CDialog::OnDestroy();
}
