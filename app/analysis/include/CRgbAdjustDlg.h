// CRgbAdjustDlg: the red, green and blue shifts of the canvas picture, with a live preview
// (template 145). The kit's ShiftRGB runs on every preview and on OK, even with all three at 0.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CAdjustPreviewDlg.h"

class CRgbAdjustDlg : public CAdjustPreviewDlg {
public:
    enum { IDD = 145 };
    static constexpr int IDC_RED = 1043;
    static constexpr int IDC_GREEN = 1044;
    static constexpr int IDC_BLUE = 1045;
    static constexpr int IDC_PREVIEW = 1046;
    enum Value { kRed, kGreen, kBlue };

    explicit CRgbAdjustDlg(CxImage* pPicture);

protected:
    bool Apply(CxImage* pImage) override;
};
