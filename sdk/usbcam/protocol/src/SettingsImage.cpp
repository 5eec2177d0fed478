// The settings image inside a control block.
#include "protocol/SettingsImage.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {

// Places a SettingsImage at its offsets in a control block, reads it back, and translates speed
// modes 0 to 2 to and from the flags byte. PutSettingsImage and GetSettingsImage mirror each
// other, so a field moved in one must move in the other. The put writes only the image's own
// fields and leaves the other bytes of the caller's block alone. The speed helpers work on a bare
// flags byte; the caller stores the result in the image.
int SpeedModeOfFlags(uint8_t flags)
{
    switch (flags & FLAG_SPEED_MASK) {
    case kSpeedBitsSlow:
        return 0;
    case kSpeedBitsFast:
        return 2;
    default:
        return 1; // neither bit, or bit 5 alone, which no host sends
    }
}

uint8_t FlagsWithSpeedMode(uint8_t flags, int mode)
{
    // The old speed bits are cleared first, so a change of mode cannot leave a mix of two
    // patterns. Mode 1 is the pattern with no bit set, so it needs nothing added.
    const uint8_t others = static_cast<uint8_t>(flags & ~FLAG_SPEED_MASK);
    switch (mode) {
    case 0:
        return static_cast<uint8_t>(others | kSpeedBitsSlow);
    case 1:
        return others;
    case 2:
        return static_cast<uint8_t>(others | kSpeedBitsFast);
    default:
        // An unknown mode returns the flags untouched, with their old speed bits, not the cleared
        // copy.
        return flags;
    }
}

void PutSettingsImage(const SettingsImage& image, Block* block)
{
    uint8_t* bytes = block->data();
    PutU32(bytes, IMAGE_HEIGHT_OFFSET, image.height);
    PutU32(bytes, IMAGE_WIDTH_OFFSET, image.width);
    PutU32(bytes, IMAGE_X_OFFSET, image.xOffset);
    PutU32(bytes, IMAGE_Y_OFFSET, image.yOffset);
    PutU16(bytes, IMAGE_EXPOSURE_OFFSET, image.exposureLines);
    PutU16(bytes, IMAGE_DELAY_OFFSET, image.exposureDelay);
    std::copy(image.gain.begin(), image.gain.end(), bytes + IMAGE_GAIN_OFFSET);
    bytes[IMAGE_FLAGS_OFFSET] = image.flags;
    bytes[IMAGE_GAIN_CODE_OFFSET] = image.gainCode;
    PutU16(bytes, IMAGE_READ_MODE_OFFSET, image.readMode);
    PutU16(bytes, IMAGE_HBLANK_OFFSET, image.hBlank);
    PutU16(bytes, IMAGE_VBLANK_OFFSET, image.vBlank);
    for (size_t i = 0; i < IMAGE_REGISTER_PAIRS; ++i) {
        // The address goes before the value, low byte first: address 0x001E with value 0x8640
        // becomes 1E 00 40 86. The next pair starts four bytes later.
        PutU16(bytes, IMAGE_REGISTERS_OFFSET + 4 * i, image.registers[i].address);
        PutU16(bytes, IMAGE_REGISTERS_OFFSET + 4 * i + 2, image.registers[i].value);
    }
    std::copy(image.modelBytes.begin(), image.modelBytes.end(), bytes + IMAGE_MODEL_OFFSET);
}

// Checks nothing: whatever the bytes hold is returned as an image. The caller must know from the
// block's code whether they are settings at all.
SettingsImage GetSettingsImage(const Block& block)
{
    const uint8_t* bytes = block.data();
    SettingsImage image;
    image.height = GetU32(bytes, IMAGE_HEIGHT_OFFSET);
    image.width = GetU32(bytes, IMAGE_WIDTH_OFFSET);
    image.xOffset = GetU32(bytes, IMAGE_X_OFFSET);
    image.yOffset = GetU32(bytes, IMAGE_Y_OFFSET);
    image.exposureLines = GetU16(bytes, IMAGE_EXPOSURE_OFFSET);
    image.exposureDelay = GetU16(bytes, IMAGE_DELAY_OFFSET);
    std::copy_n(bytes + IMAGE_GAIN_OFFSET, image.gain.size(), image.gain.begin());
    image.flags = bytes[IMAGE_FLAGS_OFFSET];
    image.gainCode = bytes[IMAGE_GAIN_CODE_OFFSET];
    image.readMode = GetU16(bytes, IMAGE_READ_MODE_OFFSET);
    image.hBlank = GetU16(bytes, IMAGE_HBLANK_OFFSET);
    image.vBlank = GetU16(bytes, IMAGE_VBLANK_OFFSET);
    for (size_t i = 0; i < IMAGE_REGISTER_PAIRS; ++i) {
        image.registers[i].address = GetU16(bytes, IMAGE_REGISTERS_OFFSET + 4 * i);
        image.registers[i].value = GetU16(bytes, IMAGE_REGISTERS_OFFSET + 4 * i + 2);
    }
    std::copy_n(bytes + IMAGE_MODEL_OFFSET, image.modelBytes.size(), image.modelBytes.begin());
    return image;
}

} // namespace pixlynx::protocol
