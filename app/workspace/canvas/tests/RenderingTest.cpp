// Rendering, zoom and scrolling: where the picture and its objects land in the window at several
// zooms and scroll positions, the zoom steps and their bounds.
#include "CanvasTestSupport.h"

namespace canvastest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The name goes into failure messages only; the scroll values are window pixels, counted after the
// zoom is applied.
struct ViewCase {
    const char* pszName;
    float fZoom;
    int nScrollX;
    int nScrollY;
};

class RenderingTest : public CanvasTest, public testing::WithParamInterface<ViewCase> {};

// A 160 x 120 white picture with a horizontal line at row 20 (columns 10..100) and a vertical
// line at column 70 (rows 10..110): each object lies at trunc(p * zoom) - (scroll - centre).
TEST_P(RenderingTest, ObjectsLandWhereTheZoomAndScrollPutThem)
{
    const ViewCase& c = GetParam();
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 160, 120, kWhite), 1);
    canvas->objects.AddTail(NewLine(10, 20, 100, 20));
    canvas->objects.AddTail(NewLine(70, 10, 70, 110));
    canvas->zoom = c.fZoom;
    // The scroll is set between the two redraws, so the last one draws with the new zoom and the
    // new scroll together, and the pixels below are read after it.
    canvas->Redraw(TRUE);
    canvas->scrollX = c.nScrollX;
    canvas->scrollY = c.nScrollY;
    canvas->Redraw(FALSE);

    // The displayed size is rounded to the nearest pixel, while object positions below are
    // truncated. What is left of the client area is halved for the centring; a picture larger than
    // the window gets a centre offset of 0.
    const int nDisplayW = static_cast<int>(160 * c.fZoom + 0.5f);
    const int nDisplayH = static_cast<int>(120 * c.fZoom + 0.5f);
    const int nCenterX = kClientWidth > nDisplayW ? (kClientWidth - nDisplayW) / 2 : 0;
    const int nCenterY = kClientHeight > nDisplayH ? (kClientHeight - nDisplayH) / 2 : 0;
    EXPECT_EQ(canvas->centerX, nCenterX) << c.pszName;
    EXPECT_EQ(canvas->centerY, nCenterY) << c.pszName;
    // The zoomed coordinate is truncated before the whole-pixel offset is subtracted: at zoom 0.5
    // column 55 becomes 27.5, then 27, and the centring moves it right from there.
    auto toWindowX = [&](float p) {
        return static_cast<int>(p * c.fZoom) - (c.nScrollX - nCenterX);
    };
    auto toWindowY = [&](float p) {
        return static_cast<int>(p * c.fZoom) - (c.nScrollY - nCenterY);
    };

    // Column 55 lies on the horizontal line but away from the vertical one at 70, and row 60 the
    // other way round, so each probe meets one line. The probes 3 pixels aside must be white,
    // which catches a line that is too thick or out of place.
    const int hy = toWindowY(20);
    EXPECT_EQ(WindowPixel(toWindowX(55), hy), kBlack) << c.pszName;
    EXPECT_EQ(WindowPixel(toWindowX(55), hy + 3), kWhite) << c.pszName;
    EXPECT_EQ(WindowPixel(toWindowX(70), toWindowY(60)), kBlack) << c.pszName;
    EXPECT_EQ(WindowPixel(toWindowX(70) - 3, toWindowY(60)), kWhite) << c.pszName;
    // Around a centred picture the back buffer's grey shows.
    if (nCenterX > 0) {
        // The two neighbouring pixels pin the picture's left edge exactly: the last grey column
        // and the first white one.
        EXPECT_EQ(WindowPixel(nCenterX - 1, kClientHeight / 2), canvas::kBackgroundColor);
        EXPECT_EQ(WindowPixel(nCenterX, kClientHeight / 2), kWhite);
    }
    // A picture that fills the window has no grey border. At zoom 2 with scroll 40, 30 window
    // pixel (2, 2) shows picture pixel (21, 16), which is clear of both lines.
    if (nCenterX == 0 && nCenterY == 0) {
        EXPECT_EQ(WindowPixel(2, 2), kWhite) << c.pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, RenderingTest,
                         testing::Values(ViewCase{"half", 0.5f, 0, 0},
                                         ViewCase{"actual", 1.0f, 0, 0},
                                         ViewCase{"double, scrolled", 2.0f, 40, 30}),
                         [](const testing::TestParamInfo<ViewCase>& param) {
                             // Test names may not hold spaces or commas, as "double, scrolled"
                             // does, so the index names the test.
                             return std::to_string(param.index);
                         });

class ZoomTest : public CanvasTest {};

TEST_F(ZoomTest, StepsCompoundInSinglePrecisionAndResetTheScrollPosition)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 160, 120, kWhite), 1);
    // Ten steps of 1.1 give about 2.5937; the exact comparison also fixes the float rounding that
    // builds up step by step.
    for (int i = 0; i < 10; ++i)
        canvas->ZoomIn();
    EXPECT_EQ(canvas->zoom, 2.5937428f);
    canvas->ActualSize();
    // One step out and one step in must cancel to exactly 1.0, with no rounding left over.
    canvas->ZoomOut();
    canvas->ZoomIn();
    EXPECT_EQ(canvas->zoom, 1.0f);

    canvas->scrollX = 30;
    canvas->scrollY = 20;
    canvas->ZoomIn();
    EXPECT_EQ(canvas->scrollX, 0);
    EXPECT_EQ(canvas->scrollY, 0);
}

TEST_F(ZoomTest, ZoomStaysWithinItsBounds)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 160, 120, kWhite), 1);
    // A hundred steps of 1.1 would reach a factor of more than 13000, so the upper bound must stop
    // them, and the zoom must equal the bound itself, not the last step below it.
    for (int i = 0; i < 100; ++i)
        canvas->ZoomIn();
    EXPECT_EQ(canvas->zoom, canvas::kMaxZoom);
    for (int i = 0; i < 200; ++i)
        canvas->ZoomOut();
    EXPECT_EQ(canvas->zoom, canvas::kMinZoom);
    // Even at the smallest zoom the 160 pixel picture keeps a width of at least one pixel.
    EXPECT_GT(canvas->displayWidth, 0);
    // A calibrated screen scale that would show the picture kilometres wide is bounded too.
    canvas->SetCalibratedPrintScale(1000, 1000.0f, L"mm");
    EXPECT_EQ(canvas->zoom, canvas::kMaxZoom);
}

TEST_F(ZoomTest, FitToWindowTakesTheSmallerRatio)
{
    // Together the two pictures pin both directions: 400 wide at 0.5 means a client width of 200,
    // and 300 high at 0.5 a client height of 150.
    auto wide = LoadedCanvas(WritePicture("wide.bmp", 400, 100, kWhite), 1);
    wide->FitToWindow();
    EXPECT_EQ(wide->zoom, 0.5f);
    auto tall = LoadedCanvas(WritePicture("tall.bmp", 100, 300, kWhite), 1);
    tall->FitToWindow();
    EXPECT_EQ(tall->zoom, 0.5f);
}

TEST_F(ZoomTest, CanvasWithoutPictureOrWindowDoesNothing)
{
    // An empty path with a valid window: loading leaves no picture, and zooming and redrawing must
    // cope with the null.
    CImageCanvas empty(CString(L""), m_hWnd);
    empty.LoadPicture();
    EXPECT_EQ(empty.picture, nullptr);
    EXPECT_EQ(empty.GetImageSize(), std::make_pair(0, 0));
    empty.ZoomIn();
    empty.Redraw(TRUE);
    // The reverse case, a real file but no window: the size stays 0 x 0 and ZoomIn leaves the zoom
    // at 1.
    CImageCanvas detached(CString(WritePicture("p.bmp", 10, 10, kWhite).c_str()), nullptr);
    detached.LoadPicture();
    detached.ZoomIn();
    EXPECT_EQ(detached.zoom, 1.0f);
    EXPECT_EQ(detached.GetImageSize(), std::make_pair(0, 0));
}

TEST_F(ZoomTest, ResetKeepsObjectsAndReturnsToActualSize)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 160, 120, kWhite), 1);
    canvas->objects.AddTail(NewLine(10, 20, 100, 20));
    // The zoom is moved off 1 first, so that the check after Reset proves something.
    canvas->ZoomIn();
    canvas->Reset();
    EXPECT_EQ(canvas->zoom, 1.0f);
    EXPECT_EQ(canvas->objects.GetCount(), 1);
}

TEST_F(ZoomTest, EightBitPictureIsShownAsTwentyFourBitGrey)
{
    // Each pixel holds the byte 77. After loading, red and blue must both read 77, so the grey
    // level survives the change to 24 bits.
    CxImage grey(20, 10, 8, CXIMAGE_FORMAT_BMP);
    grey.Clear(77);
    const std::wstring path = m_dir.WidePath("grey.bmp");
    ASSERT_TRUE(grey.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
    auto canvas = LoadedCanvas(path, 1);
    ASSERT_NE(canvas->picture, nullptr);
    EXPECT_EQ(canvas->picture->GetBpp(), 24);
    EXPECT_EQ(canvas->picture->GetPixelColor(3, 3).rgbRed, 77);
    EXPECT_EQ(canvas->picture->GetPixelColor(3, 3).rgbBlue, 77);
}

} // namespace
} // namespace canvastest
