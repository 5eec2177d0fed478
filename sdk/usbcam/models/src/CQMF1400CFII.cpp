// CQMF1400CFII: the image steps of its Bayer phase and the common frame turns.
#include "models/CQMF1400CFII.h"

#include "models/BggrBayer.h"

#include <algorithm>

namespace {

constexpr int kSkipOverhead = 312;
constexpr int kNarrowOverhead = 1660;
constexpr int kNarrowWidth = 1024;
constexpr int kWideOverhead = -388;
constexpr int kMinLineLength = 1282;
constexpr int kLineWidthMargin = 320;

} // namespace

CQMF1400CFII::CQMF1400CFII()
{
    SetBayerSteps(pixlynx::models::BggrBayerSteps());
    m_nMirrorLeft = kMirrorLeftColumns;
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = 0;
    // The ring keeps following the window: in a ring of the sensor's size the driver withholds
    // the frames of a smaller window, and the live view would stall.
}

void CQMF1400CFII::ChooseBayerSteps()
{
    SetBayerSteps(pixlynx::models::BggrBayerSteps());
}

int CQMF1400CFII::CapFastMode(int flag)
{
    return CBaseDevice::CapFastMode(flag);
}

int CQMF1400CFII::LineLength(int blank) const
{
    int overhead = 4 * blank;
    if (SkipReadOut() || m_nZoomMode == 1) {
        overhead += kSkipOverhead;
    } else if (m_nOutWidth <= kNarrowWidth) {
        overhead += kNarrowOverhead;
    } else {
        overhead += 4 * (m_nOutWidth / 2) + kWideOverhead;
    }
    return std::max(
        {EffectiveLineWidth() + overhead, kMinLineLength, m_nOutWidth + kLineWidthMargin});
}

void CQMF1400CFII::RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw)
{
    CBaseDevice::RotateFrame(width, height, rotation, raw);
}

void CQMF1400CFII::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    pixlynx::exposure::RegionStatisticsRules rules;
    rules.columnShift = pixlynx::models::kBggrSiteColumnShift;
    rules.rowShift = pixlynx::models::kBggrSiteRowShift;
    rules.userBandTarget = false;
    rules.identityWhenEmpty = true;
    rules.integerMeans = true;
    m_Exposure.ComputeRegionStatistics(raw, width, height, rules);
}
