// The shift between two neighbouring pictures of one size, the second continuing the first to
// the right: phase correlation of the reduced planes gives candidate shifts, the normalised
// correlation of the overlapping pixels chooses among them, and phase correlation over the
// chosen overlap at full size refines it. A column is matched on transposed planes.
// Thread context: pure functions.
#pragma once

#include "StitchPictures.h"

namespace seamkit {

// b(x, y) shows what a shows at (x + dx, y + dy).
struct Shift {
    int dx = 0;
    int dy = 0;
    double correlation = 0.0;
};

// Smallest overlap taken as credible: the larger of these pixels and this share of the width,
// at least half the height, and a normalised correlation of at least kMinCorrelation.
constexpr int kMinOverlapPixels = 16;
constexpr int kMinOverlapShare = 32; // width / 32
constexpr double kMinCorrelation = 0.6;

// The shift of b against a (same size) when b continues a to the right; false when no
// candidate has a credible overlap.
bool FindShiftRight(const Plane& a, const Plane& b, Shift* pShift);
// The normalised correlation of a and b over the pixels they share at the shift; 0 when they
// share none or either is flat there.
double OverlapCorrelation(const Plane& a, const Plane& b, int dx, int dy);

} // namespace seamkit
