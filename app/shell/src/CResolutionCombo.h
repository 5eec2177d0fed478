// CResolutionCombo: the video tool bar's chooser of the camera's stream resolution (a drop-down
// list in the kit's look). The main frame and the view fill it from the camera's resolution
// list; when the user picks another entry than the one shown when the list dropped down, the
// box sends WM_RESOLUTIONCHOSEN (both parameters 0) to the main frame's active view, which reads
// the selection.
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/CGuiComboBoxExt.h"

class CResolutionCombo : public CGuiComboBoxExt {
    DECLARE_DYNAMIC(CResolutionCombo)
public:
    CResolutionCombo();
    ~CResolutionCombo() override;

protected:
    afx_msg void OnDropDown();
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    int m_nSelAtDropDown = -1; // the selection when the list last dropped down
};
