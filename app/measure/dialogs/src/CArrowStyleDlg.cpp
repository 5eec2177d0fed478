// The arrow style popup.
#include "dialogs/CArrowStyleDlg.h"

#include "ArrowPicture.h"
#include "CCLArrow.h"

#include "AppStrings.h"
#include "LumivueMessages.h"

#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win32/syscolor.h"

// Runs a popup that edits an arrow in place: a chosen direction, size or color goes straight to
// m_pArrow, with no confirming step. OnInitDialog copies the arrow's size and direction into
// members and its color into the color button; the handlers then pass direction and size on
// together through SetStyle. The direction buttons are owner-drawn and compare themselves with
// m_nDirection to find the one to frame. m_pArrow may be null, and then a choice changes the popup
// alone.
BEGIN_MESSAGE_MAP(CArrowStyleDlg, CDialog)
ON_COMMAND_RANGE(CArrowStyleDlg::IDC_FIRST_DIRECTION, CArrowStyleDlg::IDC_LAST_DIRECTION,
                 &CArrowStyleDlg::OnDirection)
ON_CBN_SELCHANGE(CArrowStyleDlg::IDC_SIZE, &CArrowStyleDlg::OnSizeChosen)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CArrowStyleDlg::OnColorChosen)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

// Parallel to kSizeTexts: the combo box index selects from both, so the two arrays must keep the
// same length and order.
constexpr int kSizes[] = {25, 50, 75, 100};
constexpr LPCTSTR kSizeTexts[] = {L"25x25", L"50x50", L"75x75", L"100x100"};
constexpr COLORREF kFrameColor = 255;

// Integer division per channel, so a gray of 161 becomes 80.
COLORREF Halved(COLORREF color)
{
    return RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2);
}

} // namespace

CArrowStyleDlg::CArrowStyleDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CArrowStyleDlg::~CArrowStyleDlg() = default;

void CArrowStyleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Control(pDX, IDC_SIZE, m_sizeCombo);
}

BOOL CArrowStyleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (LPCTSTR lpszSize : kSizeTexts)
        m_sizeCombo.AddString(lpszSize);
    // Without an arrow the size texts are listed but nothing is selected, and the color button
    // keeps its own texts and color.
    if (!m_pArrow)
        return TRUE;
    const SIZE size = m_pArrow->GetSize();
    m_nWidth = static_cast<int>(size.cx);
    m_nHeight = static_cast<int>(size.cy);
    int nItem = 0;
    // Starts at 1 because item 0 is already the fallback. A width of 75 selects item 2; a width of
    // 60 matches nothing and shows "25x25", while m_nWidth stays 60 until a size is chosen.
    for (int i = 1; i < static_cast<int>(std::size(kSizes)); ++i) {
        if (m_nWidth == kSizes[i])
            nItem = i;
    }
    m_sizeCombo.SetCurSel(nItem);
    m_nDirection = m_pArrow->GetDirection();
    m_colorButton.SetMoreColorsText(appcore::LoadAppString(47028));
    m_colorButton.SetAutomaticText(appcore::LoadAppString(47027));
    m_colorButton.SetTrackSelection(1);
    const COLORREF crArrow = m_pArrow->GetArrowColor();
    // Undoes the substitution OnColorChosen makes, so an arrow stored as near-white shows as plain
    // white on the button.
    m_colorButton.SetColor(crArrow == kNearWhite ? kWhite : crArrow);
    return TRUE;
}

void CArrowStyleDlg::OnCancel()
{
    // Hides the window instead of ending the dialog, so the controls and the chosen members
    // survive until it is shown again.
    ShowWindow(SW_HIDE);
}

void CArrowStyleDlg::OnDirection(UINT nID)
{
    // The button ids are consecutive, so the offset from the first is the direction: the third
    // button gives 2.
    m_nDirection = static_cast<int>(nID) - IDC_FIRST_DIRECTION;
    if (m_pArrow)
        m_pArrow->SetStyle(m_nDirection, m_nWidth, m_nHeight);
    Invalidate(TRUE);
    // The buttons are windows of their own, so each is invalidated too; otherwise the previously
    // chosen one could keep its red frame.
    for (int nButton = IDC_FIRST_DIRECTION; nButton <= IDC_LAST_DIRECTION; ++nButton) {
        if (CWnd* pButton = GetDlgItem(nButton))
            pButton->Invalidate(TRUE);
    }
}

void CArrowStyleDlg::OnSizeChosen()
{
    // GetCurSel gives -1 without a selection; the range check then leaves the size unchanged and
    // keeps kSizes from being read out of bounds.
    const int nItem = m_sizeCombo.GetCurSel();
    if (nItem >= 0 && nItem < static_cast<int>(std::size(kSizes)))
        m_nWidth = m_nHeight = kSizes[nItem];
    if (m_pArrow)
        m_pArrow->SetStyle(m_nDirection, m_nWidth, m_nHeight);
}

LRESULT CArrowStyleDlg::OnColorChosen(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    COLORREF crColor = m_colorButton.GetColor();
    // The arrow is given near-white in place of pure white; OnInitDialog maps it back for display.
    if (crColor == kWhite)
        crColor = kNearWhite;
    if (m_pArrow)
        m_pArrow->SetArrowColor(crColor);
    m_colorButton.SetColor(crColor);
    return 1;
}

void CArrowStyleDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl >= IDC_FIRST_DIRECTION && nIDCtl <= IDC_LAST_DIRECTION) {
        DrawDirectionButton(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// A raised face with a one-pixel bevel, a red frame on the pressed or chosen direction, and
// the direction's picture inside.
void CArrowStyleDlg::DrawDirectionButton(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect& rect = lpDrawItemStruct->rcItem;
    const int w = rect.Width();
    const int h = rect.Height();
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crDark = Halved(crShadow);
    pDC->FillSolidRect(0, 0, w, h, crFace);
    // The order matters at the corners: the shadow lines overwrite the ends of the highlight
    // lines, and the dark lines take the outermost right and bottom edges.
    pDC->FillSolidRect(1, 1, 1, h - 2, crHighlight);
    pDC->FillSolidRect(1, 1, w - 2, 1, crHighlight);
    pDC->FillSolidRect(w - 2, 1, 1, h - 2, crShadow);
    pDC->FillSolidRect(1, h - 2, w - 2, 1, crShadow);
    pDC->FillSolidRect(w - 1, 0, 1, h, crDark);
    pDC->FillSolidRect(0, h - 1, w, 1, crDark);
    const int nDirection = static_cast<int>(lpDrawItemStruct->CtlID) - IDC_FIRST_DIRECTION;
    if ((lpDrawItemStruct->itemState & ODS_SELECTED) || nDirection == m_nDirection) {
        CBrush frame(kFrameColor);
        CRect rectFrame(0, 0, w, h);
        pDC->FrameRect(&rectFrame, &frame);
    }
    measure::ArrowPicture picture(nDirection);
    // The inset of 2 on each side keeps the picture off the frame and bevel: a 40-pixel-wide
    // button leaves 36 for it.
    if (picture.IsValid())
        picture.DrawTo(pDC, 2, 2, w - 4, h - 4);
}
