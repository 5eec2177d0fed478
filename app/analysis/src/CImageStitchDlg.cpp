// The stitching dialog: its two pages on the tab control, and the result of a finished run.
#include "CImageStitchDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "StitchDialog.h"

#include "mfc/CDataExchange.h"
#include "mfc/CWinApp.h"
#include "seamkit/CImageStitching.h"
#include "win32/commctrl.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CImageStitchDlg, CDialog)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_NOTIFY(TCN_SELCHANGE, CImageStitchDlg::IDC_TABS, &CImageStitchDlg::OnTabChange)
END_MESSAGE_MAP()

CImageStitchDlg::CImageStitchDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CImageStitchDlg::~CImageStitchDlg() = default;

void CImageStitchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
}

BOOL CImageStitchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(kIconId) : nullptr;
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    m_tabs.InsertItem(0, appcore::LoadAppString(kIdsInputTab));
    m_tabs.InsertItem(1, appcore::LoadAppString(kIdsResultTab));
    m_input.Create(CStitchInputDlg::IDD, &m_tabs);
    m_result.Create(CStitchResultDlg::IDD, &m_tabs);
    CRect item;
    m_tabs.GetItemRect(0, &item);
    m_nPageTop = item.bottom + 2;
    PlacePages();
    ShowPage(0);
    return TRUE;
}

// Both pages fill the tab control's client area below the tab row.
void CImageStitchDlg::PlacePages()
{
    if (!m_tabs.GetSafeHwnd())
        return;
    CRect page;
    m_tabs.GetClientRect(&page);
    page.top = m_nPageTop;
    for (CDialog* pPage : {static_cast<CDialog*>(&m_input), static_cast<CDialog*>(&m_result)})
        if (pPage->GetSafeHwnd())
            pPage->MoveWindow(&page);
}

void CImageStitchDlg::ShowPage(int nPage)
{
    m_tabs.SetCurSel(nPage);
    if (m_input.GetSafeHwnd())
        m_input.ShowWindow(nPage == 0 ? SW_SHOW : SW_HIDE);
    if (m_result.GetSafeHwnd())
        m_result.ShowWindow(nPage == 1 ? SW_SHOW : SW_HIDE);
}

void CImageStitchDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_tabs.GetSafeHwnd())
        return;
    m_tabs.MoveWindow(0, 0, cx, cy);
    PlacePages();
}

void CImageStitchDlg::OnTabChange(NMHDR* /*pNotify*/, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel() == 1 ? 1 : 0);
    *pResult = 0;
}

// The component's packed rows, top row first, go row by row into the kit's rows, which keep
// the bottom row first; the flip then puts them the right way up.
bool CImageStitchDlg::TakeResult(CxImage* pPicture, RECT* pArea)
{
    CImageStitching* pStitching = m_input.GetStitching();
    SIZE size{0, 0};
    const BYTE* pBits = pStitching ? pStitching->getDstImage(size) : nullptr;
    if (!pBits || size.cx <= 0 || size.cy <= 0 ||
        !pPicture->Create(static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy), 24))
        return false;
    const size_t rowBytes = static_cast<size_t>(size.cx) * 3;
    for (LONG row = 0; row < size.cy; ++row)
        std::memcpy(pPicture->GetBits(static_cast<DWORD>(row)),
                    pBits + static_cast<size_t>(row) * rowBytes, rowBytes);
    pPicture->Flip();
    *pArea = pStitching->getEffectiveArea();
    return true;
}

void CImageStitchDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != CStitchInputDlg::kStitchTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CImageStitching* pStitching = m_input.GetStitching();
    if (pStitching && pStitching->IsProgressing())
        return;
    KillTimer(CStitchInputDlg::kStitchTimer);
    if (!pStitching)
        return;
    CxImage picture;
    RECT area{0, 0, 0, 0};
    if (!TakeResult(&picture, &area)) {
        // A run that found no overlap between two neighbours tells the user once.
        CMessageDlg message(appcore::LoadAppString(kIdsNoResult), L"Scopyra", FALSE);
        message.DoModal();
        return;
    }
    m_result.SetResult(&picture);
    m_result.ShowArea(area);
    ShowPage(1);
}

// The pages cover the whole client area; erasing under them would only flicker.
BOOL CImageStitchDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

void CImageStitchDlg::OnDestroy()
{
    KillTimer(CStitchInputDlg::kStitchTimer);
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    CDialog::OnDestroy();
}

void stitchdialog::RunImageStitching()
{
    CImageStitchDlg dialog;
    dialog.DoModal();
}
