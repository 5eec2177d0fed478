// CImageAdjustDlg: brightness, contrast, saturation and hue of the canvas picture, with a live
// preview (template 144). Brightness and contrast go to the kit's Light when either is not 0,
// then hue and saturation to its Colorize (from a copy of the picture) when either is not 0.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CAdjustPreviewDlg.h"

class CImageAdjustDlg : public CAdjustPreviewDlg {
public:
    enum { IDD = 144 };
    static constexpr int IDC_BRIGHTNESS = 1036;
    static constexpr int IDC_CONTRAST = 1005;
    static constexpr int IDC_SATURATION = 1006;
    static constexpr int IDC_HUE = 1007;
    static constexpr int IDC_PREVIEW = 1042;
    enum Value { kBrightness, kContrast, kSaturation, kHue };

    explicit CImageAdjustDlg(CxImage* pPicture);

protected:
    bool Apply(CxImage* pImage) override;
};
