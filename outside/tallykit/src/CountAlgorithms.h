// The counting engine's picture algorithms on packed 8-bit planes (row 0 at the bottom): the
// Otsu threshold, 8-connected labelling with statistics, the boundary length and the smallest
// enclosing circle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallykit {

// A rectangle of pixels, right and top exclusive.
struct PixelBounds {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// Statistics of one labelled group, gathered while labelling.
struct GroupStats {
    int64_t area = 0;
    int left = 0, bottom = 0, right = 0, top = 0; // inclusive
    uint64_t greySum = 0;
    uint8_t greyMin = 255;
    uint8_t greyMax = 0;
    double sumX = 0.0;
    double sumY = 0.0;
};

// The threshold t that best splits hist into [0, t] and [t + 1, 255] by Otsu's criterion (the
// largest between-class variance, the first such t); 0 when no split exists.
int OtsuThreshold(const int64_t hist[256]);

// Labels the non-zero pixels of mask inside bounds by 8-connectivity with a two-pass scan and a
// union-find of provisional labels. labels becomes width x height, 0 off the groups and 1..n in
// the order each group's first pixel comes (bottom row first, left to right); stats[k - 1]
// describes group k, with grey values from grey (same size). Returns n.
int LabelMask(const uint8_t* mask, const uint8_t* grey, int width, int height,
              const PixelBounds& bounds, std::vector<int32_t>& labels,
              std::vector<GroupStats>& stats);

// The boundary length of every group of labels (index k - 1 for group k): the contour through
// the pixel edges' midpoints, cutting pixel corners diagonally (marching squares on the pixel
// centres), holes included.
std::vector<double> GroupPerimeters(const std::vector<int32_t>& labels, int width, int height,
                                    int groups);

// The pixels of each group that touch another pixel or the picture edge by a side, as
// (column, row) pairs, grouped by label: group k's pixels are points[offsets[k - 1]] up to
// points[offsets[k]].
struct GroupBoundaries {
    std::vector<int32_t> points;      // x, y pairs
    std::vector<std::size_t> offsets; // groups + 1 entries, in pairs
};
GroupBoundaries CollectBoundaries(const std::vector<int32_t>& labels, int width, int height,
                                  int groups);

struct Circle {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
};
// The smallest circle holding every point (x, y pairs), by Welzl's incremental method over a
// fixed shuffle; a radius of 0 for one point, all zero for none.
Circle EnclosingCircle(std::vector<int32_t> points);

} // namespace tallykit
