// CParamFileCombo: the video tool bar's list of the saved camera parameter files of the current
// camera kind: the "*.ini" files of the program folder's "Params/CMOSE/", "Params/CCD/" or
// "Params/GIGE/" (kind 0, 1, 2; any other kind lists "Params/" itself), shown without their
// extension in the order the folder search gives. The view sets the kind before each refill.
// When the user picks an entry, the box sends WM_PARAMFILECHOSEN (lParam the position) to the
// main frame's active view and then has the view load that parameter file.
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/CGuiComboBoxExt.h"

#include "mfc/CString.h"

#include <vector>

class CParamFileCombo : public CGuiComboBoxExt {
    DECLARE_DYNAMIC(CParamFileCombo)
public:
    // Folder choice of SetCameraKind.
    enum { KIND_CMOS = 0, KIND_CCD = 1, KIND_GIGE = 2 };

    // Loads the names for the initial kind (-1: the "Params" folder itself).
    CParamFileCombo();
    ~CParamFileCombo() override;

    void SetCameraKind(int nKind) { m_nCameraKind = nKind; }
    int GetCameraKind() const { return m_nCameraKind; }
    // Reloads the names for the current kind and lists them.
    void Refill();
    // Selects the first entry whose name equals strName; nothing is selected when there is
    // none. The selection field takes the position (-1 for none), which is returned.
    int SelectName(const CString& strName);
    int GetSelection() const { return m_nSelection; }
    const std::vector<CString>& GetNames() const { return m_names; }
    // The folder searched for the current kind, with its trailing separator.
    CString GetFolder() const;

protected:
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    void LoadNames();

    std::vector<CString> m_names; // parameter set names, in folder-search order
    int m_nSelection = -1;
    int m_nCameraKind = -1;
};
