// Pixel sets in device coordinates, stored as bands of rows that share the same x intervals
// (half-open, sorted, disjoint and not touching); bands are sorted, disjoint, and adjacent
// bands with equal intervals are merged, so equal sets have equal storage.
#pragma once

#include "win32/gdi_types.h"

#include <vector>

namespace platform::gdi {

struct Interval {
    int x0;
    int x1;
    bool operator==(const Interval& o) const { return x0 == o.x0 && x1 == o.x1; }
};
using Intervals = std::vector<Interval>;

class Region {
public:
    struct Band {
        int top;
        int bottom;
        Intervals spans;
    };

    Region() = default;
    // The pixels left <= x < right, top <= y < bottom (empty when right <= left or
    // bottom <= top).
    static Region FromRect(int left, int top, int right, int bottom);
    static Region FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
    // rows[i] holds the sorted, disjoint intervals of row top + i.
    static Region FromRows(int top, const std::vector<Intervals>& rows);
    // mode is RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int mode);

    bool Empty() const { return m_bands.empty(); }
    // The bounding box; all zero when empty.
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);
    // The band holding row y, or nullptr.
    const Band* BandAt(int y) const;
    const std::vector<Band>& Bands() const { return m_bands; }
    bool operator==(const Region& o) const;

private:
    void Append(int top, int bottom, Intervals spans);
    std::vector<Band> m_bands;
};

// The intervals covered by a and b combined by mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
Intervals CombineIntervals(const Intervals& a, const Intervals& b, int mode);

} // namespace platform::gdi
