// The command blocks of a simulated camera and its answers.
#include "CameraModel.h"

#include <algorithm>
#include <cstring>

namespace platform::usb {
namespace {

// Decodes fixed-size command blocks and keeps what they set in m_state, from which later answers
// are built. Process picks a branch by byte 0 and hands control and EEPROM blocks to helpers that
// fill an optional reply; a branch that leaves it empty gives the caller no answer. Multi-byte
// values are read low byte first, so bytes 34 12 00 00 give 0x1234.
uint32_t ReadU32(const CameraModel::Block& block, size_t offset)
{
    return static_cast<uint32_t>(block[offset]) | (static_cast<uint32_t>(block[offset + 1]) << 8) |
           (static_cast<uint32_t>(block[offset + 2]) << 16) |
           (static_cast<uint32_t>(block[offset + 3]) << 24);
}

uint16_t ReadU16(const CameraModel::Block& block, size_t offset)
{
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// A 64-byte block less its 4-byte header leaves 60 data bytes; the copies in ProcessEeprom rely on
// the two constants adding up to the block size.
constexpr size_t kEepromBlockBytes = 60;
constexpr size_t kEepromDataOffset = 4;

} // namespace

CameraModel::CameraModel(const SimCameraConfig& config) : m_firmwareVersion(config.firmwareVersion)
{
    m_state.serialNumber = config.serialNumber;
    m_state.eeprom = config.eeprom;
}

std::optional<CameraModel::Block> CameraModel::Process(const uint8_t* data, size_t length)
{
    Block block{};
    // Clamping to the block size keeps long input from running past block; an empty command stays
    // all zero and falls to the default branch.
    std::memcpy(block.data(), data, std::min(length, kBlockBytes));
    std::optional<Block> reply;
    switch (block[0]) {
    case 0x3C:
        ProcessControl(block, &reply);
        break;
    case 7:
        std::copy(block.begin() + 1, block.end(), m_state.dataBlock.begin());
        break;
    case 8:
        reply = Block{};
        (*reply)[0] = 8;
        std::copy(m_state.dataBlock.begin(), m_state.dataBlock.end(), reply->begin() + 1);
        break;
    case 9:
        m_state.rawIoWord = ReadU32(block, 1);
        break;
    case 0x29:
        std::copy(block.begin() + 1, block.begin() + 17, m_whiteBalanceRange.begin());
        break;
    case 0x2C:
        ProcessEeprom(block, &reply);
        break;
    default:
        break; // unknown kinds are ignored, as the camera's firmware does
    }
    return reply;
}

void CameraModel::ProcessControl(const Block& block, std::optional<Block>* reply)
{
    switch (block[2]) {
    case 1:
        *reply = block;
        (**reply)[3] = m_state.io;
        break;
    case 2:
        m_state.io = block[3];
        *reply = block;
        (**reply)[3] = m_state.io;
        break;
    case 3:
        *reply = block;
        std::copy(m_state.serialNumber.begin(), m_state.serialNumber.end(), (*reply)->begin() + 4);
        std::copy(m_firmwareVersion.begin(), m_firmwareVersion.end(), (*reply)->begin() + 32);
        break;
    case 4:
        // Code 4 takes the serial number from offset 16, while code 3 reports it at offset 4; a
        // later code 3 returns the new one.
        std::copy(block.begin() + 16, block.begin() + 32, m_state.serialNumber.begin());
        break;
    case 14:
        ApplySettings(block);
        break;
    default:
        break;
    }
}

void CameraModel::ApplySettings(const Block& block)
{
    m_state.height = ReadU32(block, 16);
    m_state.width = ReadU32(block, 20);
    m_state.runState = block[40];
    for (size_t pair = 0; pair < 2; ++pair) {
        uint16_t reg = ReadU16(block, 52 + 4 * pair);
        // Pairs sit at offsets 52/54 and 56/58. Nonzero registers are appended, so repeated writes
        // to one register stay in the list in order of arrival.
        if (reg != 0) {
            m_state.registerWrites.emplace_back(reg, ReadU16(block, 54 + 4 * pair));
        }
    }
}

void CameraModel::ProcessEeprom(const Block& block, std::optional<Block>* reply)
{
    uint8_t operation = block[2];
    uint8_t number = block[3];
    bool validBlock = number >= 1 && number <= 4;
    // Block 3 starts at (3 - 1) * 60 = 120 and ends before 180. Number 0 or one above 4 gives
    // offset 0, which is not used, since both copies test validBlock.
    size_t offset = validBlock ? (number - 1) * kEepromBlockBytes : 0;
    switch (operation) {
    case 7:
        *reply = block;
        (**reply)[0] = validBlock ? static_cast<uint8_t>(kEepromBlockBytes) : 0;
        if (validBlock) {
            std::copy(m_state.eeprom.begin() + offset,
                      m_state.eeprom.begin() + offset + kEepromBlockBytes,
                      (*reply)->begin() + kEepromDataOffset);
        }
        break;
    case 8:
        if (validBlock) {
            std::copy(block.begin() + kEepromDataOffset, block.end(),
                      m_state.eeprom.begin() + offset);
        }
        break;
    case 0xC3:
        m_state.firmwareBytes = 0;
        break;
    case 0xC2:
        m_state.firmwareBytes += kEepromBlockBytes;
        break;
    default:
        break;
    }
}

} // namespace platform::usb
