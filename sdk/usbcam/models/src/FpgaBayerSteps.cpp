// The Bayer steps of the FPGA camera family.
#include "models/FpgaBayerSteps.h"

#include <cstddef>

namespace pixlynx::models {
namespace {

using pipeline::InterpolationSet;
using pipeline::PixelFill;
using pipeline::RowMap;
using pipeline::VariantLayout;

// Supplies the Bayer processing steps of these cameras as one table of functions. The generic
// pipeline routines do the work; thin wrappers fix the variant layout, the cell phase or the cell
// sites, so that the functions fit the plain signatures of the table. The layouts are ordered by
// output set, with 0..3 for Grey8, 4..7 for Grey24 and 8..11 for Colour, and callers select them
// by that position. Nothing here changes after start-up.
constexpr VariantLayout kFpgaVariants[12] = {
    {InterpolationSet::Grey8,
     RowMap::Flipped,
     false,
     PixelFill::LastThreeFromFourthLast,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::Straight,
     false,
     PixelFill::LastFourFromFifthLast,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::Flipped,
     true,
     PixelFill::FirstFourFromFifth,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::StraightHigh,
     true,
     PixelFill::FirstThreeFromFourth,
     {{-1, -2}, {0, 1}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::Flipped,
     false,
     PixelFill::LastThreeFromFourthLast,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::Straight,
     false,
     PixelFill::LastFourFromFifthLast,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::Flipped,
     true,
     PixelFill::FirstFourFromFifth,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::StraightHigh,
     true,
     PixelFill::FirstThreeFromFourth,
     {{0, 1}, {-1, -2}, {0, 0}},
     2},
    {InterpolationSet::Colour,
     RowMap::Flipped,
     false,
     PixelFill::LastFourFromFifthLast,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Colour,
     RowMap::Flipped,
     true,
     PixelFill::FirstFourFromFifth,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Colour,
     RowMap::Straight,
     false,
     PixelFill::LastFourFromFifthLast,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
    {InterpolationSet::Colour,
     RowMap::Straight,
     true,
     PixelFill::FirstThreeFromFourth,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
};

// The variant is a template argument, so each layout gets its own function without an extra
// parameter. An index outside 0..11 must not be instantiated.
template <int Variant>
void FpgaInterpolate(int width, int height, BYTE* output, const BYTE* raw)
{
    pipeline::InterpolateLayout(kFpgaVariants[Variant], pipeline::CellPhase::Grbg, width, height,
                                output, raw);
}

void FpgaApplyBayerGains(int width, int height, BYTE* raw, const pipeline::BayerGainTables& gains)
{
    pipeline::ApplyBayerGains(width, height, raw, gains, kFpgaCellSites);
}

void FpgaSharpenBayer(int width, int height, BYTE* raw)
{
    pipeline::SharpenBayer(width, height, raw, kFpgaCellSites);
}

void FpgaSharpenBayerAdaptive(int width, int height, BYTE* raw, pipeline::BayerSettings& settings)
{
    pipeline::SharpenBayerAdaptive(width, height, raw, settings, kFpgaCellSites);
}

} // namespace

const pipeline::VariantLayout& FpgaVariantLayout(int variant)
{
    // An index outside the table falls back to 8, the first colour layout.
    return kFpgaVariants[variant >= 0 && variant < 12 ? variant : 8];
}

const pipeline::BayerSteps& FpgaBayerSteps()
{
    // Static storage keeps the returned reference valid for the whole program. Entry n must stay
    // FpgaInterpolate<n>, or the table would disagree with FpgaVariantLayout.
    static constexpr pipeline::BayerSteps kSteps{
        {FpgaInterpolate<0>, FpgaInterpolate<1>, FpgaInterpolate<2>, FpgaInterpolate<3>,
         FpgaInterpolate<4>, FpgaInterpolate<5>, FpgaInterpolate<6>, FpgaInterpolate<7>,
         FpgaInterpolate<8>, FpgaInterpolate<9>, FpgaInterpolate<10>, FpgaInterpolate<11>},
        FpgaFastDemosaicRow,
        FpgaApplyBayerGains,
        FpgaSharpenBayer,
        FpgaSharpenBayerAdaptive,
        pipeline::CorrectBayerTone3,
        pipeline::CorrectBayerPixels2};
    return kSteps;
}

// Turns two raw rows into one row of three-byte pixels by sliding a 2x2 window one sample at a
// time. rawRowPair must hold 2 * width bytes.
void FpgaFastDemosaicRow(int width, int /*height*/, BYTE* outputRow, const BYTE* rawRowPair)
{
    if (outputRow == nullptr || rawRowPair == nullptr) {
        return;
    }
    const BYTE* first = rawRowPair;
    const BYTE* second = rawRowPair + width;
    // The window needs a right neighbour, so the last pixel is not written: a width of 640 fills
    // pixels 0..638.
    for (int i = 0; i + 1 < width; ++i) {
        // The cell pattern swaps at each step. At even positions the first row starts with green
        // and the second with blue; at odd positions red and green lead instead.
        const bool odd = (i & 1) != 0;
        BYTE* pixel = outputRow + static_cast<ptrdiff_t>(i) * 3;
        pixel[0] = odd ? second[i + 1] : second[i];
        // Each green sample is halved before the sum, so the result fits a byte: 255 and 255 give
        // 254, and 3 and 5 give 1 + 2 = 3.
        pixel[1] = static_cast<BYTE>(odd ? second[i] / 2 + first[i + 1] / 2
                                         : second[i + 1] / 2 + first[i] / 2);
        pixel[2] = odd ? first[i] : first[i + 1];
    }
}

} // namespace pixlynx::models
