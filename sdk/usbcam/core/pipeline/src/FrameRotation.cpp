// The 90-degree turns of a raw frame.
#include "pipeline/FrameRotation.h"

#include "pipeline/FrameSteps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixlynx::pipeline {
namespace {

// scratch (h wide, w high) becomes raw turned clockwise: row j, column i takes raw row h-1-i,
// column j.
void TurnClockwise(const BYTE* raw, int w, int h, BYTE* scratch)
{
    for (int i = 0; i < h; ++i) {
        const BYTE* source = raw + static_cast<ptrdiff_t>(h - 1 - i) * w;
        for (int j = 0; j < w; ++j) {
            scratch[static_cast<ptrdiff_t>(j) * h + i] = source[j];
        }
    }
}

// The base form of flip mode 4: scratch (h wide, w high) column i (1..h-1), row j takes raw row
// h-i, column j, so raw row 0 drops out; column 0 holds raw row h-1 until the mirror fill
// replaces it with column 2 (a frame lower than 3 keeps it).
void TurnClockwiseShifted(const BYTE* raw, int w, int h, BYTE* scratch)
{
    for (int i = 0; i < h; ++i) {
        const BYTE* source = raw + static_cast<ptrdiff_t>(i == 0 ? h - 1 : h - i) * w;
        for (int j = 0; j < w; ++j) {
            scratch[static_cast<ptrdiff_t>(j) * h + i] = source[j];
        }
    }
}

// scratch becomes raw turned counter-clockwise: row w-1-j, column i takes raw row i, column j.
void TurnCounterClockwise(const BYTE* raw, int w, int h, BYTE* scratch)
{
    for (int i = 0; i < h; ++i) {
        const BYTE* source = raw + static_cast<ptrdiff_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            scratch[static_cast<ptrdiff_t>(w - 1 - j) * h + i] = source[j];
        }
    }
}

} // namespace

bool RotateRawFrame(RotationForm form, int flipMode, int& width, int& height, BYTE* scratch,
                    size_t scratchBytes, BYTE* raw)
{
    if ((flipMode != 4 && flipMode != 5) || scratch == nullptr || raw == nullptr || width <= 0 ||
        height <= 0) {
        return false;
    }
    const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (samples > scratchBytes) {
        return false;
    }
    const bool clockwise = (flipMode == 4) == (form == RotationForm::Base);
    if (form == RotationForm::Base && flipMode == 4) {
        TurnClockwiseShifted(raw, width, height, scratch);
    } else if (clockwise) {
        TurnClockwise(raw, width, height, scratch);
    } else {
        TurnCounterClockwise(raw, width, height, scratch);
    }
    std::swap(width, height);
    if (form == RotationForm::Base) {
        std::memcpy(raw, scratch, samples);
        if (flipMode == 4) {
            MirrorFillLeft(raw, width, height, 1);
        } else {
            MirrorFillBottom(raw, width, height, 1);
        }
        return true;
    }
    std::reverse_copy(scratch, scratch + samples, raw);
    MirrorFillBottom(raw, width, height, 1);
    return true;
}

} // namespace pixlynx::pipeline
