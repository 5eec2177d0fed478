// Planning the splitter bars: the grid, the free runs, the gap groups and the bars.
#include "SplitterPlan.h"

#include <algorithm>
#include <set>

namespace appcontrols {

namespace {

// Finds the free strips between control groups, turns them into splitter bars and computes what a
// drag does to them. Planner fills the groups into a Grid, scans it in both directions for strips,
// fills a bar for each strip into the same grid and then reads what lies beside it, so bars attach
// to bars as well as to controls. A cell holds kFree, a group index, or GroupCount() plus a gap
// index. PlanBarMove is separate: it works on rectangles and edge flags alone and touches no
// window.
constexpr int kFree = -1;
// These free lines past the right and bottom of the extent give the scan a strip there, from which
// the outer bars come.
constexpr int kBeyondExtent = 6;
constexpr int kMinGapLength = 10; // a gap must be longer than this
constexpr int kMinGapWidth = 10;  // a gap between groups must be wider than this

// The grid of group indices over the extent and the cells beyond it. Every access is checked:
// a cell outside reads as free, a rectangle is clipped to the grid.
class Grid {
public:
    Grid(int width, int height)
        : m_width(width), m_height(height),
          m_cells(static_cast<size_t>(width) * static_cast<size_t>(height), kFree)
    {}
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return kFree;
        return m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + x];
    }
    // Fills the rectangle, right and bottom edges included.
    void Fill(const RECT& r, int value)
    {
        const int left = std::max<int>(r.left, 0);
        const int top = std::max<int>(r.top, 0);
        const int right = std::min<int>(r.right, m_width - 1);
        const int bottom = std::min<int>(r.bottom, m_height - 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + x] = value;
    }

private:
    int m_width;
    int m_height;
    std::vector<int> m_cells;
};

// One gap group; its rectangle in scan coordinates: positions run along the gap, lines across.
struct Gap {
    int id = 0;
    BarKind kind = BarKind::Vertical;
    int start = 0, end = 0;          // positions, end exclusive
    int firstLine = 0, lastLine = 0; // lines, both included
    int Middle() const { return (firstLine + lastLine) / 2; }
};

struct Run {
    int start = 0, end = 0;
    int firstLine = 0, lastLine = 0;
};

// The cell at (line, position) of a scan.
int Cell(const Grid& grid, BarKind kind, int line, int position)
{
    return kind == BarKind::Vertical ? grid.At(line, position) : grid.At(position, line);
}

// Good for one Plan call: gaps, plan and corner controls pile up in the members and are not
// cleared. The groups are held by reference and must outlive the object.
class Planner {
public:
    explicit Planner(const std::vector<SplitterGroup>& groups) : m_groups(groups) {}
    SplitterPlan Plan();

private:
    void Scan(const Grid& grid, BarKind kind);
    void CloseRun(const Run& run, BarKind kind, const Grid& grid);
    bool Qualifies(const Run& run, BarKind kind, const Grid& grid) const;
    RECT BarRect(const Gap& gap, int from, int to) const; // grid coordinates
    void Neighbours(const Grid& grid, const Gap& gap, std::map<int, int>* flags,
                    std::set<int>* span) const;
    void CreateBar(const Gap& gap, const std::map<int, int>& flags, const std::set<int>& span,
                   const std::vector<bool>& hasBar);
    int GroupCount() const { return static_cast<int>(m_groups.size()); }

    const std::vector<SplitterGroup>& m_groups;
    RECT m_extent{};
    std::vector<Gap> m_gaps;
    SplitterPlan m_plan;
    // The edges the corner bar moves, keyed by control or bar id; CreateBar collects them while it
    // makes the outer bars.
    std::map<int, int> m_cornerControls;
};

SplitterPlan Planner::Plan()
{
    bool any = false;
    for (const SplitterGroup& group : m_groups) {
        if (IsRectEmpty(&group.rect))
            continue;
        if (!any)
            m_extent = group.rect;
        else
            UnionRect(&m_extent, &m_extent, &group.rect);
        any = true;
    }
    m_plan.extent = m_extent;
    // Without a group of any size there are no bars at all, not even the corner.
    if (!any)
        return m_plan;
    // The extra 1 is for the inclusive edges of Fill: an extent 100 wide covers columns 0..100,
    // and columns 101..106 lie beyond it, 107 in all.
    Grid grid(m_extent.right - m_extent.left + kBeyondExtent + 1,
              m_extent.bottom - m_extent.top + kBeyondExtent + 1);
    // Each group keeps its own index in the grid; an empty group covers nothing.
    for (int i = 0; i < GroupCount(); ++i) {
        RECT r = m_groups[static_cast<size_t>(i)].rect;
        if (IsRectEmpty(&r))
            continue;
        OffsetRect(&r, -m_extent.left, -m_extent.top);
        grid.Fill(r, i);
    }
    // Both scans must finish before any bar is filled in, because a filled bar would cut the free
    // stretches of the other direction.
    Scan(grid, BarKind::Vertical);
    Scan(grid, BarKind::Horizontal);
    for (size_t g = 0; g < m_gaps.size(); ++g) {
        // The bar over the whole run; Fill takes the right and bottom edges in.
        RECT bar = BarRect(m_gaps[g], m_gaps[g].start, m_gaps[g].end);
        bar.right -= 1;
        bar.bottom -= 1;
        // Horizontal gaps come later in m_gaps, so they win the cells where two bars cross.
        grid.Fill(bar, GroupCount() + static_cast<int>(g));
    }
    std::vector<std::map<int, int>> flags(m_gaps.size());
    std::vector<std::set<int>> spans(m_gaps.size());
    std::vector<bool> hasBar(m_gaps.size());
    // hasBar has to be complete before the first CreateBar, which leaves out neighbouring gaps
    // that get no bar.
    for (size_t g = 0; g < m_gaps.size(); ++g) {
        Neighbours(grid, m_gaps[g], &flags[g], &spans[g]);
        hasBar[g] = spans[g].size() > 1;
    }
    for (size_t g = 0; g < m_gaps.size(); ++g) {
        if (hasBar[g])
            CreateBar(m_gaps[g], flags[g], spans[g], hasBar);
    }
    SplitterBarPlan corner;
    corner.id = kFirstGapId + GroupCount() + static_cast<int>(m_gaps.size());
    corner.kind = BarKind::Corner;
    corner.rect = RECT{m_extent.right, m_extent.bottom, m_extent.right + kCornerBarSize,
                       m_extent.bottom + kCornerBarSize};
    corner.directions = kCornerBarDirections;
    corner.attached.assign(m_cornerControls.begin(), m_cornerControls.end());
    // The corner follows either outer bar. Flagging two opposite edges shifts it without changing
    // its size.
    if (m_plan.bottomBar >= 0)
        m_plan.bars[static_cast<size_t>(m_plan.bottomBar)].attached.emplace_back(
            corner.id, kEdgeTop | kEdgeBottom);
    if (m_plan.rightBar >= 0)
        m_plan.bars[static_cast<size_t>(m_plan.rightBar)].attached.emplace_back(
            corner.id, kEdgeLeft | kEdgeRight);
    m_plan.cornerBar = static_cast<int>(m_plan.bars.size());
    m_plan.bars.push_back(corner);
    return m_plan;
}

// Walks every line of the scan and keeps the runs of equal free stretches open across lines.
void Planner::Scan(const Grid& grid, BarKind kind)
{
    const int lines = kind == BarKind::Vertical ? grid.Width() : grid.Height();
    const int positions = kind == BarKind::Vertical ? grid.Height() : grid.Width();
    std::vector<Run> open;
    for (int line = 0; line < lines; ++line) {
        std::vector<Run> next;
        int position = 0;
        while (position < positions) {
            while (position < positions && Cell(grid, kind, line, position) != kFree)
                ++position;
            if (position >= positions)
                break;
            const int start = position;
            while (position < positions && Cell(grid, kind, line, position) == kFree)
                ++position;
            auto it = std::find_if(open.begin(), open.end(), [&](const Run& run) {
                return run.start == start && run.end == position;
            });
            if (it != open.end()) {
                it->lastLine = line;
                next.push_back(*it);
                // Removing the continued run leaves in open just those that this line ended.
                open.erase(it);
            } else {
                next.push_back(Run{start, position, line, line});
            }
        }
        // What did not go on on this line is complete.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            CloseRun(*it, kind, grid);
        open.swap(next);
    }
    // Runs that reach the last line, such as the strip beyond the extent, are closed here.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        CloseRun(*it, kind, grid);
}

bool Planner::Qualifies(const Run& run, BarKind kind, const Grid& grid) const
{
    if (run.end - run.start <= kMinGapLength)
        return false;
    // The number of lines up to and including the extent's edge, which is also the index of the
    // first line beyond: 107 - 6 = 101.
    const int extentLines =
        kind == BarKind::Vertical ? grid.Width() - kBeyondExtent : grid.Height() - kBeyondExtent;
    if (run.firstLine >= extentLines)
        return true; // the margin beyond the extent
    // From the last covered line before the gap to the first one after it.
    return run.lastLine - run.firstLine + 2 > kMinGapWidth;
}

void Planner::CloseRun(const Run& run, BarKind kind, const Grid& grid)
{
    if (!Qualifies(run, kind, grid))
        return;
    Gap gap;
    // Ids follow the order of m_gaps, so a gap filled into the grid as value k has the id
    // kFirstGapId + k.
    gap.id = kFirstGapId + GroupCount() + static_cast<int>(m_gaps.size());
    gap.kind = kind;
    gap.start = run.start;
    gap.end = run.end;
    gap.firstLine = run.firstLine;
    gap.lastLine = run.lastLine;
    m_gaps.push_back(gap);
}

// The bar's window rectangle (right and bottom excluded) over positions from..to.
RECT Planner::BarRect(const Gap& gap, int from, int to) const
{
    const int middle = gap.Middle();
    if (gap.kind == BarKind::Vertical)
        return RECT{middle - 1, from, middle + 2, to};
    return RECT{from, middle - 1, to, middle + 2};
}

// The groups beside the gap, between every two cuts (its ends and the middle lines of the gaps
// across it), and the stretch over which control groups border it.
void Planner::Neighbours(const Grid& grid, const Gap& gap, std::map<int, int>* flags,
                         std::set<int>* span) const
{
    std::set<int> cuts{gap.start, gap.end};
    for (const Gap& other : m_gaps) {
        // A cut lets a bar end at the middle of another. In an extent 100 high, a vertical gap may
        // run over rows 0..107; the bottom strip, rows 101..106, cuts it at 103, and with no
        // controls below that the bar ends there.
        if (other.kind != gap.kind && other.Middle() >= gap.start && other.Middle() <= gap.end)
            cuts.insert(other.Middle());
    }
    const bool vertical = gap.kind == BarKind::Vertical;
    // A neighbour before the gap touches it with its right or bottom edge, one after it with its
    // left or top edge.
    const int before = vertical ? kEdgeRight : kEdgeBottom;
    const int after = vertical ? kEdgeLeft : kEdgeTop;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        const int from = *it;
        const int to = *std::next(it);
        bool bordered = false;
        for (int position = from; position < to; ++position) {
            for (const auto& [line, edge] :
                 {std::pair{gap.firstLine - 1, before}, std::pair{gap.lastLine + 1, after}}) {
                // Lines outside the grid read as free, so an outer strip finds neighbours on its
                // inner side only.
                const int k = Cell(grid, gap.kind, line, position);
                if (k == kFree)
                    continue;
                (*flags)[k] |= edge;
                // Only controls justify a bar. A neighbouring gap is noted in flags but does not
                // make the stretch bordered.
                bordered = bordered || k < GroupCount();
            }
        }
        if (bordered) {
            span->insert(from);
            span->insert(to);
        }
    }
}

void Planner::CreateBar(const Gap& gap, const std::map<int, int>& flags, const std::set<int>& span,
                        const std::vector<bool>& hasBar)
{
    SplitterBarPlan bar;
    bar.id = gap.id;
    bar.kind = gap.kind;
    // The bar runs from the first to the last bordered cut: unbordered ends are dropped,
    // unbordered parts in between stay covered.
    bar.rect = BarRect(gap, *span.begin(), *span.rbegin());
    OffsetRect(&bar.rect, m_extent.left, m_extent.top);
    bar.directions =
        gap.kind == BarKind::Vertical ? kVerticalBarDirections : kHorizontalBarDirections;
    // Tells an outer bar from an inner one: with the extent ending at 100, the strip beyond has
    // the middle 103 and its bar starts at 102.
    const bool bottom = bar.rect.top > m_extent.bottom;
    const bool right = bar.rect.left > m_extent.right;
    // The corner shifts an outer bar whole, by both opposite edges, but moves only the far edge of
    // what borders that bar, which therefore grows or shrinks.
    if (bottom)
        m_cornerControls[bar.id] |= kEdgeTop | kEdgeBottom;
    if (right)
        m_cornerControls[bar.id] |= kEdgeLeft | kEdgeRight;
    for (const auto& [k, edges] : flags) {
        const bool control = k < GroupCount();
        // A bar found on both sides runs through this gap and is not attached; one that ends here
        // has a single edge to follow.
        if (!control && (edges == (kEdgeLeft | kEdgeRight) || edges == (kEdgeTop | kEdgeBottom)))
            continue;
        std::vector<int> ids;
        if (control) {
            ids = m_groups[static_cast<size_t>(k)].ids;
        } else {
            const size_t g = static_cast<size_t>(k - GroupCount());
            if (!hasBar[g])
                continue;
            ids.push_back(m_gaps[g].id);
        }
        for (int id : ids) {
            bar.attached.emplace_back(id, edges);
            if (bottom)
                m_cornerControls[id] |= kEdgeBottom;
            if (right)
                m_cornerControls[id] |= kEdgeRight;
        }
    }
    if (bottom)
        m_plan.bottomBar = static_cast<int>(m_plan.bars.size());
    if (right)
        m_plan.rightBar = static_cast<int>(m_plan.bars.size());
    m_plan.bars.push_back(bar);
}

} // namespace

SplitterPlan PlanSplitters(const std::vector<SplitterGroup>& groups)
{
    return Planner(groups).Plan();
}

BarMove PlanBarMove(const RECT& bar, int directions, int dx, int dy,
                    const std::vector<AttachedRect>& controls, SIZE client)
{
    BarMove move;
    // Each axis is checked by itself, so a forbidden direction on one does not stop the other.
    if ((dx > 0 && !(directions & kMoveRight)) || (dx < 0 && !(directions & kMoveLeft)))
        dx = 0;
    if ((dy > 0 && !(directions & kMoveDown)) || (dy < 0 && !(directions & kMoveUp)))
        dy = 0;
    // The far sides limit the move: in a client 400 wide, a bar at 380 dragged by 50 stops at 399,
    // and dx becomes 19 for the controls too.
    const POINT next{std::min<LONG>(bar.left + dx, client.cx - 1),
                     std::min<LONG>(bar.top + dy, client.cy - 1)};
    dx = next.x - bar.left;
    dy = next.y - bar.top;
    for (const AttachedRect& control : controls) {
        // One flagged edge resizes the control; two opposite ones shift it.
        AttachedRect moved = control;
        if (control.flags & kEdgeLeft)
            moved.rect.left += dx;
        if (control.flags & kEdgeRight)
            moved.rect.right += dx;
        if (control.flags & kEdgeTop)
            moved.rect.top += dy;
        if (control.flags & kEdgeBottom)
            moved.rect.bottom += dy;
        // A single control left without width or height refuses the whole move, so the bar and its
        // controls stay together.
        if (moved.rect.right <= moved.rect.left || moved.rect.bottom <= moved.rect.top)
            return BarMove{};
        // The result keeps the order of the input, by which ZSplitter::MoveBy matches rectangles
        // to windows.
        move.controls.push_back(moved);
    }
    // The near sides refuse the move instead of limiting it: a left or top of 0 or less returns an
    // empty BarMove.
    if (next.x <= 0 || next.y <= 0 || next.x >= client.cx || next.y >= client.cy)
        return BarMove{};
    move.moved = true;
    move.dx = dx;
    move.dy = dy;
    move.barTopLeft = next;
    return move;
}

} // namespace appcontrols
