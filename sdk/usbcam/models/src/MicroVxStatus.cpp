// The status words at the end of the microscope family's frames and the halving of 16-bit frames.
#include "models/MicroVxFrames.h"

#include <cstring>
#include <optional>

namespace pixlynx::models::mvx {
namespace {

constexpr size_t kWordBytes = 4;

uint32_t ReadWord(const BYTE* frame, size_t word)
{
    const BYTE* p = frame + kWordBytes * word;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The words the frame holds and the words of one of its rows, by sample width.
struct WordLayout {
    size_t words = 0;
    size_t rowWords = 0;
};

std::optional<WordLayout> LayoutOf(const StatusFrame& frame)
{
    const size_t w = static_cast<size_t>(frame.width);
    const size_t h = static_cast<size_t>(frame.height);
    switch (frame.sampleBits) {
    case 32:
        return WordLayout{w * h, w};
    case 16:
        return WordLayout{w * h / 2, w / 2};
    case 8:
        if ((frame.format == kFormatBayerRgb || frame.format == kFormatRaw8) &&
            frame.width == kWideOutputWidth) {
            return WordLayout{h * kWideOutputWidth, kWideStreamWidth / kWordBytes};
        }
        return WordLayout{w * h / 4, w / 4};
    default:
        return std::nullopt;
    }
}

// How the model hides its words: the count overwritten, from how many words earlier, and
// whether the frame first moves one word toward its start.
struct HideStep {
    size_t count = 0;
    size_t offset = 0;
    bool shift = false;
};

HideStep HideStepOf(const StatusFrame& frame, const WordLayout& layout, int statusWords)
{
    if (statusWords == kStatusWords || frame.sampleBits == 32) {
        return HideStep{kStatusWords, layout.rowWords, false};
    }
    const size_t rows = frame.sampleBits == 8 ? 2 : 1;
    return HideStep{kStatusWords600, layout.rowWords * rows, true};
}

} // namespace

FrameStatus ReadFrameStatus(const StatusFrame& frame, int statusWords)
{
    FrameStatus result;
    if (frame.bytes == nullptr || frame.width <= 0 || frame.height <= 0 ||
        (statusWords != kStatusWords && statusWords != kStatusWords600)) {
        return result;
    }
    const auto layout = LayoutOf(frame);
    if (!layout) {
        return result;
    }
    const HideStep hide = HideStepOf(frame, *layout, statusWords);
    const size_t words = layout->words;
    // The words read, those overwritten and the row they come from must lie in what arrived.
    if (hide.offset == 0 || words < static_cast<size_t>(statusWords) ||
        words < hide.count + hide.offset || words > frame.length / kWordBytes) {
        return result;
    }
    result.present = true;
    result.exposure = ReadWord(frame.bytes, words - 1);
    result.whiteBalance = ReadWord(frame.bytes, words - 2);
    result.status = ReadWord(frame.bytes, words - 3);
    if (statusWords == kStatusWords600) {
        result.globalGain = ReadWord(frame.bytes, words - 4);
    }
    if (hide.shift) {
        std::memmove(frame.bytes, frame.bytes + kWordBytes, kWordBytes * (words - 1));
    }
    BYTE* last = frame.bytes + kWordBytes * (words - hide.count);
    std::memcpy(last, last - kWordBytes * hide.offset, kWordBytes * hide.count);
    return result;
}

int HalveFrame16(int width, int height, BYTE* frame)
{
    if (frame == nullptr || width <= 0 || width % 2 != 0 || height <= 0) {
        return -1;
    }
    constexpr size_t kSampleBytes = 2;
    const size_t inRow = static_cast<size_t>(width) * kSampleBytes;
    const size_t outSamples = static_cast<size_t>(width) / 2;
    // Output row r starts at or before input row 2r and every sample moves toward the start.
    for (size_t r = 0; r < static_cast<size_t>(height) / 2; ++r) {
        const BYTE* source = frame + inRow * 2 * r;
        BYTE* target = frame + outSamples * kSampleBytes * r;
        for (size_t c = 0; c < outSamples; ++c) {
            // The U byte of the group that the pair's first kept sample came from: read before
            // the pair's first sample lands on it.
            const BYTE u = c % 2 == 1 ? source[2 * kSampleBytes * c - kSampleBytes] : 0;
            std::memmove(target + kSampleBytes * c, source + 2 * kSampleBytes * c, kSampleBytes);
            if (c % 2 == 1) {
                target[kSampleBytes * c] = u;
            }
        }
    }
    return 0;
}

} // namespace pixlynx::models::mvx
