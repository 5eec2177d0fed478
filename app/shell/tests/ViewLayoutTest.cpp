// The view's geometry rules: ruler sizes and scales, overlay windows over the video, and the
// background picture of the empty view.
#include "ViewLayout.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace {

struct RoundCase {
    int nSize, nExpected;
};

class RulerRoundingTest : public testing::TestWithParam<RoundCase> {};

// The cases cover both sides of a boundary: 700 stays 700 while 701 goes up to 800. Zero stays 0
// rather than becoming 100.
TEST_P(RulerRoundingTest, SizeRoundsUpToAMultipleOfHundred)
{
    EXPECT_EQ(shell::RoundUpToHundred(GetParam().nSize), GetParam().nExpected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RulerRoundingTest,
                         testing::Values(RoundCase{640, 700}, RoundCase{480, 500},
                                         RoundCase{700, 700}, RoundCase{701, 800},
                                         RoundCase{1, 100}, RoundCase{0, 0}));

TEST(RulerParamsTest, PictureRoundsOnlyWithAWindowAndTakesTheCanvasZoom)
{
    // The scroll, marker and origin points all have different coordinates, so arguments or axes
    // that were mixed up would show in the checks below.
    const RulerParams shown = shell::PictureRulerParams(
        3, CPoint(4, 5), CPoint(6, 7), CPoint(10, 20), CSize(640, 480), TRUE, 1.5f);
    EXPECT_EQ(shown.mode, 3);
    EXPECT_EQ(shown.originX, 10);
    EXPECT_EQ(shown.originY, 20);
    EXPECT_EQ(shown.scrollX, 4);
    EXPECT_EQ(shown.scrollY, 5);
    EXPECT_EQ(shown.markerX, 6);
    EXPECT_EQ(shown.markerY, 7);
    EXPECT_EQ(shown.width, 700);
    EXPECT_EQ(shown.height, 500);
    EXPECT_FLOAT_EQ(shown.zoomX, 1.5f);
    EXPECT_FLOAT_EQ(shown.zoomY, 1.5f);

    // With FALSE for the window argument, the size passes through unrounded: 640 x 480 instead of
    // 700 x 500.
    const RulerParams empty =
        shell::PictureRulerParams(3, CPoint(), CPoint(), CPoint(), CSize(640, 480), FALSE, 1.0f);
    EXPECT_EQ(empty.width, 640);
    EXPECT_EQ(empty.height, 480);
}

TEST(RulerParamsTest, VideoScalesAreDisplayOverFrame)
{
    // The frame size sets the ruler length, 1280 to 1300 and 960 to 1000, while the zoom is
    // display over frame for each axis: 640 / 1280 = 0.5 and 240 / 960 = 0.25.
    const RulerParams params = shell::VideoRulerParams(1, CPoint(0, 0), CPoint(0, 0), CPoint(8, 9),
                                                       CSize(1280, 960), CSize(640, 240));
    EXPECT_EQ(params.width, 1300);
    EXPECT_EQ(params.height, 1000);
    EXPECT_EQ(params.originX, 8);
    EXPECT_FLOAT_EQ(params.zoomX, 0.5f);
    EXPECT_FLOAT_EQ(params.zoomY, 0.25f);
    // A frame of zero size must give a scale of 0; a plain division would yield a value that fails
    // the comparison.
    const RulerParams none =
        shell::VideoRulerParams(1, CPoint(), CPoint(), CPoint(), CSize(0, 0), CSize(0, 0));
    EXPECT_FLOAT_EQ(none.zoomX, 0.0f);
}

// The expected window is in screen coordinates, whereas the expected region counts from that
// window's own top-left corner.
struct PlacementCase {
    const char* pszName;
    CPoint ptScroll;
    CPoint ptOrigin;
    CSize sizeDisplay;
    BOOL bClipZeroWidth;
    CRect expectedWindow;
    CRect expectedRegion;
};

class OverlayPlacementTest : public testing::TestWithParam<PlacementCase> {};

// The view's client is 400 x 300 and its window lies at (100, 50) on the screen.
TEST_P(OverlayPlacementTest, WindowCoversTheVideoAndItsRegionTheVisiblePart)
{
    const PlacementCase& c = GetParam();
    const shell::OverlayPlacement placement =
        shell::PlaceOverVideo(c.ptScroll, CRect(0, 0, 400, 300), CRect(100, 50, 504, 354),
                              c.ptOrigin, c.sizeDisplay, c.bClipZeroWidth);
    EXPECT_EQ(placement.rectWindow, c.expectedWindow);
    EXPECT_EQ(placement.rectRegion, c.expectedRegion);
}

// For the scrolled video the window starts at (100 - 30, 50 - 40) = (70, 10) and keeps the full
// 800 x 600, while the region picks out the 400 x 300 client at (30, 40). In the last two rows the
// same zero width gives a region as wide as the client or an empty one, depending on the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayPlacementTest,
    testing::Values(
        PlacementCase{"SmallVideoCentred", CPoint(0, 0), CPoint(80, 60), CSize(240, 180), TRUE,
                      CRect(180, 110, 420, 290), CRect(0, 0, 240, 180)},
        PlacementCase{"LargeVideoScrolled", CPoint(30, 40), CPoint(0, 0), CSize(800, 600), TRUE,
                      CRect(70, 10, 870, 610), CRect(30, 40, 430, 340)},
        PlacementCase{"ZeroWidthKeptForGridAndRuler", CPoint(0, 0), CPoint(0, 0), CSize(0, 100),
                      FALSE, CRect(100, 50, 100, 150), CRect(0, 0, 400, 100)},
        PlacementCase{"ZeroWidthClippedForObjects", CPoint(0, 0), CPoint(0, 0), CSize(0, 100), TRUE,
                      CRect(100, 50, 100, 150), CRect(0, 0, 0, 100)}),
    [](const auto& param) { return std::string(param.param.pszName); });

TEST(BackgroundPictureTest, LargePictureShrinksToFitAndSmallOneStaysCentred)
{
    const CRect rectClient(0, 0, 400, 300);
    // Fitting 800 x 400 into 400 x 300 takes the smaller scale, 0.5, giving 400 x 200 with 50 left
    // above and below. The 100 x 50 picture isn't enlarged, and a zero width gives an empty
    // rectangle.
    EXPECT_EQ(shell::BackgroundPictureRect(rectClient, 800, 400), CRect(0, 50, 400, 250));
    EXPECT_EQ(shell::BackgroundPictureRect(rectClient, 100, 50), CRect(150, 125, 250, 175));
    EXPECT_EQ(shell::BackgroundPictureRect(rectClient, 0, 50), CRect(0, 0, 0, 0));
}

} // namespace
} // namespace shelltest
