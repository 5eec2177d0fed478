// The VX-series frame path: the conversion dispatch with the border repair, the base camera's
// steps, turn and statistics, the live frame request and the view start's contrast.
#include "models/CSuperVX500.h"
#include "models/VxFrameSteps.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerSteps.h"
#include "pipeline/RawConversion.h"

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

// Supplies the frame path's camera-specific choices: which Bayer steps run, how a raw frame
// becomes RGB, and when a live frame is handed over. RawToRgb uses the steps that ChooseBayerSteps
// installed.
constexpr int kMonoSubType = 1;

} // namespace

void CSuperVX500::ChooseBayerSteps()
{
    SetBayerSteps(pixlynx::models::vxframe::VxBayerSteps(m_nVariant == kMonoSubType));
}

int CSuperVX500::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int /*contrast*/,
                          int /*reserved*/)
{
    // A value here ends the call early with that result.
    if (auto done = ConversionStart(width, height, rgb, raw)) {
        return *done;
    }
    const int mode = m_nColorMode;
    const int flip = m_nFlipMode;
    int set = pipeline::kInterpolationSetC;
    // Modes 2 and 3 skip the Bayer filter and take sets B and A; other modes filter first and keep
    // set C.
    if (mode == 2 || mode == 3) {
        set = mode == 3 ? pipeline::kInterpolationSetA : pipeline::kInterpolationSetB;
    } else {
        const pipeline::ConversionSettings settings = ConversionRecord();
        pipeline::RunBayerFilter(settings, m_BayerSettings, width, height, raw, rgb);
    }
    pipeline::InterpolateWithSteps(*m_pBayerSteps, pipeline::InterpolationVariant(set, flip), width,
                                   height, rgb, raw, m_stripPool.get());
    // Works on the interpolated picture, so it has to come last.
    pixlynx::models::vxframe::RepairBorders(mode, flip, rgb, width, height);
    return kOk;
}

// Naming CBaseDevice bypasses overrides in the classes between.
void CSuperVX500::RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw)
{
    CBaseDevice::RotateFrame(width, height, rotation, raw);
}

void CSuperVX500::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    CBaseDevice::ComputeRegionStatistics(raw, width, height);
}

int CSuperVX500::GetFrameLive()
{
    // The wait is bounded; the copy is attempted even if no frame became ready.
    for (int poll = 0; poll < kLiveFramePolls && !DisplayedFrameReady(); ++poll) {
        DeviceSleep(kLiveFramePollMs);
    }
    return CopyDisplayedFrame(m_bSnapshotArmed.load() == 0);
}

void CSuperVX500::OnViewSettingsApplied()
{
    SetContrastValue(m_ColorTone.Contrast());
}
