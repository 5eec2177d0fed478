// Fused forms of consecutive pipeline steps: each gives the same bytes as running its steps one
// after another through the module's kernels, in one pass over the frame.
#pragma once

#include "pipeline/BayerCorrections.h"
#include "pipeline/ColorToneState.h"

#include <array>
#include <memory>
#include <vector>

namespace pixlynx::pipeline::detail {

// The black level, the colour gains and (when active) the gamma table composed into one table
// per Bayer site, for one pass of ApplyBayerGains. Null entries are left out.
void ComposeRawTables(BayerGainTables& out, const ByteLut* blackLevel, const BayerGainTables* gains,
                      const ByteLut* gamma);

// The colour-matrix stage 2 tables with the luma and chroma curves folded in, for one published
// set of tone tables. Rebuilt when the set changes; owned by the pipeline object.
class FusedLumaChroma {
public:
    // Sizes the fused tables once, so that Prepare never allocates; throws std::bad_alloc.
    void Reserve();
    // Makes the fused tables current for the set; false when they cannot be allocated (the
    // caller then runs the steps one by one).
    bool Prepare(const std::shared_ptr<const ToneTables>& tables);

    // RgbToYccMatrix then ApplyLumaChromaCurves.
    void MatrixAndCurves(BYTE* picture, int width, int height) const;
    // RgbToYccMatrix, ApplyLumaChromaCurves and YccToRgb.
    void WholeStage(BYTE* picture, int width, int height) const;

private:
    std::shared_ptr<const ToneTables> m_source;
    std::vector<BYTE> m_stage2[3];
};

} // namespace pixlynx::pipeline::detail
