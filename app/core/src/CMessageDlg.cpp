// The message dialog: measuring its text, growing to it and choosing the button form.
#include "CMessageDlg.h"

#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWindowDCs.h"

#include <utility>

// Shows a message in a dialog that grows to fit its text and never shrinks. During initialisation
// the base class fills the controls, MeasureText finds the room the text needs, and GrowBy
// enlarges the dialog and the text control by whatever is lacking and shifts the buttons. One of
// two button forms then stays visible: OK with Cancel, or the single OK button, whose click is
// passed on to OnOK.
BEGIN_MESSAGE_MAP(CMessageDlg, CDialog)
ON_BN_CLICKED(CMessageDlg::IDC_SINGLE_OK, &CMessageDlg::OnSingleOk)
END_MESSAGE_MAP()

CMessageDlg::CMessageDlg(CString strText, CString strCaption, BOOL bTwoButtons, CWnd* pParent)
    : CDialog(IDD, pParent), m_strCaption(std::move(strCaption)), m_bTwoButtons(bTwoButtons),
      m_strText(std::move(strText))
{}

CMessageDlg::~CMessageDlg() = default;

void CMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_SINGLE_OK, m_btnSingleOk);
    DDX_Text(pDX, IDC_MESSAGE_TEXT, m_strText);
}

BOOL CMessageDlg::OnInitDialog()
{
    // Has to come first: it runs DoDataExchange, which attaches the button members that are moved
    // and hidden below.
    CDialog::OnInitDialog();
    const CSize sizeNeeded = MeasureText();
    if (sizeNeeded.cx != 0 || sizeNeeded.cy != 0) {
        CRect rectText;
        GetDlgItem(IDC_MESSAGE_TEXT)->GetWindowRect(&rectText);
        // Only a shortfall counts: a control 200 wide with text 260 wide gives 60, one 300 wide
        // gives 0.
        const int dx = rectText.Width() < sizeNeeded.cx ? sizeNeeded.cx - rectText.Width() : 0;
        const int dy = rectText.Height() < sizeNeeded.cy ? sizeNeeded.cy - rectText.Height() : 0;
        GrowBy(CSize(dx, dy));
    }
    if (m_bTwoButtons) {
        m_btnSingleOk.ShowWindow(SW_HIDE);
    } else {
        m_btnOk.ShowWindow(SW_HIDE);
        m_btnCancel.ShowWindow(SW_HIDE);
    }
    SetWindowText(m_strCaption);
    return TRUE;
}

void CMessageDlg::OnSingleOk()
{
    // The single button has its own id, so its click is forwarded to confirm just as IDOK does.
    OnOK();
}

CSize CMessageDlg::MeasureText()
{
    if (m_strText.IsEmpty())
        return CSize(0, 0);
    // No font is selected: the size is that of the DC's default font.
    CWindowDC dcWindow(this);
    CDC dcMemory;
    if (!dcMemory.CreateCompatibleDC(&dcWindow))
        return CSize(0, 0);
    CRect rect(0, 0, 0, 0);
    // DT_CALCRECT draws nothing and extends the empty rectangle to the text; without DT_WORDBREAK
    // only line breaks in the text start new lines.
    dcMemory.DrawText(m_strText, &rect, DT_CALCRECT);
    return CSize(rect.Width(), rect.Height());
}

void CMessageDlg::GrowBy(CSize sizeGrowth)
{
    if (sizeGrowth.cx == 0 && sizeGrowth.cy == 0)
        return;
    CRect rectDialog;
    GetWindowRect(&rectDialog);
    SetWindowPos(nullptr, 0, 0, rectDialog.Width() + sizeGrowth.cx,
                 rectDialog.Height() + sizeGrowth.cy, SWP_NOMOVE | SWP_NOZORDER);
    CWnd* pText = GetDlgItem(IDC_MESSAGE_TEXT);
    CRect rectText;
    pText->GetWindowRect(&rectText);
    pText->SetWindowPos(nullptr, 0, 0, rectText.Width() + sizeGrowth.cx,
                        rectText.Height() + sizeGrowth.cy, SWP_NOMOVE | SWP_NOZORDER);
    OffsetControl(m_btnOk, sizeGrowth.cx / 2, sizeGrowth.cy / 2);
    OffsetControl(m_btnSingleOk, sizeGrowth.cx / 2, sizeGrowth.cy / 2);
    OffsetControl(m_btnCancel, sizeGrowth.cx / 2, sizeGrowth.cy / 2);
}

void CMessageDlg::OffsetControl(CWnd& control, int dx, int dy)
{
    CRect rect;
    control.GetWindowRect(&rect);
    // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect answers
    // in screen coordinates.
    ScreenToClient(&rect);
    control.SetWindowPos(nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
