// The counting region dialog's fit, clamping and conversions, and the manual threshold
// dialog's rules, as tables.
#include "CCountRegionModel.h"
#include "ManualThresholdRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests feed plain numbers to the region model and the threshold functions, with no window
// involved. In the model, Open takes the picture size and the engine's region, Fit works out the
// factor and offsets for a preview, Dragged turns shown points into picture pixels, and Outline
// maps the region back into the preview. Fit therefore has to come before the drag conversions,
// while Edited needs only Open.
TEST(CountRegionModel, OpensFromTheEnginesBottomUpRegion)
{
    CCountRegionModel model;
    model.Open(300, 200, true, POINT{10, 20}, 30, 40);
    EXPECT_EQ(model.mode, 1);
    EXPECT_EQ(model.x, 10);
    // The engine counts y from the bottom, the model from the top: 200 - 20 - 40 = 140.
    EXPECT_EQ(model.y, 140);
    EXPECT_EQ(model.width, 30);
    EXPECT_EQ(model.height, 40);
}

TEST(CountRegionModel, FitsWithoutEnlargingAndCentres)
{
    struct Case {
        int w, h, previewW, previewH;
        float factor;
        int shownW, shownH, offsetX, offsetY;
    };
    // The smaller ratio wins: 800 by 400 in 400 by 300 gives 0.5 rather than 0.75, so 400 by 200
    // is shown and (300 - 200) / 2 = 50 is left above it.
    const Case cases[] = {
        {100, 50, 400, 300, 1.0f, 100, 50, 150, 125}, // small: own size, centred
        {800, 400, 400, 300, 0.5f, 400, 200, 0, 50},
        {100, 50, 0, 0, 0.0f, 0, 0, 0, 0}, // an empty preview
    };
    for (const Case& c : cases) {
        CCountRegionModel model;
        model.Open(c.w, c.h, false, POINT{0, 0}, 0, 0);
        model.Fit(c.previewW, c.previewH);
        EXPECT_FLOAT_EQ(model.factor, c.factor) << c.w;
        EXPECT_EQ(model.shownWidth, c.shownW) << c.w;
        EXPECT_EQ(model.shownHeight, c.shownH) << c.w;
        EXPECT_EQ(model.offsetX, c.offsetX) << c.w;
        EXPECT_EQ(model.offsetY, c.offsetY) << c.w;
    }
}

TEST(CountRegionModel, EditsClampToThePicture)
{
    struct Case {
        int edit, x, y, w, h;
        int ex, ey, ew, eh;
    };
    // The first number tells which value was edited: 0 X, 1 Y, 2 width, 3 height. The position is
    // kept within the picture and the size gives way: X 290 with width 50 in a picture 300 wide
    // leaves 10.
    const Case cases[] = {
        {0, 305, 0, 50, 10, 300, 0, 0, 10}, // X = w + 5: X at w, W 0
        {0, -4, 0, 50, 10, 0, 0, 50, 10},    {1, 0, 150, 10, 90, 0, 150, 10, 50}, // Y then H
        {2, 290, 0, 50, 10, 290, 0, 10, 10}, {3, 0, 190, 10, 30, 0, 190, 10, 10},
    };
    for (const Case& c : cases) {
        CCountRegionModel model;
        model.Open(300, 200, true, POINT{0, 0}, 1, 1);
        model.Edited(c.edit, c.x, c.y, c.w, c.h);
        EXPECT_EQ(model.x, c.ex) << c.edit << " " << c.x;
        EXPECT_EQ(model.y, c.ey) << c.edit;
        EXPECT_EQ(model.width, c.ew) << c.edit << " " << c.x;
        EXPECT_EQ(model.height, c.eh) << c.edit;
    }
}

TEST(CountRegionModel, DragsBecomePicturePixelsAndAnEmptyPreviewChangesNothing)
{
    CCountRegionModel model;
    model.Open(800, 400, true, POINT{0, 0}, 8, 4);
    model.Fit(400, 300);
    // The shown picture starts at y 50 in the preview, so 40 lies above it and becomes 0.
    const POINT a = model.ShownPoint(POINT{-20, 40}); // clamped to the shown picture
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    const POINT b = model.ShownPoint(POINT{1000, 130});
    // 399 is the last column of the 400 shown, not the width itself.
    EXPECT_EQ(b.x, 399);
    model.Dragged(POINT{30, 40}, POINT{10, 20}); // normalised, divided by 0.5
    EXPECT_EQ(model.x, 20);
    EXPECT_EQ(model.y, 40);
    EXPECT_EQ(model.width, 40);
    EXPECT_EQ(model.height, 40);
    const RECT outline = model.Outline();
    EXPECT_EQ(outline.left, 10);
    // Back to the preview: 40 * 0.5 = 20, plus the 50 above the picture.
    EXPECT_EQ(outline.top, 50 + 20);
    // The factor is now 0, so a drag cannot be divided by it and the region must stay as it was.
    model.Fit(0, 0);
    model.Dragged(POINT{0, 0}, POINT{5, 5});
    EXPECT_EQ(model.width, 40);
}

TEST(ManualThreshold, WindowChannelAndLowRules)
{
    // Starting at 9 shows that both values are really set.
    unsigned low = 9;
    unsigned high = 9;
    manualthreshold::OpeningWindow(SIZE{0, 77}, &low, &high);
    EXPECT_EQ(low, 1u); // a stored low of 0 opens as 1
    EXPECT_EQ(high, 77u);
    manualthreshold::OpeningWindow(SIZE{120, 255}, &low, &high);
    EXPECT_EQ(low, 120u);
    EXPECT_EQ(manualthreshold::SliderLow(0), -1);
    EXPECT_EQ(manualthreshold::SliderLow(4), 4);
    // The list position is the index here: entry 0 gives channel 3, and the others give their
    // position less one.
    const int channels[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manualthreshold::EngineChannel(i), channels[i]);
}

TEST(ManualThreshold, HistogramBarsAndShare)
{
    int hist[256] = {};
    hist[0] = 3;
    hist[10] = 1'000'000'000; // the product with the panel height needs 64 bits
    hist[255] = 1;
    const std::vector<int> bars = manualthreshold::BarHeights(hist, 1'000'000'000, 120);
    EXPECT_EQ(bars[10], 120);
    // 3 * 120 / 1,000,000,000 truncates to 0, so a rare level gets no bar.
    EXPECT_EQ(bars[0], 0);
    int empty[256] = {};
    // A maximum of 0 must give 256 flat bars instead of a division by zero.
    EXPECT_EQ(manualthreshold::BarHeights(empty, 0, 120), std::vector<int>(256, 0));
    EXPECT_EQ(manualthreshold::BarWidth(600), 2);
    // 256 bars of width 2 take 512 of the 600 pixels; half of the remaining 88 is 44.
    EXPECT_EQ(manualthreshold::BarOffset(600), 44);
    int picture[256] = {};
    picture[0] = 5;
    picture[200] = 15;
    // Both bounds are inclusive: levels 0 and 200 together hold all 20 pixels, while 1 to 199 just
    // misses both.
    EXPECT_EQ(std::wstring(manualthreshold::Percentage(picture, 0, 255, 20).GetString()),
              L"100.0000%");
    EXPECT_EQ(std::wstring(manualthreshold::Percentage(picture, 1, 199, 20).GetString()),
              L"0.0000%");
    EXPECT_EQ(std::wstring(manualthreshold::Percentage(picture, 100, 255, 20).GetString()),
              L"75.0000%");
}

} // namespace
