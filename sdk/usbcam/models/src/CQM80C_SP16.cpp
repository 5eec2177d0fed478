// CQM80C_SP16: buffers and the settings record of the 0.8 Mpixel RGB565 camera.
//
// The record carries the window, exposure and gain as the 5 Mpixel camera's does, the gain
// under this camera's own range, so that the camera learns the capture set-up at all.
#include "models/CQM80C_SP16.h"

#include "models/SensorGain.h"

using namespace pixlynx::device;
namespace models = pixlynx::models;

namespace {

constexpr int kFrameCopyBytesPerPixel = 3;

} // namespace

CQM80C_SP16::CQM80C_SP16() : CRgb565Device(kFrameCopyBytesPerPixel, NeutralGains::SensorArea)
{
    // Its display worker calls no user drawing.
    m_DisplaySteps.userDrawCall = false;
}

CQM80C_SP16::~CQM80C_SP16() = default;

void CQM80C_SP16::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    m_bFirstApply = FALSE;
    // The record keeps no register pairs: this camera has no register write.
    m_Record.registers = {};
    SendRecord(info, models::Sp16Gain(info.Gain[0]));
}

int CQM80C_SP16::SetSourceFormat(void* /*format*/)
{
    return kOk;
}

void CQM80C_SP16::FinishFrame(int width, int height)
{
    if (m_Stripes.m_bStripeErasure.load() != 0) {
        m_Stripes.ApplyOnly(m_OutputRgb.Data(), width, height);
    }
    CropToMCResolution(m_OutputRgb.Data());
}

void CQM80C_SP16::FinishDisplayPicture(int width, int height)
{
    if (m_Stripes.m_bStripeErasure.load() != 0) {
        m_Stripes.Process(m_DisplayRgb.Data(), width, height, m_nFlipMode);
    }
}
