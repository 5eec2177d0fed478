// CQMF130MF_New: construction, the read-mode trigger bits and the picture commands.
#include "models/CQMF130MF_New.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Gives one camera model its mirror margins and read mode, and turns light, freeze and contrast
// requests into two-byte commands. All three setters go through SendPictureCommand, which answers
// kNotSupported without sending anything unless m_nVariant is kPictureCommandsVariant.
constexpr int kMirrorLeft = 1;
constexpr int kMirrorRight = 3;
constexpr int kMirrorBottom = 1;
constexpr int kMirrorTop = 1;
constexpr BYTE kLightCommand = 0xC1;
constexpr BYTE kFreezeCommand = 0xCF;
constexpr BYTE kContrastCommand = 0xCC;
constexpr BYTE kFlagOn = 0xA1;

} // namespace

CQMF130MF_New::CQMF130MF_New()
{
    m_nMirrorLeft = kMirrorLeft;
    m_nMirrorRight = kMirrorRight;
    m_nMirrorBottom = kMirrorBottom;
    m_nMirrorTop = kMirrorTop;
    m_nReadModeDefault = m_nReadMode = kReadModeValue;
}

pixlynx::models::ReadModeTrigger CQMF130MF_New::TriggerBits() const
{
    return {kTriggerBits, kTriggerOffMask, kTriggerOffMask, false};
}

int CQMF130MF_New::SendPictureCommand(BYTE code, BYTE value)
{
    if (m_nVariant != kPictureCommandsVariant) {
        return kNotSupported;
    }
    // The block starts zero-filled, so the bytes after the code and its value go out as 0.
    protocol::Block block{};
    block[0] = code;
    block[1] = value;
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

int CQMF130MF_New::SetHardwareLight(int flag)
{
    return SendPictureCommand(kLightCommand, flag != 0 ? kFlagOn : 0);
}

int CQMF130MF_New::SetHardwareFreeze(int flag)
{
    const int result = SendPictureCommand(kFreezeCommand, flag != 0 ? kFlagOn : 0);
    // A refused command must leave the flag as it was, or the capture thread would stop fetching
    // frames from a camera that never froze.
    if (result == kOk) {
        // The capture thread stops asking the driver for frames while the camera is frozen.
        m_bExternalFrame.store(flag != 0 ? 1 : 0);
    }
    return result;
}

int CQMF130MF_New::SetHardwareContrast(int value)
{
    // Clamped before the narrowing, since a bare cast to BYTE would turn 256 into 0.
    return SendPictureCommand(kContrastCommand,
                              static_cast<BYTE>(std::clamp(value, kMinContrast, kMaxContrast)));
}
