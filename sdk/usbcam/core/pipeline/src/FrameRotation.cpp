// The 90-degree turns of a raw frame.
#include "pipeline/FrameRotation.h"

#include "pipeline/FrameSteps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixlynx::pipeline {
namespace {

// scratch (h wide, w high) row targetRow(j), column i takes raw row sourceRow(i), column j, in
// square tiles so that the rows a tile reads and writes stay in the cache.
template <class SourceRow, class TargetRow>
void Transpose(const BYTE* raw, int w, int h, BYTE* scratch, SourceRow sourceRow,
               TargetRow targetRow)
{
    constexpr int kTile = 64;
    for (int i0 = 0; i0 < h; i0 += kTile) {
        const int i1 = std::min(i0 + kTile, h);
        for (int j0 = 0; j0 < w; j0 += kTile) {
            const int j1 = std::min(j0 + kTile, w);
            for (int j = j0; j < j1; ++j) {
                BYTE* target = scratch + static_cast<ptrdiff_t>(targetRow(j)) * h;
                for (int i = i0; i < i1; ++i) {
                    target[i] = raw[static_cast<ptrdiff_t>(sourceRow(i)) * w + j];
                }
            }
        }
    }
}

// scratch becomes raw turned clockwise: row j, column i takes raw row h-1-i, column j.
void TurnClockwise(const BYTE* raw, int w, int h, BYTE* scratch)
{
    Transpose(
        raw, w, h, scratch, [h](int i) { return h - 1 - i; }, [](int j) { return j; });
}

// The base form of flip mode 4: scratch (h wide, w high) column i (1..h-1), row j takes raw row
// h-i, column j, so raw row 0 drops out; column 0 holds raw row h-1 until the mirror fill
// replaces it with column 2 (a frame lower than 3 keeps it).
void TurnClockwiseShifted(const BYTE* raw, int w, int h, BYTE* scratch)
{
    Transpose(
        raw, w, h, scratch, [h](int i) { return i == 0 ? h - 1 : h - i; }, [](int j) { return j; });
}

// scratch becomes raw turned counter-clockwise: row w-1-j, column i takes raw row i, column j.
void TurnCounterClockwise(const BYTE* raw, int w, int h, BYTE* scratch)
{
    Transpose(
        raw, w, h, scratch, [](int i) { return i; }, [w](int j) { return w - 1 - j; });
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
    // The FPGA form's opposite turn followed by the copy back in reverse byte order is the exact
    // turn of the flip mode: it is written directly, which saves the reversing pass.
    if (form == RotationForm::Base && flipMode == 4) {
        TurnClockwiseShifted(raw, width, height, scratch);
    } else if (flipMode == 4) {
        TurnClockwise(raw, width, height, scratch);
    } else {
        TurnCounterClockwise(raw, width, height, scratch);
    }
    std::swap(width, height);
    std::memcpy(raw, scratch, samples);
    if (form == RotationForm::Base && flipMode == 4) {
        MirrorFillLeft(raw, width, height, 1);
    } else {
        MirrorFillBottom(raw, width, height, 1);
    }
    return true;
}

} // namespace pixlynx::pipeline
