// Where the splitter bars of an auto-layout dialog go, and how a bar's move changes the
// controls it drags, as pure functions over rectangles and ids.
//
// Planning: the registered control groups (their ids and rectangles in the dialog's client
// coordinates) are rasterised into a grid that covers their union (the extent) and 6 cells
// beyond its right and bottom edges. Two scans find the free runs: vertical gaps, where the
// columns of a run share one free stretch of rows, and horizontal gaps, where the rows of a run
// share one free stretch of columns. A gap longer than 10 cells becomes a gap group when it lies
// in the margin beyond the extent or, between groups, spans more than 10 pixels from the group
// before it to the group after it. A gap gets a bar 3 cells thick along its middle line when a
// control group borders it; the bar runs over the stretches where control groups border it,
// and drags the groups beside it (edge flags: 1 top, 2 bottom, 4 left, 8 right follow the bar)
// and the bars that end on it. The bars in the margins, the bottom and the right bar, drag the
// corner bar (6 x 6 at the extent's lower right corner), which in turn drags every control and
// bar along the right and bottom edges.
//
// Ids: a gap group takes kFirstGapId plus the number of groups before it; the corner bar takes
// the next id after every gap group's.
#pragma once

#include "win32/window.h"

#include <map>
#include <utility>
#include <vector>

namespace appcontrols {

inline constexpr int kFirstGapId = 50000;
inline constexpr int kCornerBarSize = 6;
// Edge flags of an attached control and directions of a bar's travel.
inline constexpr int kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 4, kEdgeRight = 8;
inline constexpr int kMoveDown = 1, kMoveUp = 2, kMoveLeft = 4, kMoveRight = 8;
inline constexpr int kVerticalBarDirections = kMoveLeft | kMoveRight;
inline constexpr int kHorizontalBarDirections = kMoveDown | kMoveUp;
inline constexpr int kCornerBarDirections = 15;

struct SplitterGroup {
    std::vector<int> ids; // the group's controls, first one first
    RECT rect{};          // client coordinates
};

enum class BarKind { Vertical, Horizontal, Corner };

struct SplitterBarPlan {
    int id = 0;
    BarKind kind = BarKind::Vertical;
    RECT rect{}; // client coordinates
    int directions = 0;
    std::vector<std::pair<int, int>> attached; // (control or bar id, edge flags), in order
};

struct SplitterPlan {
    RECT extent{};
    std::vector<SplitterBarPlan> bars; // in creation order; the corner bar last
    int bottomBar = -1;                // indices into bars, -1 for none
    int rightBar = -1;
    int cornerBar = -1;
};

SplitterPlan PlanSplitters(const std::vector<SplitterGroup>& groups);

// A bar's move: the movement its directions allow, clamped so that the bar stays inside the
// parent's client area, and the new rectangles of the attached controls; vetoed (nothing moves)
// when a control would become empty or inverted, or the bar's new place is not strictly inside
// the client area.
struct AttachedRect {
    int id = 0;
    int flags = 0;
    RECT rect{};
};

struct BarMove {
    bool moved = false;
    int dx = 0; // the movement applied
    int dy = 0;
    POINT barTopLeft{};
    std::vector<AttachedRect> controls; // the new rectangles, in attachment order
};

BarMove PlanBarMove(const RECT& bar, int directions, int dx, int dy,
                    const std::vector<AttachedRect>& controls, SIZE client);

} // namespace appcontrols
