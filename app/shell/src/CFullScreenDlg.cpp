// The full-screen window of live video and its keys.
#include "CFullScreenDlg.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CHotkeyHelpDlg.h"
#include "CLumivueView.h"

#include "dialogs/CMeasuringRuler.h"

#include "mfc/CFrameWnd.h"
#include "mfc/CWinThread.h"
#include "mfc/CWindowDCs.h"

#include <algorithm>

namespace {

// Runs the full-screen window of live video by turning keys into commands for the main window's
// active view. PreTranslateMessage sees a key before the dialog's own handling, looks the view up
// afresh and sends it the command with SendMessage, which returns after the view has handled it;
// the steps that follow rely on this. The ruler is drawn in an overlay of its own, so the handlers
// here repaint it after whatever may have changed the picture.
constexpr UINT kSnapshotCommand = 35004;
constexpr UINT kCrossLineCommand = 35009;
constexpr UINT kParamsCommand = 35014;
constexpr UINT kRulerSettingsCommand = 35023;
constexpr UINT kVideoOpenCommand = 35000;
constexpr UINT kVideoCloseCommand = 35001;

} // namespace

BEGIN_MESSAGE_MAP(CFullScreenDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CFullScreenDlg::CFullScreenDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CFullScreenDlg::~CFullScreenDlg() = default;

BOOL CFullScreenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strSaved = appcore::LoadAppString(kIdsSaved);
    return TRUE;
}

// Enter takes a snapshot (PreTranslateMessage) and never closes the window.
void CFullScreenDlg::OnOK() {}

void CFullScreenDlg::OnCancel()
{
    // The close command is sent while m_bFullScreen is still 1, the open command after it is 0, so
    // the view handles each with the matching state. Without a view the window just closes.
    if (CLumivueView* pView = View()) {
        if (pView->m_bFullScreen == 1)
            pView->SendMessage(WM_COMMAND, kVideoCloseCommand, 0);
        pView->m_bFullScreen = 0;
        pView->SendMessage(WM_COMMAND, kVideoOpenCommand, 0);
    }
    EndDialog(IDCANCEL);
}

void CFullScreenDlg::OnPaint()
{
    // The pair draws nothing but marks the window as painted; without it Windows would send
    // WM_PAINT again and again.
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    RepaintRuler();
}

CLumivueView* CFullScreenDlg::View() const
{
    // Null when the main window is no frame or its active view is of another class; callers have
    // to check.
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame ? dynamic_cast<CLumivueView*>(pFrame->GetActiveView()) : nullptr;
}

void CFullScreenDlg::RepaintRuler()
{
    if (m_pRuler)
        m_pRuler->PaintOverlayWindow();
}

BOOL CFullScreenDlg::PreTranslateMessage(MSG* pMsg)
{
    // Messages other than WM_KEYDOWN leave pView null and take the normal dialog path.
    CLumivueView* pView = pMsg->message == WM_KEYDOWN ? View() : nullptr;
    if (!pView)
        return CDialog::PreTranslateMessage(pMsg);
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    switch (nKey) {
    case VK_RETURN:
        pView->SendMessage(WM_COMMAND, kSnapshotCommand, 0);
        ShowSaved();
        RepaintRuler();
        return TRUE;
    case 'C':
        pView->SendMessage(WM_COMMAND, kCrossLineCommand, 0);
        RepaintRuler();
        return TRUE;
    case 'F':
        CommandBelowRuler(pView, kParamsCommand);
        return TRUE;
    case 'H':
        CommandBelowRuler(pView, 0);
        return TRUE;
    case 'R':
        CommandBelowRuler(pView, kRulerSettingsCommand);
        return TRUE;
    default:
        // The key is passed on even after moving the cross line, so Escape still reaches the
        // dialog and ends in OnCancel.
        MoveCrossLineBy(pView, nKey);
        return CDialog::PreTranslateMessage(pMsg);
    }
}

// The statics are drawn by the window layer's own widgets, which let the window's image show
// through: the text goes into the window's image, clipped to static 1020, at (10, 10) of it.
void CFullScreenDlg::ShowSaved()
{
    CWnd* pText = GetDlgItem(IDC_SAVED_TEXT);
    if (!pText)
        return;
    CRect rect;
    // GetWindowRect gives screen coordinates, while the drawing below needs those of this window's
    // client area.
    pText->GetWindowRect(&rect);
    ScreenToClient(&rect);
    CClientDC dc(this);
    dc.IntersectClipRect(&rect);
    dc.SetTextColor(kSavedColor);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(rect.left + 10, rect.top + 10, m_strSaved);
}

// nID 0 is the hot-key help.
void CFullScreenDlg::CommandBelowRuler(CLumivueView* pView, UINT nID)
{
    // The overlay is switched before the dialog opens and switched back after it closes. This
    // works because both DoModal and SendMessage return when the dialog is done.
    pView->PlaceRulerOverlay(TRUE);
    RepaintRuler();
    if (nID == 0) {
        CHotkeyHelpDlg help(this);
        help.DoModal();
    } else {
        pView->SendMessage(WM_COMMAND, nID, 0);
    }
    pView->PlaceRulerOverlay(FALSE);
    // Takes the keyboard back from the closed dialog, so the next key arrives here again.
    SetFocus();
    RepaintRuler();
}

void CFullScreenDlg::MoveCrossLineBy(CLumivueView* pView, UINT nKey)
{
    CCameraDevice* pCamera = pView->m_pCamera;
    if (!pCamera || !pCamera->IsPreviewing() || !pCamera->IsCrossLineOn())
        return;
    int bOn = 0;
    int x = 0;
    int y = 0;
    pCamera->GetCrossLineStatus(&bOn, &x, &y);
    CPoint point(x, y);
    if (!MoveCrossLine(nKey, pCamera->GetResolution(), &point))
        return;
    pCamera->EnableCrossLine(1, point.x, point.y);
    RepaintRuler();
}

BOOL CFullScreenDlg::MoveCrossLine(UINT nKey, CSize frame, CPoint* pPoint)
{
    // Smaller frames would give std::clamp a lower bound above the upper one, which is undefined:
    // a width of 2 would ask for 1..0.
    if (frame.cx < 3 || frame.cy < 2)
        return FALSE;
    CPoint point = *pPoint;
    switch (nKey) {
    case VK_SPACE:
        point = CPoint(frame.cx / 2, frame.cy / 2 - 1);
        break;
    case 'A':
        --point.x;
        break;
    case 'D':
        ++point.x;
        break;
    case 'W':
        --point.y;
        break;
    case 'S':
        ++point.y;
        break;
    // Any other key keeps the point, which is still clamped below and reported with TRUE.
    default:
        break;
    }
    // In a 1920 x 1080 frame Space gives (960, 539); A at x = 1 gives 0, which is held at 1, and D
    // stops at 1918.
    point.x = std::clamp(point.x, LONG{1}, LONG{frame.cx - 2});
    point.y = std::clamp(point.y, LONG{1}, LONG{frame.cy - 1});
    *pPoint = point;
    return TRUE;
}
