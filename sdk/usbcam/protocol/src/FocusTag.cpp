// The focus-scan tag of a raw frame.
#include "protocol/FocusTag.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {

// Recognises, reads and writes the tag at the start of a frame: a marker, a one-byte number and a
// 24-bit value, low byte first. IsFocusTagged tests pointer and length before it reads, but
// GetFocusTag and PutFocusTag test neither, so the caller must first be sure of FOCUS_TAG_SIZE
// bytes.
bool IsFocusTagged(const uint8_t* frame, size_t bytes)
{
    return frame != nullptr && bytes >= FOCUS_TAG_SIZE &&
           std::equal(kFocusTagMarker.begin(), kFocusTagMarker.end(), frame);
}

FocusTag GetFocusTag(const uint8_t* frame)
{
    FocusTag tag;
    tag.number = frame[FOCUS_TAG_NUMBER_OFFSET];
    tag.value = GetU16(frame, FOCUS_TAG_VALUE_OFFSET) |
                (static_cast<uint32_t>(frame[FOCUS_TAG_VALUE_OFFSET + 2]) << 16);
    return tag;
}

void PutFocusTag(const FocusTag& tag, uint8_t* frame)
{
    std::copy(kFocusTagMarker.begin(), kFocusTagMarker.end(), frame);
    frame[FOCUS_TAG_NUMBER_OFFSET] = tag.number;
    // Only three bytes are stored, so higher bits are dropped; 0xABCDEF goes out as EF CD AB.
    const uint32_t value = tag.value & FOCUS_TAG_VALUE_MASK;
    PutU16(frame, FOCUS_TAG_VALUE_OFFSET, value);
    frame[FOCUS_TAG_VALUE_OFFSET + 2] = static_cast<uint8_t>(value >> 16);
}

} // namespace pixlynx::protocol
