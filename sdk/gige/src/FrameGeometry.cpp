// Flips, rotations and the 16 to 8-bit conversion.
#include "FrameGeometry.h"

#include "BayerSites.h"
#include "FastPixels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace netlynx::pixels {

// Rearranges frames into a separate destination and reduces 16-bit samples to bytes. Flips keep
// the dimensions and copy whole rows unless samples must be mirrored; rotations exchange width and
// height and copy pixel by pixel. The conversion has a vector path for its plain right-shift case,
// and the scalar loop takes whatever remains. Rows are packed without padding throughout, so
// offsets follow from width and sample size alone.
void FlipFrame(BYTE* destination, const BYTE* source, int width, int height, int flipMode,
               int sampleBytes)
{
    if (width < 1 || height < 1)
        return;
    const bool mirror = flipMode == 1 || flipMode == 3;
    const bool reverse = flipMode == 2 || flipMode == 3;
    const size_t rowBytes = static_cast<size_t>(width) * sampleBytes;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = source + rowBytes * (reverse ? height - 1 - y : y);
        BYTE* out = destination + rowBytes * y;
        // Without mirroring a row keeps its sample order, so one copy is enough; reversing the
        // rows only changes which source row is read.
        if (!mirror) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x)
            std::memcpy(out + static_cast<size_t>(x) * sampleBytes,
                        in + static_cast<size_t>(width - 1 - x) * sampleBytes, sampleBytes);
    }
}

void RotateFrame(BYTE* destination, const BYTE* source, int width, int height, int flipMode,
                 int pixelBytes)
{
    // Other modes return without writing, so the destination keeps its old contents.
    if ((flipMode != 4 && flipMode != 5) || width < 1 || height < 1)
        return;
    const size_t sourceRow = static_cast<size_t>(width) * pixelBytes;
    const size_t outRow = static_cast<size_t>(height) * pixelBytes;
    for (int i = 0; i < width; ++i) {
        BYTE* out = destination + outRow * (flipMode == 4 ? i : width - 1 - i);
        for (int j = 0; j < height; ++j) {
            // For source rows A B C and D E F, mode 4 writes the rows D A, E B, F C, and mode 5
            // writes C F, B E, A D.
            const int y = flipMode == 4 ? height - 1 - j : j;
            std::memcpy(out + static_cast<size_t>(j) * pixelBytes,
                        source + sourceRow * y + static_cast<size_t>(i) * pixelBytes, pixelBytes);
        }
    }
}

void Convert16To8(const BYTE* input, int width, int height, int shift, int rightShift, BYTE* output)
{
    if (width < 1 || height < 1)
        return;
    // The limit of 16 keeps a shifted 16-bit sample within the 32 bits of value.
    shift = std::clamp(shift, 0, 16);
    const size_t samples = FrameSamples(width, height);
    size_t i = 0;
    // Left shifts go to the scalar loop, because bits moved above 16 would be lost in a 16-bit
    // lane before the right shift.
    if (shift == 0 && rightShift >= 0 && rightShift < 16 && UseSse2()) {
        // The display copy's case, sixteen samples at a time: shifted, their low bytes kept.
        const __m128i count = _mm_cvtsi32_si128(rightShift);
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        for (; i + 16 <= samples; i += 16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 2 * i));
            const __m128i second =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 2 * i + 16));
            // The mask has to come before the pack, which saturates: a shifted value of 300 must
            // give its low byte 44, not 255.
            const __m128i packed =
                _mm_packus_epi16(_mm_and_si128(_mm_srl_epi16(first, count), lowBytes),
                                 _mm_and_si128(_mm_srl_epi16(second, count), lowBytes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i), packed);
        }
    }
    // Continues at the first sample the vector loop left, or handles the whole frame when that
    // path was not taken.
    for (; i < samples; ++i) {
        const uint32_t value = static_cast<uint32_t>(Samples16::At(input, i)) << shift;
        output[i] = static_cast<BYTE>(value >> rightShift);
    }
}

} // namespace netlynx::pixels
