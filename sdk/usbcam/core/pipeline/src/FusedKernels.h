// Fused forms of consecutive pipeline steps: each gives the same bytes as running its steps one
// after another through the module's kernels, in one pass over the frame (or over one strip of
// it: every form here works on any run of whole rows).
#pragma once

#include "LumaChromaKernels.h"
#include "pipeline/BayerCorrections.h"
#include "pipeline/ColorToneState.h"

#include <array>
#include <memory>
#include <vector>

namespace pixlynx::pipeline::detail {

// The black level, the colour gains and (when active) the gamma table composed into one table
// per Bayer site. Null entries are left out.
void ComposeRawTables(BayerGainTables& out, const ByteLut* blackLevel, const BayerGainTables* gains,
                      const ByteLut* gamma);

// The composed raw tables applied two samples per lookup: for each row parity a table of 65536
// pairs (the sample at an even column in the low byte, the one after it in the high byte),
// rebuilt only when the composed tables change. Owned by the pipeline object.
class RawPairTables {
public:
    // Sizes the pair tables once, so that Prepare never allocates; throws std::bad_alloc.
    void Reserve();
    // Makes the tables current for the composed per-site tables.
    void Prepare(const BayerGainTables& composed);
    // ApplyBayerGains with the composed tables on rows first to end - 1 of the frame; first is
    // even, so that each row keeps its Bayer phase.
    void ApplyRows(BYTE* raw, int width, int first, int end) const;

private:
    BayerGainTables m_composed;
    bool m_valid = false;
    std::vector<WORD> m_pairs[2]; // by row parity: red-green rows, green-blue rows
};

// The luma/chroma stage for one published set of tone tables: computed (LumaChromaKernels.h)
// where the set allows it, else through the colour-matrix stage 2 tables with the luma and
// chroma curves folded in. Rebuilt when the set changes; owned by the pipeline object.
class FusedLumaChroma {
public:
    // Sizes the fused tables once, so that Prepare never allocates; throws std::bad_alloc.
    void Reserve();
    // Makes the stage current for the set; false when the fused tables cannot be allocated (the
    // caller then runs the steps one by one).
    bool Prepare(const std::shared_ptr<const ToneTables>& tables);
    // Whether the stage of the current set is computed rather than looked up.
    bool Computed() const { return m_computed; }

    // RgbToYccMatrix then ApplyLumaChromaCurves, on pixels pixels of 3 bytes.
    void MatrixAndCurves(BYTE* picture, size_t pixels) const;
    // RgbToYccMatrix, ApplyLumaChromaCurves and YccToRgb.
    void WholeStage(BYTE* picture, size_t pixels) const;

private:
    std::shared_ptr<const ToneTables> m_source;
    bool m_computed = false;
    LumaChromaConstants m_constants{};
    std::vector<BYTE> m_stage2[3];
};

} // namespace pixlynx::pipeline::detail
