// Stripe erasure: per-pixel offsets measured against the centre of a uniform picture and added to
// later pictures, for the sensors that show fixed stripes.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pixlynx::pipeline {

// 5 x ((mean - v) / 5), the division toward zero, or 0 when negative.
int StripeOffset(int mean, int v);

// Adds offsets into destination with unsigned saturation; vectorised when enabled.
void AddPlaneOffset(BYTE* destination, const BYTE* offsets, size_t bytes);

// The stripe state of one device object. The exports set the flags on the host's thread; the
// measuring and applying run on the thread that runs the pipeline. Thread-safe.
class StripeEraser {
public:
    // Allocates the offset planes for the maximum size; 19 when that fails, else 0.
    LONG Allocate(int maxWidth, int maxHeight);

    // The display step on a 24-bit picture: measure when a measure request is set, then add the
    // offsets when applying is on. Nothing unless the model supports stripe erasure.
    void Process(BYTE* picture, int width, int height, int flipMode);
    // GetFrame's step: add the offsets when applying is on, without measuring.
    void ApplyOnly(BYTE* picture, int width, int height);

    // The means of blue, green and red over the centre (half-width min(w/2, 320) and half-height
    // min(h/2, 192), exchanged in flip modes 4 and 5) give every pixel's offsets; the requests are
    // cleared.
    void ComputeStripeOffsets(const BYTE* picture, int width, int height, int flipMode);
    // Adds the measured offsets to the picture.
    void ApplyPlaneOffsets(BYTE* picture, int width, int height);

    std::atomic<int> m_bStripeErasure{0};
    std::atomic<int> m_bMeasureStripes{0};
    std::atomic<int> m_bRemeasureStripes{0};
    std::atomic<int> m_bApplyStripes{0};

private:
    std::mutex m_lock;
    // The offsets of blue, green and red, kept interleaved like the picture's pixels.
    std::vector<BYTE> m_StripePlanes;
};

} // namespace pixlynx::pipeline
