// Feathered composition and the covered rectangle.
#include "SeamCompose.h"

#include <algorithm>
#include <cmath>

namespace seamkit {

// Sizes the canvas, blends the pictures onto it and finds its largest fully covered rectangle. The
// canvas passed to Compose and LargestCoveredRect has to come from CanvasSize for the same
// placements, because both index by placement without clipping. Both sweep the canvas from top to
// bottom, one summing weighted colour for a single row at a time, the other carrying the covered
// run of each column from row to row.
SIZE CanvasSize(const std::vector<Placement>& placements, int width, int height)
{
    SIZE size{0, 0};
    for (const Placement& p : placements) {
        size.cx = std::max<LONG>(size.cx, p.x + width);
        size.cy = std::max<LONG>(size.cy, p.y + height);
    }
    return size;
}

std::vector<BYTE> Compose(const std::vector<Picture>& pictures,
                          const std::vector<Placement>& placements, bool row, SIZE canvas)
{
    const int width = pictures.front().width;
    const int height = pictures.front().height;
    std::vector<BYTE> out(static_cast<size_t>(canvas.cx) * canvas.cy * 3, 0);
    std::vector<float> sums(static_cast<size_t>(canvas.cx) * 3);
    std::vector<float> weights(static_cast<size_t>(canvas.cx));
    for (int y = 0; y < canvas.cy; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        std::fill(weights.begin(), weights.end(), 0.0f);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const int v = y - placements[i].y;
            if (v < 0 || v >= height)
                continue;
            const BYTE* src = pictures[i].bgr.data() + static_cast<size_t>(v) * width * 3;
            const float rowWeight = static_cast<float>(std::min(v + 1, height - v));
            for (int u = 0; u < width; ++u) {
                // The + 1 keeps the weight at an edge pixel at 1, so a covered pixel never ends
                // with zero weight. For a row of pictures 100 wide with the second at x 60, canvas
                // column 60 weighs the first by 40 and the second by 1, and column 79 weighs them
                // by 21 and 20.
                const float w = row ? static_cast<float>(std::min(u + 1, width - u)) : rowWeight;
                const size_t x = static_cast<size_t>(placements[i].x + u);
                sums[3 * x] += w * src[3 * u];
                sums[3 * x + 1] += w * src[3 * u + 1];
                sums[3 * x + 2] += w * src[3 * u + 2];
                weights[x] += w;
            }
        }
        BYTE* dst = out.data() + static_cast<size_t>(y) * canvas.cx * 3;
        for (int x = 0; x < canvas.cx; ++x) {
            if (weights[x] <= 0.0f)
                continue;
            const float inverse = 1.0f / weights[x];
            for (int c = 0; c < 3; ++c)
                dst[3 * x + c] =
                    static_cast<BYTE>(std::clamp(std::lround(sums[3 * x + c] * inverse), 0L, 255L));
        }
    }
    return out;
}

RECT LargestCoveredRect(const std::vector<Placement>& placements, int width, int height,
                        SIZE canvas)
{
    RECT best{0, 0, 0, 0};
    long long bestArea = 0;
    // Counts the covered pixels in each column from the current row upwards without a gap; the
    // extra last entry is never written and stays 0.
    std::vector<int> heights(static_cast<size_t>(canvas.cx) + 1, 0);
    std::vector<BYTE> covered(static_cast<size_t>(canvas.cx));
    std::vector<int> stack;
    for (int y = 0; y < canvas.cy; ++y) {
        std::fill(covered.begin(), covered.end(), 0);
        for (const Placement& p : placements)
            if (y >= p.y && y < p.y + height)
                std::fill_n(covered.begin() + p.x, width, BYTE{1});
        for (int x = 0; x < canvas.cx; ++x)
            heights[x] = covered[x] ? heights[x] + 1 : 0;
        // The largest rectangle under the histogram of covered runs ending at this row; the
        // sentinel column of height 0 empties the stack.
        stack.clear();
        for (int x = 0; x <= canvas.cx; ++x) {
            // The stack holds columns of strictly rising height. A popped bar spans from just
            // after the column now on top to just before x. With heights 2, 2, 1 at y 1, x 2 pops
            // column 1 with left 0, which gives area 4 and the rectangle {0, 0, 2, 2}.
            while (!stack.empty() && heights[stack.back()] >= heights[x]) {
                const int h = heights[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long long area = static_cast<long long>(h) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = RECT{left, y + 1 - h, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

} // namespace seamkit
