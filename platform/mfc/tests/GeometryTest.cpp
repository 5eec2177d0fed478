// CPoint, CSize and CRect: half-open rectangles, empty results, operators and agreement with
// the drawing layer's rectangle functions.
#include "mfc/CGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

// Internal linkage: other test files of this program may print rectangles their own way.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    // Prints the four sides as stored, not a width and height, so inverted rectangles remain
    // recognisable in a failure message.
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Two rectangles with their expected intersection and union. In the table each BOOL is FALSE
// exactly where its expected rectangle is empty.
struct SetOpCase {
    const char* name;
    RECT a;
    RECT b;
    RECT intersect;
    BOOL intersectResult;
    RECT unite;
    BOOL unionResult;
};

// An intersection takes the larger left and top and the smaller right and bottom: "overlap" gives
// (5, 5, 10, 10). An empty result is written as all zeros, so "edge" expects (0, 0, 0, 0) and not
// the zero-width (10, 0, 10, 10).
const SetOpCase kSetOps[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}, TRUE},
    {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE, {0, 0, 10, 10}, TRUE},
    // Sharing only an edge: the right column is outside a rectangle, so nothing is common.
    {"edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}, TRUE},
    {"apart", {0, 0, 2, 2}, {5, 5, 6, 6}, {0, 0, 0, 0}, FALSE, {0, 0, 6, 6}, TRUE},
    // An empty operand is ignored by the union and empties the intersection, even when its
    // coordinates lie inside the other rectangle.
    {"empty a", {3, 3, 3, 8}, {0, 0, 10, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 10, 10}, TRUE},
    {"empty b", {0, 0, 10, 10}, {4, 4, 6, 4}, {0, 0, 0, 0}, FALSE, {0, 0, 10, 10}, TRUE},
    {"both empty", {1, 1, 1, 1}, {5, 5, 2, 9}, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, FALSE},
    // Not normalised counts as empty.
    {"inverted", {10, 10, 0, 0}, {0, 0, 5, 5}, {0, 0, 0, 0}, FALSE, {0, 0, 5, 5}, TRUE},
};

class GeometrySetOps : public testing::TestWithParam<SetOpCase> {};

TEST_P(GeometrySetOps, IntersectAndUnionGiveTheExpectedRectangles)
{
    const SetOpCase& c = GetParam();
    // Starts from values that no row expects, so a call that left the destination untouched would
    // fail. The same reset precedes the union.
    CRect r(99, 99, 99, 99);
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.intersectResult);
    EXPECT_EQ(r, c.intersect);
    // The operator form must give the same rectangle as the member function, including all zeros
    // for an empty result.
    EXPECT_EQ(CRect(c.a) & c.b, c.intersect);
    r.SetRect(99, 99, 99, 99);
    EXPECT_EQ(r.UnionRect(&c.a, &c.b), c.unionResult);
    EXPECT_EQ(r, c.unite);
    EXPECT_EQ(CRect(c.a) | c.b, c.unite);
}

TEST_P(GeometrySetOps, AgreeWithTheDrawingLayer)
{
    const SetOpCase& c = GetParam();
    // Runs both operand orders, because subtraction depends on which rectangle comes first.
    for (const auto& [a, b] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        CRect mine;
        RECT theirs{};
        EXPECT_EQ(mine.IntersectRect(&a, &b), ::IntersectRect(&theirs, &a, &b));
        EXPECT_EQ(mine, theirs);
        EXPECT_EQ(mine.UnionRect(&a, &b), ::UnionRect(&theirs, &a, &b));
        EXPECT_EQ(mine, theirs);
        EXPECT_EQ(mine.SubtractRect(&a, &b), ::SubtractRect(&theirs, &a, &b));
        EXPECT_EQ(mine, theirs);
    }
}

// GoogleTest does not accept spaces in test names, so "empty a" is registered as "empty_a".
INSTANTIATE_TEST_SUITE_P(Cases, GeometrySetOps, testing::ValuesIn(kSetOps), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        ch = ch == ' ' ? '_' : ch;
    }
    return name;
});

// Subtraction can only return one rectangle. It therefore trims a side when the cut spans a's full
// width or height, and otherwise returns a whole.
TEST(GeometryRect, SubtractRemovesOnlyWholeSides)
{
    const CRect a(0, 0, 10, 10);
    struct {
        RECT cut;
        RECT expected;
        BOOL result;
    } cases[] = {
        {{0, 0, 10, 4}, {0, 4, 10, 10}, TRUE},    // top band
        {{0, 6, 12, 12}, {0, 0, 10, 6}, TRUE},    // bottom band, wider than a
        {{-5, -5, 3, 20}, {3, 0, 10, 10}, TRUE},  // left band
        {{8, 0, 10, 10}, {0, 0, 8, 10}, TRUE},    // right band
        {{2, 2, 8, 8}, {0, 0, 10, 10}, TRUE},     // hole: not a rectangle, a stays
        {{0, 0, 5, 5}, {0, 0, 10, 10}, TRUE},     // corner: not a rectangle, a stays
        {{20, 20, 30, 30}, {0, 0, 10, 10}, TRUE}, // apart
        {{-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},  // covered
    };
    for (const auto& c : cases) {
        CRect r;
        // The cut is printed on failure because the rows have no names.
        EXPECT_EQ(r.SubtractRect(&a, &c.cut), c.result) << c.cut;
        EXPECT_EQ(r, c.expected) << c.cut;
    }
    // The nonzero start shows that a failed subtraction still writes zeros. The first operand has
    // no width, so nothing can remain of it.
    CRect r(1, 1, 2, 2);
    EXPECT_FALSE(r.SubtractRect(CRect(5, 5, 5, 9), &a));
    EXPECT_TRUE(r.IsRectNull());
}

TEST(GeometryRect, PtInRectExcludesRightAndBottomEdges)
{
    const CRect r(-2, 3, 4, 7);
    EXPECT_TRUE(r.PtInRect(CPoint(-2, 3)));
    // The last point inside: right is 4 and bottom is 7, and both are excluded.
    EXPECT_TRUE(r.PtInRect(CPoint(3, 6)));
    EXPECT_FALSE(r.PtInRect(CPoint(4, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(0, 7)));
    EXPECT_FALSE(r.PtInRect(CPoint(-3, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(0, 2)));
    // A rectangle dragged up and to the left contains nothing until normalised.
    CRect dragged(4, 7, -2, 3);
    EXPECT_FALSE(dragged.PtInRect(CPoint(0, 5)));
    dragged.NormalizeRect();
    EXPECT_EQ(dragged, r);
    EXPECT_TRUE(dragged.PtInRect(CPoint(0, 5)));
    for (const CRect& rect : {CRect(), CRect(5, 5, 5, 6), CRect(0, 0, 3, 0)}) {
        EXPECT_TRUE(rect.IsRectEmpty());
        // Compares with the drawing layer's answer for the top left corner, the one point that an
        // inclusive left and top might wrongly admit to an empty rectangle.
        EXPECT_EQ(rect.PtInRect(CPoint(rect.left, rect.top)), ::PtInRect(&rect, rect.TopLeft()));
    }
}

TEST(GeometryRect, NormalizeSwapsEachAxisOnItsOwn)
{
    // Only left and right are reversed here; the second rectangle has only top and bottom
    // reversed. Each axis must be swapped without disturbing the other.
    CRect r(10, 0, 0, 5);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 0, 10, 5));
    r.SetRect(0, 9, 5, 1);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 1, 5, 9));
    EXPECT_EQ(r.Width(), 5);
    EXPECT_EQ(r.Height(), 8);
    // Width is right minus left with its sign kept, so an unnormalised rectangle gives 2 - 8 = -6.
    EXPECT_EQ(CRect(8, 8, 2, 2).Width(), -6);
}

TEST(GeometryRect, InflateAndDeflateMoveTheSides)
{
    CRect r(10, 20, 30, 40);
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(9, 18, 31, 42));
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    // With four arguments each side moves outward by its own amount: left 10 - 1, top 20 - 2,
    // right 30 + 3, bottom 40 + 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(9, 18, 33, 44));
    r.DeflateRect(CRect(1, 2, 3, 4));
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    // A negative inflation shrinks the rectangle, here by 5 on every side.
    r.InflateRect(CSize(-5, -5));
    EXPECT_EQ(r, CRect(15, 25, 25, 35));
    // Deflating past the centre leaves an inverted, empty rectangle.
    r.DeflateRect(6, 0);
    // Left goes from 15 to 21 and right from 25 to 19, so the sides cross and are not clamped.
    EXPECT_EQ(r, CRect(21, 25, 19, 35));
    EXPECT_TRUE(r.IsRectEmpty());
    // Null means all four coordinates are zero, which is stricter than empty.
    EXPECT_FALSE(r.IsRectNull());
}

TEST(GeometryRect, OperatorsOffsetInflateAndCompare)
{
    const CRect r(0, 0, 10, 20);
    EXPECT_EQ(r + CPoint(3, 4), CRect(3, 4, 13, 24));
    EXPECT_EQ(r - CSize(3, 4), CRect(-3, -4, 7, 16));
    // Adding a point or size moves the rectangle, but adding a rectangle inflates it side by side,
    // and subtracting one deflates it: 10 - 3 and 20 - 4 on the right and bottom below.
    EXPECT_EQ(r + CRect(1, 1, 1, 1), CRect(-1, -1, 11, 21));
    EXPECT_EQ(r - CRect(1, 2, 3, 4), CRect(1, 2, 7, 16));
    CRect m = r;
    m += CPoint(1, 1);
    m -= CSize(2, 2);
    EXPECT_EQ(m, CRect(-1, -1, 9, 19));
    m &= CRect(0, 0, 5, 5);
    EXPECT_EQ(m, CRect(0, 0, 5, 5));
    // The union of two disjoint rectangles also covers the gap between them.
    m |= CRect(20, 20, 21, 21);
    EXPECT_EQ(m, CRect(0, 0, 21, 21));
    EXPECT_NE(m, r);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_TRUE((m == RECT{0, 0, 21, 21}));
    // These forms take a pointer to a rectangle and return a moved copy, leaving r unchanged.
    EXPECT_EQ(CPoint(5, 5) + &r, CRect(5, 5, 15, 25));
    EXPECT_EQ(CSize(1, 2) - &r, CRect(-1, -2, 9, 18));
}

TEST(GeometryRect, CornersAreReferencesIntoTheRectangle)
{
    CRect r(1, 2, 3, 4);
    r.TopLeft() = CPoint(-1, -2);
    r.BottomRight().Offset(10, 10);
    EXPECT_EQ(r, CRect(-1, -2, 13, 14));
    // Two points in a row, as code passes &rc.TopLeft() where an array of two is taken.
    POINT* corners = &r.TopLeft();
    // Relies on RECT storing left, top, right and bottom as four consecutive LONGs, so the second
    // point is the bottom right corner.
    EXPECT_EQ(corners[1].x, 13);
    EXPECT_EQ(corners[1].y, 14);
    EXPECT_EQ(r.Size(), CSize(14, 16));
    EXPECT_EQ(r.CenterPoint(), CPoint(6, 6));
    EXPECT_EQ(CRect(0, 0, 3, 3).CenterPoint(), CPoint(1, 1));
    // The halving truncates toward zero: -3 / 2 gives -1, not -2, just as 3 / 2 gives 1 above.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));
    // The conversion yields a pointer to r itself, so writing through it changes r.
    LPRECT lp = r;
    lp->left = 0;
    EXPECT_EQ(r.left, 0);
    // Moving keeps the current size. Left has just become 0, so the width is 13 and the height 16.
    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 113, 216));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(GeometryPointSize, ArithmeticAndPackedConstruction)
{
    CPoint p(3, 4);
    // The difference of two points is a size, while a point plus or minus a size is again a point.
    EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
    EXPECT_EQ(p - CSize(1, 1), CPoint(2, 3));
    EXPECT_EQ(-p, CPoint(-3, -4));
    p += CPoint(1, 1);
    p -= CSize(2, 2);
    EXPECT_EQ(p, CPoint(2, 3));
    CSize s(5, 6);
    s += CSize(1, 1);
    s -= CSize(2, 2);
    EXPECT_EQ(s, CSize(4, 5));
    EXPECT_EQ(s + CPoint(1, 1), CPoint(5, 6));
    EXPECT_EQ(-s, CSize(-4, -5));
    // Mouse messages pack two signed 16-bit coordinates.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-5, 300))), CPoint(-5, 300));
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(12, -1))), CPoint(12, -1));
    // The low half of the DWORD is 0xFFFE and must be sign-extended to give -2 rather than 65534.
    EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(-2, 7))), CSize(-2, 7));
    EXPECT_EQ(CPoint(CSize(7, 8)), CPoint(7, 8));
    EXPECT_EQ(CSize(CPoint(7, 8)), CSize(7, 8));
}

} // namespace
