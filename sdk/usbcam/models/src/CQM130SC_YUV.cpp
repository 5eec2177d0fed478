// CQM130SC_YUV: the settings and EEPROM of the YUV camera.
#include "models/CQM130SC_YUV.h"

#include "models/Yuv422.h"

#include "device/DeviceHooks.h"
#include "protocol/BlockCodec.h"
#include "protocol/SettingsImage.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kMinGainByte = 1;
constexpr int kMaxGainByte = 127;
constexpr int kMaxGlobalGain = 7;
constexpr size_t kBlockData = EEPROM_BLOCK_DATA_SIZE;
constexpr DWORD kArrivalSettleMs = 100;

// The sum is formed in 64 bits, so a large offset and count cannot overflow into a valid-looking
// range. An empty range at the very end passes.
bool RangeValid(int offset, int count)
{
    return offset >= 0 && count >= 0 &&
           static_cast<long long>(offset) + count <= static_cast<long long>(EEPROM_USER_SIZE);
}

} // namespace

CQM130SC_YUV::CQM130SC_YUV()
{
    // The filters of the colour-adjust setting run on the converted picture.
    SetBayerSteps(models::YuvPictureSteps());
}

void CQM130SC_YUV::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    // The first call starts from zeroed codes, blanks and register pairs; later calls keep what is
    // stored in them.
    if (m_bFirstApply) {
        m_nGainCode = 0;
        m_nReadMode = 0;
        m_nHBlank = 0;
        m_nVBlank = 0;
        m_RegisterPairs = {};
        m_bFirstApply = FALSE;
    }
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width) * static_cast<int>(info.Height);

    protocol::SettingsImage image;
    // One gain byte serves all three channels, taken from Gain[0] and held to 1 to 127: 0 becomes
    // 1 and 200 becomes 127.
    const BYTE gain = static_cast<BYTE>(std::clamp<int>(info.Gain[0], kMinGainByte, kMaxGainByte));
    image.gain = {gain, gain, gain};
    FillSettingsImage(info, &image);
    // YUV 4:2:2 takes two bytes a pixel, so a width of 640 is sent as 1280. Width and exposure are
    // set after FillSettingsImage so that these values stand whatever it wrote.
    image.width = 2 * info.Width;
    image.exposureLines = static_cast<uint16_t>(info.Exposure & 0xFFFF);
    protocol::PutSettingsImage(image, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}

int CQM130SC_YUV::SetGolbalGain(int value)
{
    {
        // The inner scope releases the lock before ApplyCaptureSettings takes it for itself. Codes
        // are held to 0 to 7, so 9 is stored as 7.
        std::lock_guard lock(CommandLock());
        m_nGainCode = std::clamp(value, 0, kMaxGlobalGain);
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

// Reads the code from the command template, without asking the device.
int CQM130SC_YUV::GetGolbalGain(int* value)
{
    if (value == nullptr) {
        return kBadHandle;
    }
    std::lock_guard lock(CommandLock());
    *value = m_Template[protocol::IMAGE_GAIN_CODE_OFFSET];
    return kOk;
}

int CQM130SC_YUV::SetParamColor(int mode)
{
    if (mode == 1 || mode == 4) {
        return kNotSupported;
    }
    // Bit count, colour mode and display size depend on one another, so they change while capture
    // is paused. Resume is given what Pause returned.
    const bool paused = Pause();
    if (mode == 0 || mode == 2 || mode == 5) {
        m_nBitCount = 24;
    } else if (mode == 3) {
        m_nBitCount = 8;
    }
    // The crosstalk fix needs both mode 5 and a colour sensor; choosing another mode turns it off.
    m_bCrosstalkFix = (mode == 5 && m_bMono == 0) ? 1 : 0;
    m_nColorMode = mode;
    const int display = DisplayResize();
    Resume(paused);
    return display;
}

int CQM130SC_YUV::SetHBlank(int value)
{
    return CBaseDevice::SetHBlank(value);
}

int CQM130SC_YUV::SetVBlank(int value)
{
    return CBaseDevice::SetVBlank(value);
}

int CQM130SC_YUV::Write_Register(const WORD* registers, const WORD* values, int count, int flag)
{
    return CBaseDevice::Write_Register(registers, values, count, flag);
}

// The caller must pass a non-null buffer covering all blocks. The lock is held across the loop, so
// other commands that take it cannot come between two blocks.
int CQM130SC_YUV::WriteEepromWhole(const BYTE* data)
{
    std::lock_guard lock(CommandLock());
    for (BYTE k = 1; k <= EEPROM_BLOCK_COUNT; ++k) {
        protocol::EepromData user;
        // Block numbers start at 1 but the data at 0, so block 3 is taken from 2 * kBlockData.
        std::memcpy(user.data(), data + kBlockData * (k - 1), kBlockData);
        const CommandBlock block = protocol::EncodeEepromWrite(k, user);
        SendBlock(block.data(), COMMAND_BLOCK_SIZE);
    }
    return kOk;
}

int CQM130SC_YUV::EEProm_Set(const BYTE* data)
{
    if (m_bTriggerMode) {
        return kNotSupported;
    }
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    const int result = WriteEepromWhole(data);
    Resume(paused);
    return result;
}

int CQM130SC_YUV::EEProm_Get(BYTE* data)
{
    if (m_bTriggerMode) {
        return kNotSupported;
    }
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    const int result = EepromGetBlocks(data);
    Resume(paused);
    return result;
}

int CQM130SC_YUV::EEProm_GetByte(int offset, int count, BYTE* data)
{
    if (m_bTriggerMode) {
        return kNotSupported;
    }
    // A null buffer is accepted only for an empty range.
    if (!RangeValid(offset, count) || (data == nullptr && count > 0)) {
        return kBadArgument;
    }
    std::array<BYTE, EEPROM_USER_SIZE> whole{};
    const int result = EEProm_Get(whole.data());
    // The caller's buffer is written only after a good read, so a failed one leaves it untouched.
    // Pausing is left to EEProm_Get.
    if (result == kOk) {
        std::copy_n(whole.data() + offset, count, data);
    }
    return result;
}

// The whole block is read, changed in the range and written back.
int CQM130SC_YUV::EEProm_SetByte(int offset, int count, const BYTE* data)
{
    if (m_bTriggerMode) {
        return kNotSupported;
    }
    if (!RangeValid(offset, count) || (data == nullptr && count > 0)) {
        return kBadArgument;
    }
    // One pause covers both the read and the write back, which is why the block helpers are called
    // directly instead of EEProm_Get and EEProm_Set.
    const bool paused = Pause();
    std::array<BYTE, EEPROM_USER_SIZE> whole{};
    int result = EepromGetBlocks(whole.data());
    // After a failed read nothing is written, since the zero-filled buffer would otherwise replace
    // the stored contents.
    if (result == kOk) {
        std::copy_n(data, count, whole.data() + offset);
        result = WriteEepromWhole(whole.data());
    }
    Resume(paused);
    return result;
}

int CQM130SC_YUV::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    return ReturnAt(instanceId, path, kArrivalSettleMs);
}
