// The local tone map of the enhanced colour mode.
#pragma once

#include "win32/types.h"

#include <cstdint>

namespace pixlynx::pipeline {

// 256 rows of 256 signed 32-bit entries, indexed by local maximum and sample; row 0 and column 0
// are zero. Built once per process from constants; thread-safe, read-only.
class ToneMap {
public:
    static const ToneMap& Instance();
    int32_t At(int localMaximum, int sample) const { return m_ToneMap[localMaximum][sample]; }

private:
    ToneMap();
    int32_t m_ToneMap[256][256];
};

// Every raw sample with at least two samples on each side is written into destination at the same
// position as the low byte of the tone map at (local maximum, sample); the local maximum is the
// largest of the centre-weighted mean of the same-colour cross, and the means of the vertical,
// diagonal and horizontal neighbours. The samples nearer than two to an edge are copied
// unchanged. Source and destination hold width x height bytes and must not overlap.
void ToneMapRaw(const BYTE* raw, BYTE* destination, int width, int height);

} // namespace pixlynx::pipeline
