// The colour and tone state of one device object.
#include "pipeline/ColorToneState.h"

#include "pipeline/BlackLevel.h"
#include "pipeline/GammaTable.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>

namespace pixlynx::pipeline {

// Keeps the colour matrix, tone curves and black-level table for frame processing as one read-only
// set behind a shared pointer. A setter holds m_writeLock, records its parameter and lets Publish
// copy the current set, change the copy and swap it in. m_tablesLock covers just the pointer, so a
// caller of Tables() does not wait for a rebuild, and a frame keeps the set it took even when a
// newer one appears. Starting values are built here, with a gamma table that changes nothing.
ColorToneState::ColorToneState()
{
    m_params.m_nBlkOffset = 10;
    auto tables = std::make_shared<ToneTables>();
    tables->matrix = BuildColorMatrixTables(m_params);
    pipeline::BuildLumaCurve(tables->lumaCurve, 42, 128);
    tables->lumaShape = {42, 128};
    BuildChromaCurve(tables->chromaCurve, 8);
    tables->chromaSaturation = 8;
    BuildBlackLevelTable(tables->blackLevel, m_params.m_nBlkOffset);
    for (int i = 0; i < 256; ++i) {
        tables->gammaLut[i] = static_cast<BYTE>(i);
    }
    Store(std::move(tables));
}

std::shared_ptr<const ToneTables> ColorToneState::Tables() const
{
    std::lock_guard<std::mutex> lock(m_tablesLock);
    return m_tables;
}

void ColorToneState::Store(std::shared_ptr<const ToneTables> tables)
{
    std::lock_guard<std::mutex> lock(m_tablesLock);
    m_tables.swap(tables);
    // The old set goes when the last frame that holds it lets go, outside the lock.
}

// Call with m_writeLock held: two unguarded callers could copy the same set, and the later store
// would drop the other's change.
template <typename Change>
void ColorToneState::Publish(Change change)
{
    auto next = std::make_shared<ToneTables>(*Tables());
    change(*next);
    Store(std::move(next));
}

SensorColorParams ColorToneState::Params() const
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    return m_params;
}

LONG ColorToneState::SetParams(const SensorColorParams& params)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    // Built before anything changes, so a null result leaves both the parameters and the published
    // set as they were.
    auto matrix = BuildColorMatrixTables(params);
    if (!matrix) {
        return 19;
    }
    m_params = params;
    Publish([&](ToneTables& t) {
        t.matrix = std::move(matrix);
        BuildBlackLevelTable(t.blackLevel, params.m_nBlkOffset);
    });
    return 0;
}

LONG ColorToneState::SetCoefficient(MatrixCoefficient which, LONG value)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    SensorColorParams next = m_params;
    // The low 16 bits are taken as a signed number, so 65535 becomes -1.
    const SHORT v = static_cast<SHORT>(static_cast<WORD>(value & 0xFFFF));
    switch (which) {
    case MatrixCoefficient::Rr:
        next.m_nRr = v;
        break;
    case MatrixCoefficient::Rg:
        next.m_nRg = v;
        break;
    case MatrixCoefficient::Gr:
        next.m_nGr = v;
        break;
    case MatrixCoefficient::Gg:
        next.m_nGg = v;
        break;
    case MatrixCoefficient::Br:
        next.m_nBr = v;
        break;
    case MatrixCoefficient::Bg:
        next.m_nBg = v;
        break;
    }
    auto matrix = BuildColorMatrixTables(next);
    if (!matrix) {
        return 19;
    }
    m_params = next;
    Publish([&](ToneTables& t) { t.matrix = std::move(matrix); });
    return 0;
}

LONG ColorToneState::SetContrastValue(LONG value, int colorMode)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    // Values past 32 start again at 1: 33 gives 1 and 64 gives 32. The wider type keeps the
    // subtraction from overflowing at the smallest LONG.
    int contrast = static_cast<int>((static_cast<int64_t>(value) - 1) % 32) + 1;
    if (colorMode == 1) {
        contrast += 2;
    }
    m_nContrast = contrast;
    // Contrast 16 gives knee 127 and 32 gives 255; the mask keeps the low eight bits.
    const int knee = (8 * contrast - 1) & 0xFF;
    Publish([&](ToneTables& t) {
        pipeline::BuildLumaCurve(t.lumaCurve, 42, knee);
        t.lumaShape = {42, knee};
    });
    return 0;
}

// Takes back the 2 that SetContrastValue added: 10 set in mode 1 is stored as 12 and read as 10,
// while the listed device types get 12. The caller must pass the same mode as when setting.
LONG ColorToneState::GetContrastValue(int colorMode, int deviceType) const
{
    const int contrast = m_nContrast.load();
    const bool keeps =
        deviceType == protocol::kTypeMicroVX1200C || deviceType == protocol::kTypeMicroVX600C ||
        deviceType == protocol::kTypeMicroVX300C || deviceType == protocol::kTypeMicroVX600C2;
    return colorMode == 1 && !keeps ? contrast - 2 : contrast;
}

void ColorToneState::BuildLumaCurve(int slope, int knee)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    Publish([&](ToneTables& t) {
        pipeline::BuildLumaCurve(t.lumaCurve, slope, knee);
        t.lumaShape = {slope, knee};
    });
}

void ColorToneState::SetLumaCurve(const ByteLut& curve)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    Publish([&](ToneTables& t) {
        t.lumaCurve = curve;
        // A curve handed in whole comes with no slope and knee, so the recorded shape returns to
        // its default.
        t.lumaShape = CurveShape{};
    });
}

LONG ColorToneState::SetSaturation(LONG value)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    const int saturation = static_cast<int>(std::clamp<LONG>(value, 1, 16));
    m_nSaturation = saturation;
    Publish([&](ToneTables& t) {
        BuildChromaCurve(t.chromaCurve, saturation);
        t.chromaSaturation = saturation;
    });
    return 0;
}

LONG ColorToneState::SetGamma(LONG index)
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    // Indexes outside the table are limited to it rather than read past it.
    const int i = static_cast<int>(std::clamp<LONG>(index, 0, kGammaIndexCount - 1));
    m_nGammaIndex = i;
    const double gamma = GammaValues()[i];
    // An unchanged gamma skips the copy and rebuild; the new index is already recorded.
    if (gamma == m_dGamma) {
        return 0;
    }
    m_dGamma = gamma;
    Publish([&](ToneTables& t) {
        BuildGammaLut(t.gammaLut, gamma);
        t.gammaActive = gamma != 1.0;
    });
    return 0;
}

double ColorToneState::Gamma() const
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    return m_dGamma;
}

} // namespace pixlynx::pipeline
