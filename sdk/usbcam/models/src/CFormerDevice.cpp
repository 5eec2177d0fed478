// CFormerDevice: the capture record sent as it is, and the operations these cameras lack.
#include "models/CFormerDevice.h"

#include "device/CapInfo.h"
#include "protocol/CommandBlock.h"
#include "protocol/SettingsImage.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// The record's bytes from its height on go to the block from its settings image on.
constexpr size_t kRecordFirst = 4;
constexpr size_t kRecordBytes = 32;

bool KeptByTemplate(size_t blockByte)
{
    return blockByte == protocol::CONTROL_RUN_STATE_OFFSET ||
           (blockByte >= protocol::IMAGE_KEPT_OFFSET &&
            blockByte < protocol::IMAGE_KEPT_OFFSET + protocol::IMAGE_KEPT_SIZE);
}

} // namespace

void CFormerDevice::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    info.Control = 0;
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Height * info.Width);
    const BYTE gain = static_cast<BYTE>(std::clamp<int>(info.Gain[0], kMinGainByte, kMaxGainByte));
    std::fill(std::begin(info.Gain), std::end(info.Gain), gain);
    const CapInfoImage record = EncodeCapInfo(info);
    for (size_t i = 0; i < kRecordBytes; ++i) {
        const size_t at = protocol::IMAGE_HEIGHT_OFFSET + i;
        if (!KeptByTemplate(at)) {
            m_Template[at] = record[kRecordFirst + i];
        }
    }
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}
