// The busy dialog: covering the main window, the indicator and the progress ticks.
#include "CBusyDlg.h"

#include "tallykit/CIMGCount.h"

#include "mfc/CWinApp.h"

// Shows the progress of a running job while a nearly invisible modal dialog covers the main
// window. One source, a counter or a component, is polled on each timer tick and its percentage
// goes to an indicator at the pointer. The source must be set before the dialog opens, because its
// kind becomes the timer id and ticks with another id are passed on unread.
BEGIN_MESSAGE_MAP(CBusyDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBusyDlg::CBusyDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CBusyDlg::~CBusyDlg() = default;

void CBusyDlg::SetCounter(CIMGCount* pCounter)
{
    m_pCounter = pCounter;
    m_pComponent.reset();
    m_nKind = kCounting;
}

void CBusyDlg::SetComponent(std::unique_ptr<Progress> pComponent, int nKind)
{
    m_pCounter = nullptr;
    m_pComponent = std::move(pComponent);
    // The kind must differ from kCounting, otherwise ReadProgress would look at the cleared
    // counter and report the work as finished.
    m_nKind = nKind;
}

BOOL CBusyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pIndicator = std::make_unique<CCursorProgressWnd>(AfxGetInstanceHandle(), m_hWnd);
    m_pIndicator->SetPlacement(CCursorProgressWnd::Placement::BelowPointer);
    m_pIndicator->SetBarColor(RGB(255, 0, 0));
    CWnd* pCovered = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (pCovered && pCovered->GetSafeHwnd()) {
        CRect rect;
        pCovered->GetWindowRect(&rect);
        SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Almost fully transparent: the main window stays in sight while this one holds it modal.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, 1, LWA_ALPHA);
    SetTimer(static_cast<UINT_PTR>(m_nKind), kTickMs, nullptr);
    return TRUE;
}

bool CBusyDlg::ReadProgress(int* pProgress)
{
    if (m_nKind == kCounting) {
        if (!m_pCounter || m_pCounter->getResultStation() != CIMGCount::kStationBusy)
            return false;
        // The product is formed in 64 bits so large counts cannot overflow: 30 of 120 gives 25. A
        // count of zero reads as 0 percent, avoiding a division by zero.
        const int nCount = m_pCounter->getObjCounts();
        *pProgress = nCount > 0
                         ? static_cast<int>(static_cast<long long>(m_pCounter->getCurrentNum()) *
                                            100 / nCount)
                         : 0;
        return true;
    }
    if (!m_pComponent || !m_pComponent->IsWorking())
        return false;
    *pProgress = m_pComponent->Step();
    return true;
}

void CBusyDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != static_cast<UINT_PTR>(m_nKind)) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (ReadProgress(&m_nProgress)) {
        if (m_pIndicator)
            m_pIndicator->SetProgress(m_nProgress);
        return;
    }
    // Once the work has ended, the last value runs on one percent per tick: from 97 the bar shows
    // 97, 98, 99 and 100, and the fifth tick closes the dialog.
    if (m_nProgress <= 100) {
        if (m_pIndicator)
            m_pIndicator->SetProgress(m_nProgress);
        ++m_nProgress;
        return;
    }
    KillTimer(nIDEvent);
    EndDialog(IDCANCEL);
}

void CBusyDlg::OnDestroy()
{
    m_pIndicator.reset();
    CDialog::OnDestroy();
}
