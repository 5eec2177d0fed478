// CPictureProcessor: the picture commands, each a call into the picture kit or the edge
// detector, three of them after a dialog.
#include "CPictureProcessor.h"

#include "CImageAdjustDlg.h"
#include "CRgbAdjustDlg.h"
#include "CRotateDlg.h"
#include "CannyEdgeDetector.h"

#include "cximage/CxImage.h"
#include "mfc/CWaitCursor.h"

#include <vector>

namespace analysis {
namespace {

// Runs each picture command on the caller's CxImage and returns whether it succeeded. Every
// command first turns away a null or invalid picture through HasPicture. Blur, Sharpen, Emboss,
// Mirror and Invert then pass straight to a CxImage method. DetectEdges copies the pixels into a
// packed grey buffer, lets the detector fill a second one and writes that back inverted. Rotate,
// AdjustLight and AdjustRGB open a modal dialog first and return false unless it closes with OK.
constexpr long kBlurKernel[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
// Equals the kernel's sum, eight neighbours of 1 plus a centre of 8, so an even area keeps its
// level: 16 * 100 / 16 = 100. Changing one without the other would also brighten or darken the
// picture.
constexpr long kBlurDivisor = 16;
constexpr double kEdgeSigma = 0.1;
constexpr double kEdgeRatioLow = 0.9;
constexpr double kEdgeRatioHigh = 0.76;

// The grey level of every pixel, rows in the stored order (bottom row first).
std::vector<unsigned char> GreyLevels(const CxImage& picture)
{
    const size_t width = picture.GetWidth();
    const size_t height = picture.GetHeight();
    const size_t bytesPerPixel = picture.GetBpp() / 8u;
    std::vector<unsigned char> grey(width * height);
    for (size_t y = 0; y < height; ++y) {
        // Stored rows are padded to a multiple of four bytes while the grey buffer is packed, so
        // each row start is asked for anew: 5 pixels of 24 bits fill 15 bytes of a 16-byte row.
        const BYTE* row = picture.GetBits(static_cast<DWORD>(y));
        unsigned char* out = grey.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const BYTE* px = row + x * bytesPerPixel;
            // Averages the three channels as int and drops the remainder: 10, 20 and 40 give 70 /
            // 3 = 23.
            out[x] = bytesPerPixel == 1 ? px[0]
                                        : static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
        }
    }
    return grey;
}

// Edge pixels become black and all others white, in every channel.
void WriteComplement(const std::vector<unsigned char>& edges, CxImage* pPicture)
{
    const size_t width = pPicture->GetWidth();
    const size_t bytesPerPixel = pPicture->GetBpp() / 8u;
    for (size_t y = 0; y < pPicture->GetHeight(); ++y) {
        BYTE* row = pPicture->GetBits(static_cast<DWORD>(y));
        const unsigned char* in = edges.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            for (size_t c = 0; c < bytesPerPixel; ++c)
                row[x * bytesPerPixel + c] = static_cast<BYTE>(255 - in[x]);
        }
    }
}

bool HasPicture(const CxImage* pImage)
{
    return pImage && pImage->IsValid();
}

} // namespace
} // namespace analysis

using analysis::HasPicture;

bool CPictureProcessor::Blur(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CWaitCursor wait;
    return pImage->Filter(analysis::kBlurKernel, 3, analysis::kBlurDivisor, 0);
}

bool CPictureProcessor::Sharpen(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CWaitCursor wait;
    return pImage->UnsharpMask(5.0f, 0.5f, 0);
}

bool CPictureProcessor::Emboss(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CWaitCursor wait;
    return pImage->fudiao();
}

bool CPictureProcessor::Mirror(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CWaitCursor wait;
    return pImage->Mirror();
}

bool CPictureProcessor::Invert(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CWaitCursor wait;
    return pImage->Negative();
}

// Pictures of other depths than 8 and 24 bits are refused.
bool CPictureProcessor::DetectEdges(CxImage* pImage)
{
    // GreyLevels and WriteComplement address whole bytes per pixel; below 8 bits their
    // bytesPerPixel would be 0.
    if (!HasPicture(pImage) || (pImage->GetBpp() != 8 && pImage->GetBpp() != 24))
        return false;
    CWaitCursor wait;
    const std::vector<unsigned char> grey = analysis::GreyLevels(*pImage);
    std::vector<unsigned char> edges(grey.size());
    CannyEdgeDetector(grey.data(), static_cast<int>(pImage->GetWidth()),
                      static_cast<int>(pImage->GetHeight()), analysis::kEdgeSigma,
                      analysis::kEdgeRatioLow, analysis::kEdgeRatioHigh, edges.data());
    analysis::WriteComplement(edges, pImage);
    return true;
}

bool CPictureProcessor::Rotate(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    // The wait cursor comes only after the dialog has closed, so the user does not choose under an
    // hourglass.
    CRotateDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    CWaitCursor wait;
    // The index follows the dialog's list 90, 180, 270, clockwise; 270 to the right is one quarter
    // turn to the left.
    switch (dialog.m_nIndex) {
    case 0:
        return pImage->RotateRight();
    case 1:
        return pImage->Rotate180();
    case 2:
        return pImage->RotateLeft();
    default:
        return false;
    }
}

bool CPictureProcessor::AdjustLight(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CImageAdjustDlg dialog(pImage);
    return dialog.DoModal() == IDOK;
}

bool CPictureProcessor::AdjustRGB(CxImage* pImage)
{
    if (!HasPicture(pImage))
        return false;
    CRgbAdjustDlg dialog(pImage);
    return dialog.DoModal() == IDOK;
}
