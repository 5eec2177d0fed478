// RGB565 to BGR.
#include "models/Rgb565.h"

namespace pixlynx::models {

bool Rgb565ToBgr(const BYTE* frame, size_t frameBytes, int width, int height, BYTE* bgr,
                 size_t outputBytes)
{
    if (frame == nullptr || bgr == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (frameBytes < 2 * pixels || outputBytes < 3 * pixels) {
        return false;
    }
    for (size_t i = 0; i < pixels; ++i, frame += 2, bgr += 3) {
        const unsigned p = static_cast<unsigned>(frame[0]) | (static_cast<unsigned>(frame[1]) << 8);
        bgr[0] = static_cast<BYTE>((p & 0x1F) << 3);
        bgr[1] = static_cast<BYTE>((p >> 3) & 0xFC);
        bgr[2] = static_cast<BYTE>((p >> 8) & 0xF8);
    }
    return true;
}

} // namespace pixlynx::models
