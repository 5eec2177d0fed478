// The Bayer steps of the pixel pipeline that a camera model may replace: the twelve
// interpolation variants, the row pair of the fast 2x2 demosaic, the colour gains, the two Bayer
// filters and the tone and correction steps. A camera whose sensor has another Bayer phase, or
// that runs other variants, brings a table of its own; the device object owns a pointer to the
// table it runs with (the base table unless its model sets another) and hands it to the
// pipeline with every frame. The pipeline's dispatch (RawToRgbBase, the colour gains of the
// frame pipeline, ApplyBayerFilter, FastDemosaic) calls the steps through the table; the base
// table's entries keep their strip and vector forms, so a camera that replaces nothing gets
// the same bytes as before.
//
// A table is immutable and lives as long as every device that points to it (a model keeps its
// table in static storage). Every entry is set.
#pragma once

#include "pipeline/BayerCorrections.h"
#include "pipeline/BayerInterpolation.h"

#include <array>

namespace pixlynx::pipeline {

using InterpolationFn = void (*)(int width, int height, BYTE* output, const BYTE* raw);
using BayerGainsFn = void (*)(int width, int height, BYTE* raw, const BayerGainTables& gains);
using SharpenBayerFn = void (*)(int width, int height, BYTE* raw);
using SharpenBayerAdaptiveFn = void (*)(int width, int height, BYTE* raw, BayerSettings& settings);
using BayerCellStepFn = void (*)(BYTE* raw, int width, int height, const BayerSettings& settings);

struct BayerSteps {
    // InterpolateBayer0 .. InterpolateBayer11: sets A (0..3), B (4..7) and C (8..11), each for
    // flip modes 0, 2, 1 and 3 in that order (the layout of pipeline/BayerInterpolation.h).
    std::array<InterpolationFn, 12> interpolate;
    FastDemosaicRowFn fastDemosaicRow;
    BayerGainsFn applyGains;
    SharpenBayerFn sharpen;                 // the Bayer filter of kind 1
    SharpenBayerAdaptiveFn sharpenAdaptive; // the Bayer filter of kind 2
    BayerCellStepFn toneCurve;              // ToneCurveStep: crosstalk fix and tone curve
    BayerCellStepFn bayerCorrection;        // BayerCorrectionStep: diagonal excess damping
};

// The base camera's steps (red at even rows and columns): the variants of
// pipeline/BayerInterpolation.h, ApplyBayerGains, SharpenBayer, SharpenBayerAdaptive,
// CorrectBayerTone2 and CorrectBayerPixels1.
const BayerSteps& BaseBayerSteps();

// The table itself when given, else the base table.
inline const BayerSteps& StepsOr(const BayerSteps* steps)
{
    return steps != nullptr ? *steps : BaseBayerSteps();
}

} // namespace pixlynx::pipeline
