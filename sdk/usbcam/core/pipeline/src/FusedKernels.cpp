// Fused forms of consecutive pipeline steps.
#include "FusedKernels.h"

#include "pipeline/ColorMatrixTables.h"

#include <new>

namespace pixlynx::pipeline::detail {
namespace {

constexpr size_t kStage2Entries = 768 * 256;

} // namespace

void ComposeRawTables(BayerGainTables& out, const ByteLut* blackLevel, const BayerGainTables* gains,
                      const ByteLut* gamma)
{
    std::array<BYTE, 256>* const sites[3] = {&out.red, &out.green, &out.blue};
    const std::array<const std::array<BYTE, 256>*, 3> gainOf = {
        gains != nullptr ? &gains->red : nullptr, gains != nullptr ? &gains->green : nullptr,
        gains != nullptr ? &gains->blue : nullptr};
    for (int site = 0; site < 3; ++site) {
        for (int v = 0; v < 256; ++v) {
            BYTE s = static_cast<BYTE>(v);
            if (blackLevel != nullptr) {
                s = (*blackLevel)[s];
            }
            if (gainOf[site] != nullptr) {
                s = (*gainOf[site])[s];
            }
            if (gamma != nullptr) {
                s = (*gamma)[s];
            }
            (*sites[site])[v] = s;
        }
    }
}

void FusedLumaChroma::Reserve()
{
    for (auto& table : m_stage2) {
        table.resize(kStage2Entries);
    }
}

bool FusedLumaChroma::Prepare(const std::shared_ptr<const ToneTables>& tables)
{
    if (!tables || !tables->matrix) {
        return false;
    }
    if (m_source == tables) {
        return true;
    }
    m_source.reset();
    const TwoStageTables& t = tables->matrix->tables;
    const ByteLut* curves[3] = {&tables->lumaCurve, &tables->chromaCurve, &tables->chromaCurve};
    try {
        for (int o = 0; o < 3; ++o) {
            m_stage2[o].resize(t.stage2[o].size());
            for (size_t i = 0; i < t.stage2[o].size(); ++i) {
                m_stage2[o][i] = (*curves[o])[t.stage2[o][i]];
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_source = tables;
    return true;
}

void FusedLumaChroma::MatrixAndCurves(BYTE* picture, int width, int height) const
{
    const TwoStageTables& t = m_source->matrix->tables;
    const WORD* s1[3] = {t.stage1[0].data(), t.stage1[1].data(), t.stage1[2].data()};
    const BYTE* s2[3] = {m_stage2[0].data(), m_stage2[1].data(), m_stage2[2].data()};
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const size_t b = p[0];
        const size_t gr = p[1] * 256u + p[2];
        p[0] = s2[0][s1[0][gr] * 256u + b];
        p[1] = s2[1][s1[1][gr] * 256u + b];
        p[2] = s2[2][s1[2][gr] * 256u + b];
    }
}

void FusedLumaChroma::WholeStage(BYTE* picture, int width, int height) const
{
    const TwoStageTables& t = m_source->matrix->tables;
    const WORD* s1[3] = {t.stage1[0].data(), t.stage1[1].data(), t.stage1[2].data()};
    const BYTE* s2[3] = {m_stage2[0].data(), m_stage2[1].data(), m_stage2[2].data()};
    const YccToRgbView back = YccToRgbLookup();
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const size_t b = p[0];
        const size_t gr = p[1] * 256u + p[2];
        const size_t y = s2[0][s1[0][gr] * 256u + b];
        const size_t cr = s2[1][s1[1][gr] * 256u + b];
        const size_t cb = s2[2][s1[2][gr] * 256u + b];
        p[0] = back.blue[y * 256 + cb];
        p[1] = back.green[back.greenPartial[cb * 256 + cr] * 256u + y];
        p[2] = back.red[y * 256 + cr];
    }
}

} // namespace pixlynx::pipeline::detail
