// The settings image: bytes 16-63 of a control block, the whole capture state of the camera,
// applied by control code 14.
//
//   block bytes  field
//   16-19        height (u32)            20-23 width (u32)
//   24-27        x offset (u32)          28-31 y offset (u32)
//   32-33        exposure in lines (u16) 34-35 exposure delay (u16)
//   36, 37, 38   gain bytes 1 to 3 (red, green, blue when the gain code is 0)
//   39           flags (FLAG_*)          40 run state (the control block's, not the image's)
//   41           gain code: 0 per-channel gain bytes; below 64 the gain; 96 and up gain + 32
//   42-43        sensor read-out mode    44-47 kept from the control template
//   48-49        horizontal blanking     50-51 vertical blanking
//   52-59        register writes: register 1, value 1, register 2, value 2 (register 0: none)
//   60-63        model-specific bytes (zero for the base camera)
#pragma once

#include "protocol/CommandBlock.h"

#include <array>
#include <cstdint>

namespace pixlynx::protocol {

inline constexpr size_t IMAGE_HEIGHT_OFFSET = 16;
inline constexpr size_t IMAGE_WIDTH_OFFSET = 20;
inline constexpr size_t IMAGE_X_OFFSET = 24;
inline constexpr size_t IMAGE_Y_OFFSET = 28;
inline constexpr size_t IMAGE_EXPOSURE_OFFSET = 32;
inline constexpr size_t IMAGE_DELAY_OFFSET = 34;
inline constexpr size_t IMAGE_GAIN_OFFSET = 36;
inline constexpr size_t IMAGE_FLAGS_OFFSET = 39;
inline constexpr size_t IMAGE_GAIN_CODE_OFFSET = 41;
inline constexpr size_t IMAGE_READ_MODE_OFFSET = 42;
inline constexpr size_t IMAGE_KEPT_OFFSET = 44;
inline constexpr size_t IMAGE_KEPT_SIZE = 4;
inline constexpr size_t IMAGE_HBLANK_OFFSET = 48;
inline constexpr size_t IMAGE_VBLANK_OFFSET = 50;
inline constexpr size_t IMAGE_REGISTERS_OFFSET = 52;
inline constexpr size_t IMAGE_REGISTER_PAIRS = 2;
inline constexpr size_t IMAGE_MODEL_OFFSET = 60;
inline constexpr size_t IMAGE_MODEL_SIZE = 4;

// Flags byte (settings-image byte 39, the capture record's byte 27).
inline constexpr uint8_t FLAG_DOUBLE_WINDOW_MASK = 0x01; // the sensor reads twice the output
inline constexpr uint8_t FLAG_TRIGGER_MASK = 0x02;       // frames only when triggered
inline constexpr uint8_t FLAG_BIT2_MASK = 0x04;
inline constexpr uint8_t FLAG_SPEED_MASK = 0x30;        // speed mode, see SpeedModeOfFlags
inline constexpr uint8_t FLAG_SOFT_TRIGGER_MASK = 0x80; // set for one apply: a trigger pulse

// Speed modes: 0 (slow) is bit 4 alone, 1 (normal) neither bit, 2 (fast) both bits.
inline constexpr uint8_t kSpeedBitsSlow = 0x10;
inline constexpr uint8_t kSpeedBitsFast = 0x30;
int SpeedModeOfFlags(uint8_t flags);
uint8_t FlagsWithSpeedMode(uint8_t flags, int mode); // other modes leave the flags

// The gain code that says the three gain bytes are per-channel gains.
inline constexpr uint8_t kGainCodePerChannel = 0;
// Gain codes from this value up carry a gain of code - kGainCodeHighOffset (64 and more).
inline constexpr uint8_t kGainCodeHigh = 96;
inline constexpr uint8_t kGainCodeHighOffset = 32;

struct RegisterWrite {
    uint16_t address = 0; // 0: no write
    uint16_t value = 0;
    bool operator==(const RegisterWrite&) const = default;
};

struct SettingsImage {
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    uint16_t exposureLines = 0;
    uint16_t exposureDelay = 0;
    std::array<uint8_t, 3> gain{};
    uint8_t flags = 0;
    uint8_t gainCode = 0;
    uint16_t readMode = 0;
    uint16_t hBlank = 0;
    uint16_t vBlank = 0;
    std::array<RegisterWrite, IMAGE_REGISTER_PAIRS> registers{};
    std::array<uint8_t, IMAGE_MODEL_SIZE> modelBytes{};
    bool operator==(const SettingsImage&) const = default;
};

// Writes the image into a control block: bytes 16-39, 41-43 and 48-63. The run state (40) and
// the kept bytes (44-47) stay as the block has them.
void PutSettingsImage(const SettingsImage& image, Block* block);
SettingsImage GetSettingsImage(const Block& block);

} // namespace pixlynx::protocol
