// The page tab control's erase.
#include "CPageTabCtrl.h"

#include "mfc/CDC.h"

// Erases the background around the tabs but leaves out the client area from 2 pixels below the
// first tab downwards; without tabs the base class erases everything.
IMPLEMENT_DYNAMIC(CPageTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CPageTabCtrl, CTabCtrl)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPageTabCtrl::CPageTabCtrl() = default;

CPageTabCtrl::~CPageTabCtrl() = default;

BOOL CPageTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    if (GetItemCount() > 0) {
        CRect tab;
        GetItemRect(0, &tab);
        CRect pages;
        GetClientRect(&pages);
        pages.top = tab.bottom + 2;
        pDC->ExcludeClipRect(&pages);
    }
    return CTabCtrl::OnEraseBkgnd(pDC);
}
