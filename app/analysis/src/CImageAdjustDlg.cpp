// The brightness, contrast and colour dialog.
#include "CImageAdjustDlg.h"

#include "cximage/CxImage.h"

namespace {

// Offers four sliders, one per row here, and applies their values to an image. CAdjustPreviewDlg
// receives the rows and the picture; Apply does brightness and contrast first, then hue and
// saturation, and skips a step whose values are both 0.
constexpr CAdjustPreviewDlg::SliderRow kRows[] = {
    {CImageAdjustDlg::IDC_BRIGHTNESS, 1037, -255, 255},
    {CImageAdjustDlg::IDC_CONTRAST, 1038, -100, 100},
    {CImageAdjustDlg::IDC_SATURATION, 1039, -255, 255},
    {CImageAdjustDlg::IDC_HUE, 1040, -128, 128},
};

} // namespace

CImageAdjustDlg::CImageAdjustDlg(CxImage* pPicture)
    : CAdjustPreviewDlg(IDD, IDC_PREVIEW, kRows, static_cast<int>(std::size(kRows)), pPicture)
{}

bool CImageAdjustDlg::Apply(CxImage* pImage)
{
    const int nBrightness = m_nValues[kBrightness];
    const int nContrast = m_nValues[kContrast];
    if ((nBrightness != 0 || nContrast != 0) && !pImage->Light(nBrightness, nContrast))
        return false;
    const int nHue = m_nValues[kHue];
    const int nSaturation = m_nValues[kSaturation];
    if (nHue != 0 || nSaturation != 0) {
        // Copied after the light step, so the colour step builds on its result.
        const CxImage source(*pImage);
        return pImage->Colorize(source, nHue, nSaturation, 0);
    }
    return true;
}
