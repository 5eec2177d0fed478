// The frame contents of the simulated cameras.
#include "usbsim/FramePattern.h"

namespace usbsim {

// The header is the sequence low byte first, then its complement: 0x01020304 gives 04 03 02 01,
// then FB FC FD FE. Behind it each byte is column plus line plus 16 per variant, cut to eight
// bits.
uint8_t FramePattern::ByteAt(uint32_t sequence, uint32_t lineBytes, size_t offset)
{
    if (offset < 4) {
        return static_cast<uint8_t>(sequence >> (8 * offset));
    }
    if (offset < kHeaderBytes) {
        return static_cast<uint8_t>(~sequence >> (8 * (offset - 4)));
    }
    // A line length of zero means one unbroken line, which also keeps the division from failing.
    size_t x = lineBytes == 0 ? offset : offset % lineBytes;
    size_t y = lineBytes == 0 ? 0 : offset / lineBytes;
    return static_cast<uint8_t>(x + y + 16 * (sequence % kVariants));
}

void FramePattern::Fill(uint32_t sequence, uint32_t lineBytes, size_t offset, uint8_t* out,
                        size_t count)
{
    size_t i = 0;
    while (i < count && offset + i < kHeaderBytes) {
        out[i] = ByteAt(sequence, lineBytes, offset + i);
        ++i;
    }
    if (i == count) {
        return;
    }
    // From here running counters replace ByteAt's division for each byte, and must yield the same
    // values as ByteAt.
    size_t position = offset + i;
    size_t x = lineBytes == 0 ? position : position % lineBytes;
    size_t y = lineBytes == 0 ? 0 : position / lineBytes;
    uint8_t shift = static_cast<uint8_t>(16 * (sequence % kVariants));
    for (; i < count; ++i) {
        out[i] = static_cast<uint8_t>(x + y + shift);
        if (++x == lineBytes) {
            x = 0;
            ++y;
        }
    }
}

bool FramePattern::Check(const uint8_t* frame, size_t frameBytes, uint32_t lineBytes,
                         uint32_t* sequence, size_t* firstBad)
{
    if (frameBytes < kHeaderBytes) {
        if (firstBad != nullptr) {
            *firstBad = 0;
        }
        return false;
    }
    // The number comes from the frame itself, so the first four bytes match by construction. A
    // damaged number shows up only from the complement onwards. The caller receives it even when
    // the check then fails.
    uint32_t s = static_cast<uint32_t>(frame[0]) | (static_cast<uint32_t>(frame[1]) << 8) |
                 (static_cast<uint32_t>(frame[2]) << 16) | (static_cast<uint32_t>(frame[3]) << 24);
    *sequence = s;
    size_t x = 0;
    size_t y = 0;
    uint8_t shift = static_cast<uint8_t>(16 * (s % kVariants));
    // x and y also count through the header, so they are right when the body starts.
    for (size_t offset = 0; offset < frameBytes; ++offset) {
        uint8_t expected = offset < kHeaderBytes ? ByteAt(s, lineBytes, offset)
                                                 : static_cast<uint8_t>(x + y + shift);
        if (frame[offset] != expected) {
            if (firstBad != nullptr) {
                *firstBad = offset;
            }
            return false;
        }
        if (++x == lineBytes) {
            x = 0;
            ++y;
        }
    }
    return true;
}

} // namespace usbsim
