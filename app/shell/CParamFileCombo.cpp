// The parameter-file combo box: the names of a kind's parameter files and the choice of one.
#include "CParamFileCombo.h"

#include "CLumivueView.h"
#include "LumivueApp.h"
#include "LumivueMessages.h"
#include "MainFrameAccess.h"

#include "win32/file.h"

// Offers the ".ini" files of one camera kind's folder as names and passes the user's pick to the
// active view. The names go from disk into m_names, and Refill inserts them into the list in the
// same order, so a list position is also an index into m_names. A changed m_nCameraKind reaches
// both when Refill runs.
IMPLEMENT_DYNAMIC(CParamFileCombo, CGuiComboBoxExt)

BEGIN_MESSAGE_MAP(CParamFileCombo, CGuiComboBoxExt)
ON_CONTROL_REFLECT(CBN_SELCHANGE, &CParamFileCombo::OnSelChange)
END_MESSAGE_MAP()

namespace {

// Length of the extension ".ini" that a listed name leaves out.
constexpr int kExtensionLength = 4;

bool IsDotEntry(const WIN32_FIND_DATAW& data)
{
    return wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0;
}

} // namespace

CParamFileCombo::CParamFileCombo()
{
    // No window exists yet, so this fills m_names alone; the list items wait for Refill.
    LoadNames();
}

CParamFileCombo::~CParamFileCombo() = default;

CString CParamFileCombo::GetFolder() const
{
    // CLumivueView::LoadParamFile builds the same paths from the camera's kind, so the folder
    // names must change in both places.
    CString strFolder = theApp.GetAppFolder() + L"Params/";
    switch (m_nCameraKind) {
    case KIND_CMOS:
        strFolder += L"CMOSE/";
        break;
    case KIND_CCD:
        strFolder += L"CCD/";
        break;
    case KIND_GIGE:
        strFolder += L"GIGE/";
        break;
    default:
        break;
    }
    return strFolder;
}

void CParamFileCombo::LoadNames()
{
    m_names.clear();
    WIN32_FIND_DATAW data{};
    HANDLE hFind = ::FindFirstFileW(GetFolder() + L"*.ini", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (IsDotEntry(data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString strFile(data.cFileName);
        // "gain.ini" has 8 characters, so Left(4) keeps "gain"; the view appends ".ini" again to
        // load it.
        m_names.push_back(strFile.Left(strFile.GetLength() - kExtensionLength));
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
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
    // Stays -1 when no name matches exactly, case included, and SetCurSel(-1) then clears the
    // selection.
    m_nSelection = -1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == strName) {
            m_nSelection = static_cast<int>(i);
            break;
        }
    }
    SetCurSel(m_nSelection);
    return m_nSelection;
}

void CParamFileCombo::OnSelChange()
{
    auto* pView = DYNAMIC_DOWNCAST(CLumivueView, shell::GetMainActiveView());
    if (!pView) {
        m_nSelection = 0;
        return;
    }
    const int nPosition = GetCurSel();
    if (nPosition < 0)
        return;
    CString strName;
    GetLBText(nPosition, strName);
    pView->SendMessage(WM_PARAMFILECHOSEN, 0, nPosition);
    pView->LoadParamFile(strName);
    m_nSelection = nPosition;
}
