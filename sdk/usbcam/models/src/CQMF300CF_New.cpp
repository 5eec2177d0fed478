// CQMF300CF_New: construction, the read-mode trigger bits, the capture settings with the sensor
// reset after an exposure change, the fast-mode stream start and the zoom-mode-2 offsets.
#include "models/CQMF300CF_New.h"

#include "device/DeviceHooks.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kFourFoldZoom = 2;
constexpr WORD kFastOutputControl = 2;

} // namespace

CQMF300CF_New::CQMF300CF_New()
{
    m_nMirrorLeft = 0;
    m_nMirrorRight = 0;
    m_nMirrorBottom = 0;
    m_nMirrorTop = 0;
}

pixlynx::models::ReadModeTrigger CQMF300CF_New::TriggerBits() const
{
    return {kTriggerBits, kTriggerOffMask, kTriggerOffMask, true};
}

int CQMF300CF_New::SetCapInfo(HANDLE hDevice, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    // The exposure counts as changed as the core counts it: on a first apply, for a new value,
    // and with a new frame size, whose window goes out with the exposure.
    bool exposureChanged = false;
    {
        std::lock_guard lock(CommandLock());
        int width = 0;
        int height = 0;
        EffectiveSize(static_cast<int>(std::min<DWORD>(info->Width, 0x7FFFFFFF)),
                      static_cast<int>(std::min<DWORD>(info->Height, 0x7FFFFFFF)), m_nZoomMode,
                      &width, &height);
        exposureChanged =
            m_bFirstApply || width != m_nOutWidth || height != m_nOutHeight ||
            (m_nExposureUnit == 1 ? static_cast<int>(info->Exposure) != m_nExposureTime
                                  : info->Exposure != m_CapInfo.Exposure);
    }
    const int result = CQM300C_FPGA::SetCapInfo(hDevice, info);
    if (result == kOk && exposureChanged && !m_bViewing) {
        ReprogramAfterReset();
    }
    return result;
}

void CQMF300CF_New::ReprogramAfterReset()
{
    SetSensorRegister(kRegReset, 1);
    DeviceSleep(kResetPulseMs);
    SetSensorRegister(kRegReset, 0);
    DeviceSleep(kResetPulseMs);
    {
        std::lock_guard lock(CommandLock());
        RestoreWindowAndGains(CommonGain(m_CapInfo.Gain[0]));
        const WORD registers[2] = {protocol::kFpgaRegHBlank, protocol::kFpgaRegVBlank};
        const WORD values[2] = {static_cast<WORD>(m_nHBlank), static_cast<WORD>(m_nVBlank)};
        Write_Register(registers, values, 2, 1);
    }
    SetSensorRegister(kRegReadMode, m_nReadMode);
}

HANDLE CQMF300CF_New::StartCapture(HANDLE hDevice)
{
    if (m_bFastCapture && hDevice != nullptr) {
        const WORD registers[2] = {protocol::kFpgaRegSetup7, kRegRestart};
        const WORD values[2] = {kFastOutputControl, 1};
        Write_Register(registers, values, 2, 1);
    }
    return CQM300C_FPGA::StartCapture(hDevice);
}

void CQMF300CF_New::ClampOffsets(int* x, int* y, int width, int height, bool factorTwo) const
{
    if (m_nZoomMode != kFourFoldZoom) {
        CQM300C_FPGA::ClampOffsets(x, y, width, height, factorTwo);
        return;
    }
    // The four-fold window reads four times the picture from the offset on.
    const int xLimit = std::max(0, m_nMaxWidth - 4 * width);
    const int yLimit = std::max(0, m_nMaxHeight - 4 * height);
    *x = m_bOffCenter ? xLimit / 2 : std::min(*x, xLimit);
    *y = m_bOffCenter ? yLimit / 2 : std::min(*y, yLimit);
}
