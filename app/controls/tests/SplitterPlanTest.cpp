// Where the auto-layout puts its splitter bars and what a bar's move does, as pure functions:
// stripes wide enough or not, runs that change, the margin and corner bars, the move filter and
// its veto, gaps at the grid's first column and row, and hundreds of groups.
#include "SplitterPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace appcontrols;

// Hand-made rectangles go through PlanSplitters, which returns the bars with the controls and bars
// attached to them, and through PlanBarMove, which returns the new rectangles or refuses the move.
// No window is involved, so expected values can be worked out by hand. Small helpers build
// one-control groups, pick bars by kind and look up which edges of an attached item follow a bar.
// The plan gives ids and edge flags but no rectangles for attached items, so a move test has to
// join the two first.
SplitterGroup Group(int id, RECT rect)
{
    return SplitterGroup{{id}, rect};
}

std::vector<const SplitterBarPlan*> BarsOf(const SplitterPlan& plan, BarKind kind)
{
    // The pointers refer into plan.bars, so the plan must stay alive and unchanged while they are
    // used. They keep the plan's order, which lets tests take the stripe's bar as the first one.
    std::vector<const SplitterBarPlan*> bars;
    for (const SplitterBarPlan& bar : plan.bars) {
        if (bar.kind == kind)
            bars.push_back(&bar);
    }
    return bars;
}

int FlagsOf(const SplitterBarPlan& bar, int id)
{
    for (const auto& [attached, flags] : bar.attached) {
        if (attached == id)
            return flags;
    }
    // Zero stands for an item that is not attached, so a test can also use it to prove that a bar
    // leaves a control alone.
    return 0;
}

bool Equal(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

// Two controls side by side, 100 x 50 and 89 x 50, with a free stripe between them.
SplitterPlan SideBySide(int stripe)
{
    return PlanSplitters({Group(1, RECT{0, 0, 100, 50}), Group(2, RECT{100 + stripe, 0, 200, 50})});
}

TEST(SplitterPlan, AStripeWiderThanTenPixelsGetsAVerticalBarInItsMiddle)
{
    const SplitterPlan wide = SideBySide(11);
    const auto bars = BarsOf(wide, BarKind::Vertical);
    ASSERT_EQ(bars.size(), 2u) << "the stripe and the right margin";
    const SplitterBarPlan& stripe = *bars[0];
    // The right edge 100 counts as covered, so the free columns are 101 to 110. Their middle is
    // (101 + 110) / 2 = 105, and the bar takes 104 to 106, with 107 as its exclusive right edge.
    EXPECT_TRUE(Equal(stripe.rect, RECT{104, 0, 107, 53})) << "3 wide around the middle 105";
    EXPECT_EQ(stripe.directions, kMoveLeft | kMoveRight);
    EXPECT_EQ(FlagsOf(stripe, 1), kEdgeRight) << "the left control's right edge follows";
    EXPECT_EQ(FlagsOf(stripe, 2), kEdgeLeft) << "the right control's left edge follows";
    EXPECT_EQ(stripe.attached.size(), 2u) << "not the bottom bar that crosses its end";

    const SplitterPlan narrow = SideBySide(10);
    const auto narrowBars = BarsOf(narrow, BarKind::Vertical);
    ASSERT_EQ(narrowBars.size(), 1u) << "only the right margin's bar";
    // The second control ends at 200, so a bar beyond that is the margin's and not one in the
    // 10-pixel stripe.
    EXPECT_GT(narrowBars[0]->rect.left, 200);
}

TEST(SplitterPlan, TheMarginsHoldTheBottomAndRightBarsAndTheCornerBarJoinsThem)
{
    const SplitterPlan plan = SideBySide(11);
    ASSERT_EQ(plan.bars.size(), 4u);
    // The indices are checked before the casts, because a negative one turned into size_t would
    // become a huge subscript.
    ASSERT_GE(plan.rightBar, 0);
    ASSERT_GE(plan.bottomBar, 0);
    ASSERT_EQ(plan.cornerBar, 3) << "the corner bar comes last";
    const SplitterBarPlan& right = plan.bars[static_cast<size_t>(plan.rightBar)];
    const SplitterBarPlan& bottom = plan.bars[static_cast<size_t>(plan.bottomBar)];
    const SplitterBarPlan& corner = plan.bars[static_cast<size_t>(plan.cornerBar)];
    EXPECT_TRUE(Equal(right.rect, RECT{202, 0, 205, 53}));
    EXPECT_TRUE(Equal(bottom.rect, RECT{0, 52, 203, 55}));
    EXPECT_TRUE(Equal(corner.rect, RECT{200, 50, 206, 56}));
    EXPECT_EQ(corner.directions, kCornerBarDirections);
    EXPECT_EQ(FlagsOf(right, 2), kEdgeRight);
    // Two opposite edges together shift the corner bar whole, whereas a single edge, as for
    // control 2 above, resizes the item.
    EXPECT_EQ(FlagsOf(right, corner.id), kEdgeLeft | kEdgeRight);
    EXPECT_EQ(FlagsOf(bottom, 1), kEdgeBottom);
    EXPECT_EQ(FlagsOf(bottom, 2), kEdgeBottom);
    EXPECT_EQ(FlagsOf(bottom, corner.id), kEdgeTop | kEdgeBottom);
    // The corner drags what lies along the right and bottom edges, the right control both ways.
    EXPECT_EQ(FlagsOf(corner, 1), kEdgeBottom);
    EXPECT_EQ(FlagsOf(corner, 2), kEdgeBottom | kEdgeRight);
    // The right bar moves sideways as a whole and stretches at its bottom, so it still reaches the
    // corner; the bottom bar does the same with the axes exchanged.
    EXPECT_EQ(FlagsOf(corner, right.id), kEdgeLeft | kEdgeRight | kEdgeBottom);
    EXPECT_EQ(FlagsOf(corner, bottom.id), kEdgeTop | kEdgeBottom | kEdgeRight);
    std::set<int> ids;
    for (const SplitterBarPlan& bar : plan.bars)
        ids.insert(bar.id);
    EXPECT_EQ(ids.size(), plan.bars.size()) << "every bar has an id of its own";
    // The set is sorted, so its first element is the lowest bar id. Numbering starts at
    // kFirstGapId plus the number of groups, here 2.
    EXPECT_EQ(*ids.begin(), kFirstGapId + 2) << "after the two groups";
}

// What the corner bar's move does when the dialog grows.
std::vector<AttachedRect> AttachedRects(const SplitterPlan& plan, const SplitterBarPlan& bar,
                                        const std::vector<SplitterGroup>& groups)
{
    std::vector<AttachedRect> rects;
    for (const auto& [id, flags] : bar.attached) {
        RECT rect{};
        for (const SplitterGroup& group : groups) {
            if (group.ids.front() == id)
                rect = group.rect;
        }
        // An attached id may name a bar instead of a group, so both lists are searched. A bar
        // match would overwrite a group match, which is why the two id ranges must not overlap. An
        // id found in neither keeps an all-zero rectangle.
        for (const SplitterBarPlan& other : plan.bars) {
            if (other.id == id)
                rect = other.rect;
        }
        rects.push_back(AttachedRect{id, flags, rect});
    }
    return rects;
}

TEST(SplitterPlan, GrowingMovesTheCornerBarAndStretchesTheEdges)
{
    const std::vector<SplitterGroup> groups{Group(1, RECT{0, 0, 100, 50}),
                                            Group(2, RECT{111, 0, 200, 50})};
    const SplitterPlan plan = PlanSplitters(groups);
    const SplitterBarPlan& corner = plan.bars[static_cast<size_t>(plan.cornerBar)];
    // The corner bar starts at (200, 50), so a move by (30, 20) puts it at (230, 70), still inside
    // the 250 x 80 client area.
    const BarMove move = PlanBarMove(corner.rect, corner.directions, 30, 20,
                                     AttachedRects(plan, corner, groups), SIZE{250, 80});
    ASSERT_TRUE(move.moved);
    EXPECT_EQ(move.barTopLeft.x, 230);
    EXPECT_EQ(move.barTopLeft.y, 70);
    for (const AttachedRect& moved : move.controls) {
        SCOPED_TRACE(moved.id);
        if (moved.id == 1) {
            // Control 1 is attached by its bottom edge alone: 50 + 20 = 70, and its right edge
            // stays at 100.
            EXPECT_TRUE(Equal(moved.rect, RECT{0, 0, 100, 70}));
        }
        if (moved.id == 2) {
            EXPECT_TRUE(Equal(moved.rect, RECT{111, 0, 230, 70}));
        }
    }
}

TEST(SplitterPlan, ABarMovesOnlyWhereItMayAndNeverEmptiesAControl)
{
    // The bar starts at row 5 because one that touches the client's top edge is refused any move,
    // as the last check of this test shows.
    const RECT bar{104, 5, 107, 53};
    const std::vector<AttachedRect> sides{{1, kEdgeRight, RECT{0, 5, 100, 50}},
                                          {2, kEdgeLeft, RECT{111, 5, 200, 50}}};
    const SIZE client{220, 70};
    struct Case {
        const char* what;
        int dx, dy;
        // When this is false the applied distances are not looked at.
        bool moved;
        int appliedDx, appliedDy;
    };
    // A move that is not allowed in one direction still succeeds with 0 for that part. A move that
    // would empty a control is refused whole: -101 puts the left control's right edge at -1, and
    // 89 puts the right control's left edge at 200, on its right edge. In both cases the bar
    // itself would still fit in the client area, at 3 and at 193.
    const Case cases[] = {
        {"sideways", 20, 0, true, 20, 0},
        {"up and down does not move a vertical bar", 0, 15, true, 0, 0},
        {"diagonally: only the sideways part", -10, 7, true, -10, 0},
        {"so far left that the left control would vanish", -101, 0, false, 0, 0},
        {"so far right that the right control would vanish", 89, 0, false, 0, 0},
        {"far right: the right control would turn inside out", 300, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BarMove move = PlanBarMove(bar, kMoveLeft | kMoveRight, c.dx, c.dy, sides, client);
        EXPECT_EQ(move.moved, c.moved);
        // A refused move returns no rectangles, so the checks below, which index two of them, are
        // skipped.
        if (!move.moved) {
            EXPECT_TRUE(move.controls.empty());
            continue;
        }
        EXPECT_EQ(move.dx, c.appliedDx);
        EXPECT_EQ(move.dy, c.appliedDy);
        ASSERT_EQ(move.controls.size(), 2u);
        EXPECT_EQ(move.controls[0].rect.right, 100 + c.appliedDx);
        EXPECT_EQ(move.controls[0].rect.left, 0);
        EXPECT_EQ(move.controls[1].rect.left, 111 + c.appliedDx);
        EXPECT_EQ(move.controls[1].rect.right, 200);
    }
    // With nothing attached, the client area is the one limit left. 104 + 300 = 404 is cut to 219,
    // one less than the width of 220.
    const BarMove clamped = PlanBarMove(bar, kMoveLeft | kMoveRight, 300, 0, {}, client);
    ASSERT_TRUE(clamped.moved);
    EXPECT_EQ(clamped.barTopLeft.x, 219) << "clamped to the client's last column";
    // The left side is not clamped like the right: 104 - 104 = 0 lies on the edge, and the move is
    // refused.
    EXPECT_FALSE(PlanBarMove(bar, kMoveLeft | kMoveRight, -104, 0, {}, client).moved)
        << "not strictly inside the client area";
    EXPECT_FALSE(PlanBarMove(RECT{104, 0, 107, 53}, kMoveLeft | kMoveRight, 5, 0, {}, client).moved)
        << "a bar on the client's top edge stays where it is";
}

TEST(SplitterPlan, AStripeThatChangesWidthSplitsIntoRuns)
{
    // The stripe right of the first control is 14 pixels wide for 21 rows, then 29.
    const SplitterPlan plan =
        PlanSplitters({Group(1, RECT{0, 0, 100, 50}), Group(2, RECT{115, 0, 200, 20}),
                       Group(3, RECT{130, 21, 200, 50})});
    std::vector<const SplitterBarPlan*> stripes;
    for (const SplitterBarPlan* bar : BarsOf(plan, BarKind::Vertical)) {
        // The controls end at column 200, so this leaves out the right margin's bar.
        if (bar->rect.left < 200)
            stripes.push_back(bar);
    }
    ASSERT_EQ(stripes.size(), 2u);
    // The free columns 101 to 114 have their middle at 107, so the bar starts at 106.
    EXPECT_EQ(stripes[0]->rect.left, (101 + 114) / 2 - 1) << "the narrow run, over all rows";
    EXPECT_EQ(FlagsOf(*stripes[0], 1), kEdgeRight);
    EXPECT_EQ(FlagsOf(*stripes[0], 2), kEdgeLeft);
    // This run covers columns 115 to 129 below the second control. The middle is 122 and the bar
    // starts at 121.
    EXPECT_EQ(stripes[1]->rect.left, (115 + 129) / 2 - 1) << "the wider run beside the third";
    EXPECT_EQ(stripes[1]->rect.top, 21);
    EXPECT_EQ(FlagsOf(*stripes[1], 3), kEdgeLeft);
    // The narrow run already lies along the first control's right edge, so the wider run has no
    // contact with it.
    EXPECT_EQ(FlagsOf(*stripes[1], 1), 0);
}

TEST(SplitterPlan, GapsAtTheFirstColumnAndRowStayInsideTheGrid)
{
    // Free space in the grid's first column (left of the lower control) and first row (above
    // it).
    const SplitterPlan plan =
        PlanSplitters({Group(1, RECT{0, 30, 50, 60}), Group(2, RECT{70, 0, 120, 60})});
    const auto horizontal = BarsOf(plan, BarKind::Horizontal);
    // The limit of 30, the top of the lower control, keeps the bottom margin's bar from being
    // found instead.
    const auto above = std::find_if(horizontal.begin(), horizontal.end(),
                                    [](const auto* bar) { return bar->rect.top < 30; });
    ASSERT_NE(above, horizontal.end()) << "a bar over the first rows";
    EXPECT_EQ((*above)->rect.left, 0);
    EXPECT_EQ(FlagsOf(**above, 1), kEdgeTop);
    const SplitterPlan between =
        PlanSplitters({Group(1, RECT{0, 0, 50, 20}), Group(2, RECT{0, 40, 50, 60}),
                       Group(3, RECT{70, 0, 120, 60})});
    const auto rows = BarsOf(between, BarKind::Horizontal);
    // The free rows are 21 to 39, with their middle at 30, so a bar 3 high starts at 29.
    const auto middle =
        std::find_if(rows.begin(), rows.end(), [](const auto* bar) { return bar->rect.top == 29; });
    ASSERT_NE(middle, rows.end());
    // The right end at 60 is the middle of the free columns 51 to 69 beside the third control.
    EXPECT_TRUE(Equal((*middle)->rect, RECT{0, 29, 60, 32})) << "from the first column";
    EXPECT_EQ(FlagsOf(**middle, 1), kEdgeBottom);
    EXPECT_EQ(FlagsOf(**middle, 2), kEdgeTop);
}

TEST(SplitterPlan, HundredsOfGroupsKeepTheirOwnIndices)
{
    // 20 x 15 controls of 20 x 10 pixels, 12 pixels apart.
    std::vector<SplitterGroup> groups;
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 20; ++column) {
            // A step of 32 across and 22 down leaves gaps of 12 pixels, above the 10 that a stripe
            // must exceed to get a bar.
            const int left = column * 32;
            const int top = row * 22;
            groups.push_back(Group(1000 + row * 20 + column, RECT{left, top, left + 20, top + 10}));
        }
    }
    const SplitterPlan plan = PlanSplitters(groups);
    std::set<int> barIds;
    for (const SplitterBarPlan& bar : plan.bars)
        barIds.insert(bar.id);
    EXPECT_EQ(barIds.size(), plan.bars.size());
    std::set<int> attached;
    for (const SplitterBarPlan& bar : plan.bars) {
        for (const auto& [id, flags] : bar.attached) {
            // An attached id must be one of the 300 groups, 1000 to 1299, or a bar of this plan; a
            // mixed-up index would show here as a stray id.
            EXPECT_TRUE((id >= 1000 && id < 1300) || barIds.count(id)) << id;
            attached.insert(id);
        }
    }
    EXPECT_TRUE(attached.count(1299)) << "the last group, index 299, follows a bar";
    // Id 1255 is index 255, the largest that eight bits can hold, and 1299 lies beyond it.
    EXPECT_TRUE(attached.count(1255));
    // Twenty columns have 19 gaps between them. A gap that runs through all 15 rows counts as one
    // bar, not one per row.
    EXPECT_EQ(BarsOf(plan, BarKind::Vertical).size(), 19u + 1u)
        << "every column gap and the margin";
    EXPECT_EQ(BarsOf(plan, BarKind::Horizontal).size(), 14u + 1u);
}

TEST(SplitterPlan, NoGroupsPlanNoBarButTheCorner)
{
    const SplitterPlan none = PlanSplitters({});
    // The list is completely empty here: without covered space not even a corner bar is planned.
    EXPECT_TRUE(none.bars.empty());
    const SplitterPlan empty = PlanSplitters({Group(1, RECT{5, 5, 5, 5})});
    EXPECT_TRUE(empty.bars.empty()) << "an empty group covers nothing";
}

} // namespace
