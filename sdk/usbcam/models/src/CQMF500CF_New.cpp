// CQMF500CF_New: construction, the read-mode trigger bits and the vertical blanking.
#include "models/CQMF500CF_New.h"

#include "protocol/FpgaBlocks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Sets one model's mirror margins and read mode, and applies a vertical blanking by storing the
// clamped value and writing it to the FPGA, with the stream stopped around the write while the
// live view runs.
constexpr int kMirrorLeft = 1;
constexpr int kMirrorRight = 2;

} // namespace

CQMF500CF_New::CQMF500CF_New()
{
    m_nMirrorLeft = kMirrorLeft;
    m_nMirrorRight = kMirrorRight;
    m_nMirrorBottom = 0;
    m_nMirrorTop = 0;
    m_nReadModeDefault = m_nReadMode = kReadModeValue;
}

pixlynx::models::ReadModeTrigger CQMF500CF_New::TriggerBits() const
{
    return {kTriggerBits, kTriggerOffMask, kTriggerOffMask, false};
}

int CQMF500CF_New::SetVBlank(int value)
{
    {
        std::lock_guard lock(CommandLock());
        m_nVBlank = std::clamp(value, kMinVBlank500, kMaxBlank);
    }
    // Read once, so that a stop is always matched by a start even if m_bViewing changes in
    // between.
    const bool viewing = m_bViewing != 0;
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    }
    // The restart register goes out in the same write, after the new blanking value.
    const WORD registers[2] = {protocol::kFpgaRegVBlank, kRegRestart};
    const WORD values[2] = {static_cast<WORD>(m_nVBlank), 1};
    Write_Register(registers, values, 2, 1);
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, protocol::kFpgaNewWindow, nullptr, 0);
    }
    return kOk;
}
