// Fused forms of consecutive pipeline steps.
#include "FusedKernels.h"

#include "pipeline/ColorMatrixTables.h"

#include <cstring>
#include <new>

namespace pixlynx::pipeline::detail {
namespace {

// Folds runs of per-sample and per-pixel steps into table lookups, or computed constants where
// those are available, so that one pass replaces several. ComposeRawTables and RawPairTables cover
// black level, gains and gamma on raw rows; FusedLumaChroma covers the colour matrix, the curves
// and, in WholeStage, the way back to RGB. Both classes need Reserve first and Prepare before each
// use, and Prepare skips the rebuild when its input has not changed. The const apply methods read
// the prepared state only, so several strips can share it as long as no Prepare runs meanwhile.
constexpr size_t kStage2Entries = 768 * 256;
constexpr size_t kPairEntries = 65536;

bool SameTables(const BayerGainTables& a, const BayerGainTables& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void BuildPairs(std::vector<WORD>& pairs, const std::array<BYTE, 256>& even,
                const std::array<BYTE, 256>& odd)
{
    for (size_t v = 0; v < kPairEntries; ++v) {
        // The low byte of the index is the sample in the even column and the high byte the one in
        // the odd column. Index 0x2010 gives even[0x10] in the low byte and odd[0x20] in the high
        // byte.
        pairs[v] = static_cast<WORD>(even[v & 0xFF] | (odd[v >> 8] << 8));
    }
}

} // namespace

// Builds one table per colour by sending each value through black level, gain and gamma in that
// order; a null table leaves the value as it is. The object out must not be the gains object,
// since entries already overwritten could be read again.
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

void RawPairTables::Reserve()
{
    for (auto& table : m_pairs) {
        // BuildPairs writes by index without resizing, so this has to run before the first
        // Prepare.
        table.resize(kPairEntries);
    }
}

void RawPairTables::Prepare(const BayerGainTables& composed)
{
    // The tables are compared by content, because the caller composes a fresh object for each
    // frame. Unchanged settings then cost three small comparisons instead of two rebuilds of 65536
    // entries.
    if (m_valid && SameTables(composed, m_composed)) {
        return;
    }
    m_composed = composed;
    BuildPairs(m_pairs[0], composed.red, composed.green);
    BuildPairs(m_pairs[1], composed.green, composed.blue);
    m_valid = true;
}

void RawPairTables::ApplyRows(BYTE* raw, int width, int first, int end) const
{
    for (int y = first; y < end; ++y) {
        BYTE* row = raw + static_cast<ptrdiff_t>(y) * width;
        // The parity comes from the absolute frame row: even rows alternate red and green, odd
        // rows green and blue. Passing rows relative to a strip would swap the colours for a strip
        // with an odd start.
        const WORD* pairs = m_pairs[y & 1].data();
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t v;
            std::memcpy(&v, row + x, 8);
            // Maps eight samples as four pairs. This relies on little-endian order, where the
            // lowest 16 bits hold the first two samples of the row.
            const uint64_t out = static_cast<uint64_t>(pairs[v & 0xFFFF]) |
                                 static_cast<uint64_t>(pairs[(v >> 16) & 0xFFFF]) << 16 |
                                 static_cast<uint64_t>(pairs[(v >> 32) & 0xFFFF]) << 32 |
                                 static_cast<uint64_t>(pairs[v >> 48]) << 48;
            std::memcpy(row + x, &out, 8);
        }
        const auto& even = (y & 1) == 0 ? m_composed.red : m_composed.green;
        const auto& odd = (y & 1) == 0 ? m_composed.green : m_composed.blue;
        // Handles the last width % 8 samples singly. As x is a multiple of 8 here, its parity
        // still tells the colour: a width of 1283 leaves columns 1280 to 1282.
        for (; x < width; ++x) {
            row[x] = (x & 1) == 0 ? even[row[x]] : odd[row[x]];
        }
    }
}

void FusedLumaChroma::Reserve()
{
    for (auto& table : m_stage2) {
        // Reserving 196608 entries up front means the resize in Prepare does not allocate for
        // tables up to that size.
        table.resize(kStage2Entries);
    }
}

bool FusedLumaChroma::Prepare(const std::shared_ptr<const ToneTables>& tables)
{
    if (!tables || !tables->matrix) {
        return false;
    }
    // Comparing pointers is enough because m_source keeps the tables alive, so their address
    // cannot be reused for different ones.
    if (m_source == tables) {
        return true;
    }
    // The old source is dropped before the rebuild. If an allocation fails half-way, the next call
    // does not mistake the partly written tables for finished ones.
    m_source.reset();
    m_computed = ComputeLumaChromaConstants(*tables, &m_constants);
    if (!m_computed) {
        const TwoStageTables& t = tables->matrix->tables;
        const ByteLut* curves[3] = {&tables->lumaCurve, &tables->chromaCurve, &tables->chromaCurve};
        try {
            for (int o = 0; o < 3; ++o) {
                m_stage2[o].resize(t.stage2[o].size());
                for (size_t i = 0; i < t.stage2[o].size(); ++i) {
                    // The curve is applied to the stage-two entries themselves, so the lookup per
                    // pixel gives the curved value at no extra cost. Output 0 takes the luma
                    // curve, outputs 1 and 2 the chroma curve.
                    m_stage2[o][i] = (*curves[o])[t.stage2[o][i]];
                }
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    m_source = tables;
    return true;
}

void FusedLumaChroma::MatrixAndCurves(BYTE* picture, size_t pixels) const
{
    if (m_computed) {
        LumaChromaComputed(m_constants, picture, pixels, LumaChromaOutput::Ycc);
        return;
    }
    const TwoStageTables& t = m_source->matrix->tables;
    const WORD* s1[3] = {t.stage1[0].data(), t.stage1[1].data(), t.stage1[2].data()};
    const BYTE* s2[3] = {m_stage2[0].data(), m_stage2[1].data(), m_stage2[2].data()};
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const size_t b = p[0];
        // Green and red together index stage one, whose result times 256 plus blue indexes stage
        // two. All three inputs are read before p is overwritten.
        const size_t gr = p[1] * 256u + p[2];
        p[0] = s2[0][s1[0][gr] * 256u + b];
        p[1] = s2[1][s1[1][gr] * 256u + b];
        p[2] = s2[2][s1[2][gr] * 256u + b];
    }
}

void FusedLumaChroma::WholeStage(BYTE* picture, size_t pixels) const
{
    if (m_computed) {
        LumaChromaComputed(m_constants, picture, pixels, LumaChromaOutput::Bgr);
        return;
    }
    const TwoStageTables& t = m_source->matrix->tables;
    const WORD* s1[3] = {t.stage1[0].data(), t.stage1[1].data(), t.stage1[2].data()};
    const BYTE* s2[3] = {m_stage2[0].data(), m_stage2[1].data(), m_stage2[2].data()};
    const YccToRgbView back = YccToRgbLookup();
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const size_t b = p[0];
        const size_t gr = p[1] * 256u + p[2];
        const size_t y = s2[0][s1[0][gr] * 256u + b];
        const size_t cr = s2[1][s1[1][gr] * 256u + b];
        const size_t cb = s2[2][s1[2][gr] * 256u + b];
        // Blue needs y and cb, and red needs y and cr, so one lookup each is enough. Green depends
        // on all three, so cb and cr are first reduced to a partial value that is then combined
        // with y.
        p[0] = back.blue[y * 256 + cb];
        p[1] = back.green[back.greenPartial[cb * 256 + cr] * 256u + y];
        p[2] = back.red[y * 256 + cr];
    }
}

} // namespace pixlynx::pipeline::detail
