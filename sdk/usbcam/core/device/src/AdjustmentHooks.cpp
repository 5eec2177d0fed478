// CBaseDevice: the auto-exposure and white-balance steps of the display pipeline: the base AE on
// the raw frame, the white-balance measuring on the raw frame and the hardware white balance on
// the RGB picture (colour mode 1), all on the capture thread.
#include "device/CBaseDevice.h"

#include "pipeline/FramePipeline.h"

void CBaseDevice::AddAdjustmentHooks(pixlynx::pipeline::FrameHooks& hooks)
{
    hooks.autoExposure = [this](BYTE* raw, int width, int height) {
        RunAutoExposure(width, height, raw);
    };
    hooks.measureWhiteBalance = [this](const BYTE* raw, int width, int height) {
        ComputeRegionStatistics(raw, width, height);
    };
    hooks.hardwareWhiteBalance = [this](BYTE* rgb, int width, int height, int gainLimit) {
        return DoHardwareWhiteBalance(rgb, width, height, gainLimit);
    };
}

void CBaseDevice::MeasureWhiteBalanceStep(const BYTE* raw, int width, int height)
{
    const bool enhanced = m_nColorMode == 1;
    if (m_bAWBRunning == 0 || (enhanced && !IsHardwareWBDone())) {
        return;
    }
    ComputeRegionStatistics(raw, width, height);
    m_bAWBRunning = 0;
    if (enhanced) {
        ClearHardwareWBDone();
    }
}
