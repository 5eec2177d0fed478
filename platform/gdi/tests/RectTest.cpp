// Rectangle helpers: half-open rectangles and empty results.
#include "win32/rect.h"

#include <gtest/gtest.h>

namespace {

TEST(Rect, IntersectUnionAndContainment)
{
    RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, r{};
    ASSERT_TRUE(IntersectRect(&r, &a, &b));
    // std::data gives the address of a temporary RECT, which lives until the end of this
    // statement.
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{5, 5, 10, 10}})));
    RECT far{20, 20, 30, 30};
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&r));
    // The OR of the four sides is 0 only if each is 0, so a failed intersection must clear the
    // result.
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    ASSERT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r.right, 15);
    RECT empty{3, 3, 3, 8};
    ASSERT_TRUE(UnionRect(&r, &empty, &a));
    EXPECT_TRUE(EqualRect(&r, &a));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
}

TEST(Rect, SubtractKeepsRectangularRemainder)
{
    RECT a{0, 0, 10, 10}, top{0, 0, 10, 4}, middle{2, 2, 8, 8}, r{};
    ASSERT_TRUE(SubtractRect(&r, &a, &top));
    EXPECT_EQ(r.top, 4);
    // Cutting out the middle leaves a frame, which is no rectangle, so the first operand comes
    // back whole.
    ASSERT_TRUE(SubtractRect(&r, &a, &middle));
    EXPECT_TRUE(EqualRect(&r, &a));
    EXPECT_FALSE(SubtractRect(&r, &a, &a));
    // Growing by 2 and 3 gives (-2, -3, 12, 13), and the shift by 1 then gives the sides checked
    // below.
    InflateRect(&a, 2, 3);
    OffsetRect(&a, 1, 1);
    EXPECT_EQ(a.left, -1);
    EXPECT_EQ(a.top, -2);
    EXPECT_EQ(a.right, 13);
    EXPECT_EQ(a.bottom, 14);
}

} // namespace
