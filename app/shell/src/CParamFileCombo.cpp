// The parameter-file combo box: the names of a kind's parameter files and the choice of one.
#include "CParamFileCombo.h"

#include "CLumivueView.h"
#include "CameraChoice.h"
#include "LumivueMessages.h"
#include "MainFrameAccess.h"

#include "params/ParamFiles.h"

// Keeps a vector of file names and the combo box's entries in the same order, so a position means
// the same in both. Refill rescans the folder of the current kind and rebuilds the list, so a new
// kind shows only after it. SelectName sets the choice from code, while OnSelChange handles the
// user's pick and passes it to the view.
IMPLEMENT_DYNAMIC(CParamFileCombo, CGuiComboBoxExt)

BEGIN_MESSAGE_MAP(CParamFileCombo, CGuiComboBoxExt)
ON_CONTROL_REFLECT(CBN_SELCHANGE, &CParamFileCombo::OnSelChange)
END_MESSAGE_MAP()

CParamFileCombo::CParamFileCombo()
{
    LoadNames();
}

CParamFileCombo::~CParamFileCombo() = default;

CString CParamFileCombo::GetFolder() const
{
    return shell::ParamFileFolder(m_nCameraKind);
}

void CParamFileCombo::LoadNames()
{
    m_names = params::ScanParamFiles(GetFolder());
}

void CParamFileCombo::Refill()
{
    LoadNames();
    ResetContent();
    for (size_t i = 0; i < m_names.size(); ++i)
        InsertString(static_cast<int>(i), m_names[i]);
}

int CParamFileCombo::SelectName(const CString& strName)
{
    m_nSelection = -1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == strName) {
            m_nSelection = static_cast<int>(i);
            break;
        }
    }
    // Setting the selection from code raises no CBN_SELCHANGE, so no file is loaded here; -1
    // clears the box.
    SetCurSel(m_nSelection);
    return m_nSelection;
}

void CParamFileCombo::OnSelChange()
{
    auto* pView = DYNAMIC_DOWNCAST(CLumivueView, appcore::GetMainActiveView());
    if (!pView) {
        m_nSelection = 0;
        return;
    }
    const int nPosition = GetCurSel();
    if (nPosition < 0)
        return;
    CString strName;
    GetLBText(nPosition, strName);
    // The view handles the position before it loads the file, and m_nSelection still holds the
    // previous choice during both calls.
    pView->SendMessage(WM_PARAMFILECHOSEN, 0, nPosition);
    pView->LoadParamFile(strName);
    m_nSelection = nPosition;
}
