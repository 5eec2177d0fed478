// The resolution combo box: remembers the selection at drop-down, reports a changed choice.
#include "CResolutionCombo.h"

#include "LumivueMessages.h"
#include "MainFrameAccess.h"

#include "mfc/CView.h"

// Compares the selection at drop-down with the one after a pick, and notifies the active view only
// when they differ.
IMPLEMENT_DYNAMIC(CResolutionCombo, CGuiComboBoxExt)

BEGIN_MESSAGE_MAP(CResolutionCombo, CGuiComboBoxExt)
ON_CONTROL_REFLECT(CBN_DROPDOWN, &CResolutionCombo::OnDropDown)
ON_CONTROL_REFLECT(CBN_SELCHANGE, &CResolutionCombo::OnSelChange)
END_MESSAGE_MAP()

CResolutionCombo::CResolutionCombo() = default;

CResolutionCombo::~CResolutionCombo() = default;

void CResolutionCombo::OnDropDown()
{
    m_nSelAtDropDown = GetCurSel();
}

void CResolutionCombo::OnSelChange()
{
    // Opened at entry 2, picking 2 again sends nothing and picking 0 does, so the view is not
    // asked to apply the same resolution twice.
    if (GetCurSel() == m_nSelAtDropDown)
        return;
    if (CView* pView = appcore::GetMainActiveView())
        pView->SendMessage(WM_RESOLUTIONCHOSEN, 0, 0);
}
