// The crossline settings dialog: which lines exist, which one is edited, and its values.
#include "crossline/CCrossLineDlg.h"

#include "CCameraDevice.h"
#include "LumivueMessages.h"
#include "MainFrameAccess.h"

#include "mfc/CDataExchange.h"
#include "mfc/CView.h"

#include <algorithm>

// Edits a camera's crosslines while they are on screen. A control handler first calls
// ReadControls, directly or through a helper, to move the controls into the members; it then
// reloads a line with ShowLine or stores one with SetCrossLine, and both ways end in a repaint of
// the active view. m_bFilling is the shared guard: while it is set, notifications raised by the
// dialog's own writes stop in ReadControls. WriteSelected takes column, row and rotation from the
// members, so these must belong to the selected line before it runs.
BEGIN_MESSAGE_MAP(CCrossLineDlg, CDialog)
ON_EN_CHANGE(CCrossLineDlg::IDC_LINE_COUNT, &CCrossLineDlg::OnLineCountChange)
ON_BN_CLICKED(CCrossLineDlg::IDC_SHOW_ALL, &CCrossLineDlg::OnShowAll)
ON_BN_CLICKED(CCrossLineDlg::IDC_HIDE_ALL, &CCrossLineDlg::OnHideAll)
ON_BN_CLICKED(CCrossLineDlg::IDC_HIDDEN, &CCrossLineDlg::OnHidden)
ON_BN_CLICKED(CCrossLineDlg::IDC_CENTERED, &CCrossLineDlg::OnCentered)
ON_CBN_SELCHANGE(CCrossLineDlg::IDC_CURRENT_LINE, &CCrossLineDlg::OnCurrentLineChange)
ON_WM_HSCROLL()
ON_EN_CHANGE(CCrossLineDlg::IDC_COLUMN, &CCrossLineDlg::OnPositionChange)
ON_EN_CHANGE(CCrossLineDlg::IDC_ROW, &CCrossLineDlg::OnPositionChange)
ON_EN_CHANGE(CCrossLineDlg::IDC_ROTATE, &CCrossLineDlg::OnPositionChange)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CCrossLineDlg::OnColorChosen)
END_MESSAGE_MAP()

namespace {

COLORREF ColorOf(const CrossLineInfo& line)
{
    return RGB(line.R, line.G, line.B);
}

} // namespace

CCrossLineDlg::CCrossLineDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCrossLineDlg::~CCrossLineDlg() = default;

void CCrossLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENT_LINE, m_lineList);
    DDX_Control(pDX, IDC_COLUMN_SLIDER, m_columnSlider);
    DDX_Control(pDX, IDC_ROW_SLIDER, m_rowSlider);
    DDX_Control(pDX, IDC_ROTATE_SLIDER, m_rotateSlider);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Text(pDX, IDC_LINE_COUNT, m_nLineCount);
    // The range check has to follow the exchange of the same control directly, because a failing
    // check puts the focus back on the control exchanged last.
    DDV_MinMaxInt(pDX, m_nLineCount, 0, kMaxCrossLines);
    DDX_CBIndex(pDX, IDC_CURRENT_LINE, m_nCurrent);
    DDX_Text(pDX, IDC_COLUMN, m_nColumn);
    DDX_Text(pDX, IDC_ROW, m_nRow);
    DDX_Text(pDX, IDC_ROTATE, m_nRotate);
    DDX_Check(pDX, IDC_HIDDEN, m_bHidden);
    DDX_Check(pDX, IDC_CENTERED, m_bCentered);
    DDX_ColorButton(pDX, IDC_COLOR, m_currentColor);
}

BOOL CCrossLineDlg::OnInitDialog()
{
    // The guard goes up before the base call, whose first data exchange fills the edits and so
    // raises their change notifications. The line count is read before it too, so that this
    // exchange shows it.
    m_bFilling = true;
    if (m_pCamera != nullptr)
        m_nLineCount = m_pCamera->GetCrossLineCount();
    CDialog::OnInitDialog();
    if (m_pCamera == nullptr) {
        m_bFilling = false;
        return TRUE;
    }
    const CSize stream = StreamSize();
    // The ranges must be set before ShowLine places the thumbs: a trackbar limits a position to
    // its range, which is 0 to 100 by default, so column 640 would end at 100.
    m_columnSlider.SetRange(0, stream.cx);
    m_rowSlider.SetRange(0, stream.cy);
    m_rotateSlider.SetRange(0, kMaxRotation);
    FillLineList();
    m_bFilling = false;
    if (m_nLineCount >= 1)
        ShowLine(0);
    return TRUE;
}

bool CCrossLineDlg::ReadControls()
{
    // Besides stopping the dialog's own notifications, this test is what lets the handlers use
    // m_pCamera without checking it again.
    if (m_bFilling || m_pCamera == nullptr)
        return false;
    return UpdateData(TRUE) != FALSE;
}

bool CCrossLineDlg::HasLines() const
{
    return m_nLineCount >= 1;
}

void CCrossLineDlg::FillLineList()
{
    // The earlier value is put back at the end rather than false, since OnInitDialog calls this
    // with the guard already up and still needs it afterwards.
    const bool bWasFilling = m_bFilling;
    m_bFilling = true;
    m_lineList.ResetContent();
    for (int i = 1; i <= m_nLineCount; ++i) {
        CString strItem;
        strItem.Format(L"  %d", i);
        m_lineList.AddString(strItem);
    }
    m_nCurrent = -1;
    if (m_nLineCount >= 1) {
        // Selecting by code sends no CBN_SELCHANGE, so the callers load the first line themselves
        // with ShowLine(0).
        m_lineList.SetCurSel(0);
        m_nCurrent = 0;
    }
    m_bFilling = bWasFilling;
}

void CCrossLineDlg::ShowLine(int nLine)
{
    const CrossLineInfo* pLine = m_pCamera != nullptr ? m_pCamera->GetCrossLine(nLine) : nullptr;
    if (pLine == nullptr)
        return;
    const CrossLineInfo line = *pLine;
    m_nColumn = line.OffX;
    m_nRow = line.OffY;
    m_nRotate = line.Rotate;
    m_bCentered = line.IsCenter ? 1 : 0;
    // The box shows the opposite of the stored mark: IsDraw 0 checks it, and OnHidden turns the
    // value round again when writing.
    m_bHidden = line.IsDraw ? 0 : 1;
    m_currentColor = ColorOf(line);
    m_colorButton.SetColor(m_currentColor);
    ShowValue(IDC_COLUMN, m_columnSlider, m_nColumn);
    ShowValue(IDC_ROW, m_rowSlider, m_nRow);
    ShowValue(IDC_ROTATE, m_rotateSlider, m_nRotate);
    // CheckDlgButton raises no click notification, so the two marks need no guard, unlike the
    // edits set through ShowValue.
    CheckDlgButton(IDC_CENTERED, m_bCentered);
    CheckDlgButton(IDC_HIDDEN, m_bHidden);
    InvalidateView();
}

void CCrossLineDlg::ShowValue(int nEditId, CSliderCtrl& slider, int nValue)
{
    const bool bWasFilling = m_bFilling;
    m_bFilling = true;
    SetDlgItemInt(nEditId, static_cast<UINT>(nValue), TRUE);
    slider.SetPos(nValue);
    m_bFilling = bWasFilling;
}

// Needs a camera, which a successful ReadControls in the calling handler guarantees. The line's
// own Index is passed back unchanged, as it may differ from the list position.
void CCrossLineDlg::WriteSelected(int bDraw, int bCenter, COLORREF color)
{
    const CrossLineInfo* pLine = m_pCamera->GetCrossLine(m_nCurrent);
    if (pLine == nullptr)
        return;
    const CrossLineInfo line = *pLine;
    m_pCamera->SetCrossLine(m_nCurrent, line.Index, bDraw, bCenter, m_nColumn, m_nRow, color,
                            m_nRotate);
    InvalidateView();
}

// Takes marks and colour from the camera's entry and not from the controls, so moving a line can
// change nothing but its position and rotation.
void CCrossLineDlg::WriteSelectedPosition()
{
    const CrossLineInfo* pLine = m_pCamera->GetCrossLine(m_nCurrent);
    if (pLine != nullptr)
        WriteSelected(pLine->IsDraw, pLine->IsCenter, ColorOf(*pLine));
}

void CCrossLineDlg::OnLineCountChange()
{
    if (!ReadControls())
        return;
    m_pCamera->SetCrossLineCount(m_nLineCount);
    FillLineList();
    if (HasLines())
        ShowLine(0);
}

// Works on the counted lines only. With five lines in the camera and a count of 2, entries 0 and 1
// change and 2 to 4 keep their mark.
void CCrossLineDlg::SetAllDrawn(int bDraw)
{
    if (!ReadControls() || !HasLines())
        return;
    for (int i = 0; i < m_nLineCount; ++i) {
        const CrossLineInfo* pLine = m_pCamera->GetCrossLine(i);
        if (pLine == nullptr)
            continue;
        const CrossLineInfo line = *pLine;
        m_pCamera->SetCrossLine(i, line.Index, bDraw, line.IsCenter, line.OffX, line.OffY,
                                ColorOf(line), line.Rotate);
    }
    // Reloads the hidden box for the selected line and also gives the single repaint for the whole
    // loop.
    ShowLine(m_nCurrent);
}

void CCrossLineDlg::OnShowAll()
{
    SetAllDrawn(1);
}

void CCrossLineDlg::OnHideAll()
{
    SetAllDrawn(0);
}

// Replaces the position just read from the edits with the stored one, so that a click on a mark or
// a colour choice writes the line's position back as it was.
bool CCrossLineDlg::TakeSelected(CrossLineInfo* pLine)
{
    if (!ReadControls() || !HasLines())
        return false;
    const CrossLineInfo* pSelected = m_pCamera->GetCrossLine(m_nCurrent);
    if (pSelected == nullptr)
        return false;
    *pLine = *pSelected;
    m_nColumn = pLine->OffX;
    m_nRow = pLine->OffY;
    m_nRotate = pLine->Rotate;
    return true;
}

void CCrossLineDlg::OnHidden()
{
    CrossLineInfo line{};
    if (TakeSelected(&line))
        WriteSelected(m_bHidden ? 0 : 1, line.IsCenter, ColorOf(line));
}

void CCrossLineDlg::OnCentered()
{
    CrossLineInfo line{};
    if (TakeSelected(&line))
        WriteSelected(line.IsDraw, m_bCentered, ColorOf(line));
}

void CCrossLineDlg::OnCurrentLineChange()
{
    if (!ReadControls() || !HasLines())
        return;
    ShowLine(m_nCurrent);
}

void CCrossLineDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    if (!ReadControls() || !HasLines())
        return;
    // The thumbs win over the edit texts that ReadControls has just read. All three are taken,
    // whichever slider moved, and then copied into the edits.
    m_nColumn = m_columnSlider.GetPos();
    m_nRow = m_rowSlider.GetPos();
    m_nRotate = m_rotateSlider.GetPos();
    ShowValue(IDC_COLUMN, m_columnSlider, m_nColumn);
    ShowValue(IDC_ROW, m_rowSlider, m_nRow);
    ShowValue(IDC_ROTATE, m_rotateSlider, m_nRotate);
    WriteSelectedPosition();
}

void CCrossLineDlg::OnPositionChange()
{
    if (!ReadControls() || !HasLines())
        return;
    const CSize stream = StreamSize();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // On a 1280 wide stream 5000 becomes 1280 and -5 becomes 0.
    m_nColumn = std::clamp(m_nColumn, 0, std::max(0, static_cast<int>(stream.cx)));
    m_nRow = std::clamp(m_nRow, 0, std::max(0, static_cast<int>(stream.cy)));
    m_nRotate = std::clamp(m_nRotate, 0, kMaxRotation);
    ShowValue(IDC_COLUMN, m_columnSlider, m_nColumn);
    ShowValue(IDC_ROW, m_rowSlider, m_nRow);
    ShowValue(IDC_ROTATE, m_rotateSlider, m_nRotate);
    WriteSelectedPosition();
}

LRESULT CCrossLineDlg::OnColorChosen(WPARAM wParam, LPARAM /*lParam*/)
{
    CrossLineInfo line{};
    if (!TakeSelected(&line))
        return 0;
    // Set after TakeSelected, whose data exchange also covers this member. The mask keeps the
    // three colour bytes and drops the rest of wParam.
    m_currentColor = static_cast<COLORREF>(wParam) & 0x00FFFFFF;
    WriteSelected(line.IsDraw, line.IsCenter, m_currentColor);
    return 0;
}

CSize CCrossLineDlg::StreamSize() const
{
    return m_pCamera != nullptr ? m_pCamera->GetResolution() : CSize(0, 0);
}

void CCrossLineDlg::InvalidateView()
{
    if (CView* pView = appcore::GetMainActiveView())
        pView->Invalidate(TRUE);
}
