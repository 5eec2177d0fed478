// The Bayer steps of the cameras whose cells start with blue.
#include "models/BggrBayer.h"

#include "models/FpgaBayerSteps.h"
#include "pipeline/InterpolationLayout.h"

namespace pixlynx::models {
namespace {

// Builds the table of Bayer steps for sensors whose cells start with blue. The small wrappers fix
// the cell phase or the cell sites, so that the shared pipeline functions fit the table's
// signatures. MakeSteps puts them over a copy of the FPGA family's table, and BggrBayerSteps hands
// out the one finished table.
template <int Variant>
void BggrInterpolate(int width, int height, BYTE* output, const BYTE* raw)
{
    pipeline::InterpolateLayout(FpgaVariantLayout(Variant), pipeline::CellPhase::Bggr, width,
                                height, output, raw);
}

void BggrApplyBayerGains(int width, int height, BYTE* raw, const pipeline::BayerGainTables& gains)
{
    pipeline::ApplyBayerGains(width, height, raw, gains, kBggrCellSites);
}

void BggrSharpenBayerAdaptive(int width, int height, BYTE* raw, pipeline::BayerSettings& settings)
{
    pipeline::SharpenBayerAdaptive(width, height, raw, settings, kBggrCellSites);
}

pipeline::BayerSteps MakeSteps()
{
    // This is a copy, so the family's own table stays as it is and entries not assigned below keep
    // the family's steps.
    pipeline::BayerSteps steps = FpgaBayerSteps();
    steps.interpolate[8] = BggrInterpolate<8>;
    steps.interpolate[9] = BggrInterpolate<9>;
    steps.interpolate[10] = BggrInterpolate<10>;
    steps.interpolate[11] = BggrInterpolate<11>;
    steps.applyGains = BggrApplyBayerGains;
    steps.sharpen = pipeline::SharpenBayer;
    steps.sharpenAdaptive = BggrSharpenBayerAdaptive;
    steps.toneCurve = pipeline::CorrectBayerTone0;
    steps.bayerCorrection = pipeline::CorrectBayerPixels3;
    return steps;
}

} // namespace

const pipeline::BayerSteps& BggrBayerSteps()
{
    // Built on the first call; later calls return the same object.
    static const pipeline::BayerSteps kSteps = MakeSteps();
    return kSteps;
}

} // namespace pixlynx::models
