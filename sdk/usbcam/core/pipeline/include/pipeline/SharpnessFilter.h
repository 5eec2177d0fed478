// The sharpness filter of the picture, with its three plane buffers and their lock.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pixlynx::pipeline {

// One plane: rows 1 to h-3 and columns 1 to w-2 of source become
// clamp(v + ((n ((8v - N) >> 1)) >> 3)) in destination, with N the sum of the eight neighbours;
// the other samples of destination are left as they are. Vectorised when enabled.
void SharpenPlane(const BYTE* source, BYTE* destination, int width, int height, int n);

// Level 1 does nothing; otherwise n = level - 1. A 24-bit picture is split into its blue, green
// and red planes, each plane is copied into the picture buffer as the source and sharpened into
// its plane, and the planes are merged back; an 8-bit picture is its own source. Each plane holds
// at least width x height bytes.
void FilterRgbPlanes(BYTE* picture, BYTE* const planes[3], int width, int height, int level,
                     int bitCount);

// The sharpness setting of one device object. SetSharpness runs on the host's thread and Apply
// on the capture thread; the plane lock (held by Apply and by the allocation) keeps them apart.
class SharpnessFilter {
public:
    // The planes hold (maximum height + 2) x maximum width bytes each.
    void SetMaximumSize(int maxWidth, int maxHeight);

    // Values of 9 or more become 8, values of 1 or less store 1 without allocating. For 2..8 the
    // planes are allocated when missing before the level is stored; 19 when that fails (the
    // level stays as it was), else 0.
    LONG SetSharpness(LONG value);
    int GetSharpness() const { return m_nSharpness.load(); }

    // The filter at the stored level, under the plane lock; a frame larger than the planes is
    // left unchanged.
    void Apply(BYTE* picture, int width, int height, int bitCount);

private:
    std::mutex m_planeLock;
    std::atomic<int> m_nSharpness{1};
    size_t m_planeBytes = 0;
    std::vector<BYTE> m_planes[3];
};

} // namespace pixlynx::pipeline
