// The USB3 camera models' defaults: each keeps its F-series parent's programming and sets its
// own blanking, sensor array origin, border repair and gains after the parent's constructor (the
// skip factors 1, no trigger delay, debounce or exposure limit and the auto exposure's dark floor
// 600 / 150 are their parents' already).
#include "models/CQMU31000C.h"
#include "models/CQMU3120C.h"
#include "models/CQMU31400C.h"
#include "models/CQMU31400CII.h"
#include "models/CQMU3500C.h"
#include "models/CQMUL200MFG.h"
#include "models/GbrgBayer.h"
#include "models/U31400Bayer.h"

#include <algorithm>

namespace {

// Blanking and the sensor array origin of one model.
struct Geometry {
    int hBlank;
    int vBlank;
    int originX;
    int originY;
};

constexpr Geometry kU31000C{0, 0, 32, 8};
constexpr Geometry kU3120C{370, 37, 3, 6};
constexpr Geometry kU31400C{0, 0, 32, 32};
constexpr Geometry kU3500C{0, 25, 16, 54};
constexpr Geometry kUL200MFG{142, 25, 32, 20};
constexpr int kU3120CGain = 32;
constexpr int kU3120CMaxGain = 70;

} // namespace

CQMU31000C::CQMU31000C()
{
    SetFrameDefaults(kU31000C.hBlank, kU31000C.vBlank, kU31000C.originX, kU31000C.originY);
}

CQMU3120C::CQMU3120C()
{
    SetFrameDefaults(kU3120C.hBlank, kU3120C.vBlank, kU3120C.originX, kU3120C.originY);
    m_nMirrorLeft = 1;
    m_nMinGain = m_nGainR = m_nGainG = m_nGainB = kU3120CGain;
    m_nMaxGain = kU3120CMaxGain;
}

CQMU31400C::CQMU31400C()
{
    SetFrameDefaults(kU31400C.hBlank, kU31400C.vBlank, kU31400C.originX, kU31400C.originY);
}

CQMU3500C::CQMU3500C()
{
    SetFrameDefaults(kU3500C.hBlank, kU3500C.vBlank, kU3500C.originX, kU3500C.originY);
    m_nMirrorLeft = 1;
    m_nMirrorRight = 2;
    m_nMirrorBottom = m_nMirrorTop = 0;
    m_bUserStale = true;
    m_nReadModeDefault = m_nReadMode = kReadModeDefault;
}

CQMUL200MFG::CQMUL200MFG()
{
    SetFrameDefaults(kUL200MFG.hBlank, kUL200MFG.vBlank, kUL200MFG.originX, kUL200MFG.originY);
    m_nMirrorLeft = m_nMirrorRight = m_nMirrorBottom = m_nMirrorTop = 0;
}

// ---- CQMU31400CII: the faster pixel clock -------------------------------------------------------

namespace {

constexpr long long kFastClocksPerMicrosecond = 194;
constexpr long long kFastStartClocks = 162;
constexpr long long kFastLineOverhead = 1660;
constexpr int kFastLineLengthOverhead = 312;
constexpr int kMinLineLength = 1282;
constexpr int kLineWidthMargin = 320;
constexpr long long kMaxLines = 65535;

} // namespace

CQMU31400CII::CQMU31400CII()
{
    SetBayerSteps(pixlynx::models::u31400::Steps());
    m_nGainR = m_nGainG = m_nGainB = kBalanceGain;
    m_nMinGain = kBalanceGain;
    // The ring keeps following the window: in a ring of the sensor's size the driver withholds
    // the frames of a smaller window, and the live view would stall.
    m_bRingAtCurrentSize = TRUE;
}

long long CQMU31400CII::ClocksPerLine() const
{
    return EffectiveLineWidth() + static_cast<long long>(m_nHBlank) + kFastLineOverhead;
}

int CQMU31400CII::ExposureToTime(int lines)
{
    const long long clocks = static_cast<long long>(lines) * ClocksPerLine() + kFastStartClocks;
    return static_cast<int>((clocks + kFastClocksPerMicrosecond / 2) / kFastClocksPerMicrosecond);
}

int CQMU31400CII::ExposureFromTime(int microseconds)
{
    const long long clocks = kFastClocksPerMicrosecond * microseconds;
    if (clocks <= kFastStartClocks) {
        return 1;
    }
    const long long line = ClocksPerLine();
    const long long lines = (2 * (clocks - kFastStartClocks) + line) / (2 * line);
    return static_cast<int>(std::clamp<long long>(lines, 1, kMaxLines));
}

int CQMU31400CII::LineLength(int blank) const
{
    return std::max({EffectiveLineWidth() + 4 * blank + kFastLineLengthOverhead, kMinLineLength,
                     m_nOutWidth + kLineWidthMargin});
}

void CQMU31400CII::ChooseBayerSteps()
{
    SetBayerSteps(pixlynx::models::u31400::Steps());
}

void CQMU31400CII::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    pixlynx::exposure::RegionStatisticsRules rules;
    rules.columnShift = pixlynx::models::gbrg::kSiteColumnShift;
    rules.rowShift = pixlynx::models::gbrg::kSiteRowShift;
    rules.userBandTarget = false;
    rules.identityWhenEmpty = true;
    rules.integerMeans = true;
    m_Exposure.ComputeRegionStatistics(raw, width, height, rules);
}

void CQMU31400CII::InterpolateBayerRot4(int width, int height, BYTE* output, const BYTE* raw)
{
    pixlynx::models::u31400::InterpolateTurned(width, height, output, raw, true);
}

void CQMU31400CII::InterpolateBayerRot5(int width, int height, BYTE* output, const BYTE* raw)
{
    pixlynx::models::u31400::InterpolateTurned(width, height, output, raw, false);
}
