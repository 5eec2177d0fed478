// The count results dialog's pane shares.
#include "CountResultPanes.h"

#include <algorithm>
#include <cstdlib>

namespace countresultpanes {

Shares Measure(const Heights& heights, int nClientHeight)
{
    Shares shares{};
    if (nClientHeight <= 0)
        return shares;
    for (int i = 0; i < kPanes; ++i) {
        const int h = i == 0 ? heights[static_cast<size_t>(i)]
                             : std::max(heights[static_cast<size_t>(i)], kMinListHeight);
        shares[static_cast<size_t>(i)] = static_cast<double>(h) / nClientHeight;
    }
    return shares;
}

bool ListTooLow(const Heights& heights)
{
    return heights[1] < kMinListHeight || heights[2] < kMinListHeight;
}

// A bar moves by how far the panes above it would change together; each bar moves on its own,
// so moving one leaves the other in place.
std::array<int, 2> BarMoves(const Heights& heights, const Shares& shares, int nClientHeight)
{
    std::array<int, 2> moves{};
    int nTargetAbove = 0;
    int nActualAbove = 0;
    for (size_t i = 0; i < 2; ++i) {
        const int target = static_cast<int>(shares[i] * nClientHeight);
        nTargetAbove += target;
        nActualAbove += heights[i];
        if (std::abs(target - heights[i]) > kMoveThreshold)
            moves[i] = nTargetAbove - nActualAbove;
    }
    return moves;
}

} // namespace countresultpanes
