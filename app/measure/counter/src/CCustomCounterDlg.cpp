// The custom counter dialog.
#include "counter/CCustomCounterDlg.h"

#include "CLObjectType.h"
#include "canvas/CImageCanvas.h"

#include "AppStrings.h"
#include "LumivueMessages.h"

#include "mfc/CDataExchange.h"

// Edits the index and size of one counting kind, which the canvas looks up by mark type and colour
// together. The combo supplies the type and the button the colour; when either changes, ShowKind
// fetches that pair's values into the fields. The canvas is written only in OnOK.
BEGIN_MESSAGE_MAP(CCustomCounterDlg, CDialog)
ON_CBN_SELCHANGE(CCustomCounterDlg::IDC_SHAPE, &CCustomCounterDlg::OnShapeChosen)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CCustomCounterDlg::OnColorChosen)
END_MESSAGE_MAP()

namespace {

// The combo's positions: circle, square, diamond, with their names' string ids.
struct Shape {
    int nType;
    UINT nName;
};
// The array order is the combo order: SelectedType uses the selected position as an index here, so
// position 1 gives CL_COUNT_RECT.
constexpr Shape kShapes[] = {
    {CL_COUNT_CIRCLE, 47024},
    {CL_COUNT_RECT, 47025},
    {CL_COUNT_DIAMOND, 47026},
};

} // namespace

CCustomCounterDlg::CCustomCounterDlg(CImageCanvas* pCanvas, CWnd* pParent)
    : CDialog(IDD, pParent), m_pCanvas(pCanvas)
{}

CCustomCounterDlg::~CCustomCounterDlg() = default;

void CCustomCounterDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Control(pDX, IDC_SHAPE, m_shapeCombo);
    DDX_Text(pDX, IDC_INDEX, m_nIndex);
    DDX_Text(pDX, IDC_SIZE, m_nSize);
}

BOOL CCustomCounterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    int nSelection = 0;
    for (int i = 0; i < static_cast<int>(std::size(kShapes)); ++i) {
        m_shapeCombo.AddString(appcore::LoadAppString(kShapes[i].nName));
        if (m_pCanvas && m_pCanvas->tool == kShapes[i].nType)
            nSelection = i;
    }
    // Must precede ShowKind, which reads the type back from the combo's selection.
    m_shapeCombo.SetCurSel(nSelection);
    m_colorButton.SetTrackSelection(1);
    m_colorButton.SetMoreColorsText(appcore::LoadAppString(47028));
    m_colorButton.SetAutomaticText(appcore::LoadAppString(47027));
    if (m_pCanvas)
        ShowKind(m_pCanvas->counterColor);
    return TRUE;
}

int CCustomCounterDlg::SelectedType() const
{
    const int nItem = m_shapeCombo.GetCurSel();
    // CB_ERR (-1) and position 0 both give the circle.
    return nItem >= 1 && nItem < static_cast<int>(std::size(kShapes)) ? kShapes[nItem].nType
                                                                      : CL_COUNT_CIRCLE;
}

// Callers check m_pCanvas first, as it is dereferenced here. UpdateData(FALSE) overwrites the
// fields, so numbers typed but not confirmed are lost when the shape or colour changes.
void CCustomCounterDlg::ShowKind(COLORREF crColor)
{
    const std::pair<int, int> kind = m_pCanvas->GetCounterKind(SelectedType(), crColor);
    m_nIndex = kind.first;
    m_nSize = kind.second;
    UpdateData(FALSE);
    m_colorButton.SetColor(crColor);
}

void CCustomCounterDlg::OnShapeChosen()
{
    if (m_pCanvas)
        ShowKind(m_colorButton.GetColor());
}

LRESULT CCustomCounterDlg::OnColorChosen(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_pCanvas)
        ShowKind(m_colorButton.GetColor());
    return 1;
}

void CCustomCounterDlg::OnOK()
{
    // UpdateData fails when a field does not parse as a number; returning then keeps the dialog
    // open with nothing stored.
    if (!m_pCanvas || !UpdateData(TRUE))
        return;
    const COLORREF crColor = m_colorButton.GetColor();
    const int nType = SelectedType();
    m_pCanvas->SetCounterKind(crColor, m_nIndex, m_nSize, nType);
    for (const Shape& shape : kShapes) {
        if (shape.nType == nType)
            continue;
        // Writes each other shape's own values back: with square entered as 5 and 20, circle and
        // diamond keep their index and size.
        const std::pair<int, int> kind = m_pCanvas->GetCounterKind(shape.nType, crColor);
        m_pCanvas->SetCounterKind(crColor, kind.first, kind.second, shape.nType);
    }
    m_pCanvas->SetTool(nType);
    m_pCanvas->counterColor = crColor;
    m_settings.WriteInt(static_cast<int>(crColor), L"CLdraw", L"CColor");
    EndDialog(IDOK);
}
