// CTriggerDevice: opening, and the capture settings carried whole in the control block.
#include "models/CTriggerDevice.h"

#include "protocol/SettingsImage.h"

#include <algorithm>
#include <climits>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

CTriggerDevice::CTriggerDevice()
{
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = 0;
}

// The name and the settings record are ignored, so opening applies no capture settings from the
// caller.
int CTriggerDevice::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* /*info*/,
                               HANDLE* handle)
{
    InitSensorLimits();
    return OpenDevice(handle, cameraIndex);
}

int CTriggerDevice::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    // ApplyCaptureSettings locks again inside this scope, so CommandLock must be re-entrant.
    // Holding it here keeps the reported values and the sent settings together.
    std::lock_guard lock(CommandLock());
    CapInfo next = *info;
    // The caller's exposure is ignored and the current one kept, so a change of size or gain does
    // not alter the exposure.
    next.Exposure = m_CapInfo.Exposure;
    // What GetCapInfo reports back: the size, read-out bit and gain as given.
    m_nReqWidth = static_cast<int>(std::min<DWORD>(info->Width, INT_MAX));
    m_nReqHeight = static_cast<int>(std::min<DWORD>(info->Height, INT_MAX));
    m_nCallerBit0 = info->Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    m_nGlobalGain = info->Gain[0];
    ApplyCaptureSettings(next);
    return kOk;
}

void CTriggerDevice::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    m_CapInfo = info;
    // The image is rebuilt in full on every call from the record and the member fields, so a
    // changed delay, blanking, read mode or register pair goes out with the next apply.
    protocol::SettingsImage image;
    image.height = info.Height;
    image.width = info.Width;
    image.xOffset = info.HOff;
    image.yOffset = info.VOff;
    image.exposureLines = static_cast<uint16_t>(info.Exposure);
    image.exposureDelay = static_cast<uint16_t>(m_nExposureDelay);
    image.gain = {info.Gain[0], info.Gain[1], info.Gain[2]};
    image.flags = info.Control;
    image.gainCode = static_cast<uint8_t>(m_nGainCode);
    image.readMode = static_cast<uint16_t>(m_nReadMode);
    image.hBlank = static_cast<uint16_t>(m_nHBlank);
    image.vBlank = static_cast<uint16_t>(m_nVBlank);
    for (size_t i = 0; i < image.registers.size(); ++i) {
        // The pairs lie flat in the member array: image register 2 takes elements 4 and 5.
        image.registers[i] = {m_RegisterPairs[2 * i], m_RegisterPairs[2 * i + 1]};
    }
    // The template must hold the new image before the send, which passes no data of its own.
    protocol::PutSettingsImage(image, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}
