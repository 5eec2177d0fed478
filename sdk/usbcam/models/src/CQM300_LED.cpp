// CQM300_LED: the light levels and their command.
#include "models/CQM300_LED.h"

#include "protocol/CommandBlock.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

// Keeps the light levels in one small array under CommandLock and sends the whole array with each
// change, so the other lights' levels are repeated unchanged.
int CQM300_LED::SetCameraLED(int index, int value)
{
    if (index < 0 || index >= static_cast<int>(m_LedState.size())) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    m_LedState[static_cast<size_t>(index)] = static_cast<BYTE>(std::clamp(value, 0, kMaxLevel));
    // Set after the level is stored, because a write to index 0 replaces the whole byte and would
    // drop the bit.
    m_LedState[0] |= kChangedBit;
    CommandBlock block{};
    block[protocol::KIND_OFFSET] = protocol::kKindEeprom;
    block[protocol::EEPROM_OPERATION_OFFSET] = kLightCommandOperation;
    std::copy(m_LedState.begin(), m_LedState.end(), block.begin() + protocol::EEPROM_DATA_OFFSET);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

CQM300_LED::LightState CQM300_LED::GetLightState()
{
    std::lock_guard lock(CommandLock());
    return m_LedState;
}
