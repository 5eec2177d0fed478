// The count results dialog's three stacked panes (preview, statistics, objects) as shares of
// the client height: measuring them, and the moves of the two bars between them that bring the
// panes back to their shares after the client height changed.
#pragma once

#include <array>

namespace countresultpanes {

inline constexpr int kPanes = 3;
// A list pane counts as at least this high, and one below it after a drag or resize gets the
// shares of before back.
inline constexpr int kMinListHeight = 80;
// A bar moves only when its pane would change by more than this.
inline constexpr int kMoveThreshold = 5;

using Heights = std::array<int, kPanes>;
using Shares = std::array<double, kPanes>;

// The panes' fractions of the client height, each list pane (1 and 2) counted as at least
// kMinListHeight; all 0 for a client height that is not positive.
Shares Measure(const Heights& heights, int nClientHeight);
// True when a list pane is lower than kMinListHeight.
bool ListTooLow(const Heights& heights);
// The moves of the bar below pane 0 and of the bar below pane 1 that give the panes their
// shares of the client height: 0 where the pane above the bar would change by no more than
// kMoveThreshold.
std::array<int, 2> BarMoves(const Heights& heights, const Shares& shares, int nClientHeight);

} // namespace countresultpanes
