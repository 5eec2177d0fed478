// The tag a camera writes into the first bytes of every raw frame it takes during a focus scan:
//
//   bytes 0-3   0xFF 0x00 0x00 0xFF   marker
//   byte  7     the frame's number within its focus position
//   bytes 9-11  24-bit value v of the focus position (least significant byte first)
//
// The other bytes of the first twelve are picture bytes the tag does not use. Reentrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pixlynx::protocol {

inline constexpr size_t FOCUS_TAG_SIZE = 12;
inline constexpr std::array<uint8_t, 4> kFocusTagMarker = {0xFF, 0x00, 0x00, 0xFF};
inline constexpr size_t FOCUS_TAG_NUMBER_OFFSET = 7;
inline constexpr size_t FOCUS_TAG_VALUE_OFFSET = 9;
inline constexpr uint32_t FOCUS_TAG_VALUE_MASK = 0xFFFFFF;

struct FocusTag {
    uint8_t number = 0;
    uint32_t value = 0; // 24 bits
    bool operator==(const FocusTag&) const = default;
};

// Whether the frame of bytes bytes starts with the marker (a frame shorter than a tag has none).
bool IsFocusTagged(const uint8_t* frame, size_t bytes);
// The tag of a frame of at least FOCUS_TAG_SIZE bytes.
FocusTag GetFocusTag(const uint8_t* frame);
// Writes the marker and the tag's fields into the first FOCUS_TAG_SIZE bytes of frame.
void PutFocusTag(const FocusTag& tag, uint8_t* frame);

} // namespace pixlynx::protocol
