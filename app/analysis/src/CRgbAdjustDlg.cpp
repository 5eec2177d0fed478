// The RGB shift dialog.
#include "CRgbAdjustDlg.h"

#include "cximage/CxImage.h"

namespace {

// Supplies the base preview dialog with three slider rows, for red, green and blue, each from -128
// to 128, and applies their values to a picture as one channel shift.
constexpr CAdjustPreviewDlg::SliderRow kRows[] = {
    {CRgbAdjustDlg::IDC_RED, 1047, -128, 128},
    {CRgbAdjustDlg::IDC_GREEN, 1048, -128, 128},
    {CRgbAdjustDlg::IDC_BLUE, 1049, -128, 128},
};

} // namespace

CRgbAdjustDlg::CRgbAdjustDlg(CxImage* pPicture)
    : CAdjustPreviewDlg(IDD, IDC_PREVIEW, kRows, static_cast<int>(std::size(kRows)), pPicture)
{}

bool CRgbAdjustDlg::Apply(CxImage* pImage)
{
    return pImage->ShiftRGB(m_nValues[kRed], m_nValues[kGreen], m_nValues[kBlue]);
}
