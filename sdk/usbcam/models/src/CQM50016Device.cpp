// CQM50016Device: buffers and the settings record of the 5 Mpixel RGB565 camera.
#include "models/CQM50016Device.h"

#include "models/SensorGain.h"

#include "pipeline/GammaTable.h"
#include "pipeline/ToneCurves.h"
#include "protocol/Sensor36Record.h"

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace pipeline = pixlynx::pipeline;
namespace protocol = pixlynx::protocol;

namespace {

// The frame copy holds a 48-bit picture of the whole sensor until the first resize.
constexpr int kFrameCopyBytesPerPixel = 6;

} // namespace

CQM50016Device::CQM50016Device() : CRgb565Device(kFrameCopyBytesPerPixel, NeutralGains::WholeTable)
{
    // Its display worker draws every frame, also while paused, and calls no user drawing.
    m_DisplaySteps = {false, false, false};
}

CQM50016Device::~CQM50016Device() = default;

void CQM50016Device::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    if (m_bFirstApply) {
        m_Record.registers = {};
        m_bFirstApply = FALSE;
    }
    SendRecord(info, models::RecordGain({info.Gain[0], info.Gain[1], info.Gain[2]}, 0));
    // A doubled window keeps the caller's offsets; otherwise the sent ones are stored.
    if ((info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) == 0) {
        m_CapInfo.HOff = m_Record.xOffset;
        m_CapInfo.VOff = m_Record.yOffset;
    }
}

int CQM50016Device::SendRegisterPairs(const BYTE* registers, const WORD* values)
{
    if (registers == nullptr || values == nullptr) {
        return kBadArgument;
    }
    m_Record.registers = {protocol::Sensor36Register{values[0], registers[0]},
                          protocol::Sensor36Register{values[1], registers[1]}};
    ApplyCaptureSettings(m_CapInfo);
    m_Record.registers = {};
    return kOk;
}

void CQM50016Device::FinishFrame(int width, int height)
{
    BYTE* picture = m_OutputRgb.Data();
    const int contrast = (2 * m_ColorTone.Contrast()) & 0xFF;
    pipeline::ApplyContrastMmx(picture, 3 * width, height, contrast, m_nColorMode);
    pipeline::ByteLut gamma{};
    pipeline::BuildGammaLut(gamma, m_ColorTone.Gamma());
    pipeline::ApplyGammaLut(gamma, picture, 3 * width, height);
    CropToMCResolution(picture);
}

void CQM50016Device::FinishDisplayPicture(int width, int height)
{
    BYTE* picture = m_DisplayRgb.Data();
    if (m_bAWBRunning.load() != 0) {
        RunAutoWhiteBalance(width, height, picture);
    }
    // The exposure step reads the picture's bytes as one plane of 3 x width samples a row.
    if (IsAutoExposureActive()) {
        RunAutoExposure(3 * width, height, picture);
    }
    pipeline::AdjustSaturation(picture, width, height, m_ColorTone.Saturation());
    m_Sharpness.Apply(picture, width, height, 24);
}
