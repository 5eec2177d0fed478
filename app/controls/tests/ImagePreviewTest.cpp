// The picture preview in a dialog: its layout over picture and window sizes in both modes, the
// fitted picture and the selection frame by pixels, scrolling, dragging the frame's edges, the
// selection and the click point read back, and the pictures it refuses.
#include "CImagePreviewWnd.h"
#include "ControlsTestSupport.h"

#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace controlstest {
namespace {

// Drives a real preview window inside a host dialog through messages and reads back its state, its
// child windows and its painted pixels. Show creates the preview and gives it a generated
// two-colour picture; Send and Drag then play the mouse, and Line reports where a frame line
// stands. Three coordinate systems meet here: picture pixels, the preview's client area, and the
// screen. A client point is the picture point times the zoom, plus the centring, minus the scroll
// offset. Messages are sent, not posted, so a result can be read on the next line.
constexpr COLORREF kLeftColor = RGB(220, 30, 30);
constexpr COLORREF kRightColor = RGB(30, 30, 220);
constexpr COLORREF kGrey = CImagePreviewWnd::kBackground;

// A picture whose left half is kLeftColor and right half kRightColor.
HBITMAP MakePicture(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = x < width / 2 ? kLeftColor : kRightColor;
            // COLORREF keeps red in the low byte, while a 32-bit bitmap pixel has it in bits 16 to
            // 23, so red and blue change places: kLeftColor, 0x1E1EDC as a COLORREF, is stored as
            // 0xDC1E1E.
            pixels[static_cast<size_t>(y * width + x)] =
                (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
        }
    }
    // CreateBitmap copies the pixels, so the vector may go when the function returns.
    return ::CreateBitmap(width, height, 1, 32, pixels.data());
}

class ImagePreviewTest : public DialogTest<CHostDlg, kHostDialog> {
protected:
    void TearDown() override
    {
        // The preview is a child of m_dlg, so it goes before the base destroys the dialog. A test
        // that failed early may have no window here.
        if (m_preview.GetSafeHwnd())
            m_preview.DestroyWindow();
        DialogTest::TearDown();
    }
    // The mode is set before the picture arrives. A failed ASSERT leaves only this helper, not the
    // calling test. The window's place at (4, 4) does not matter to the tests, which use client
    // coordinates.
    void Show(CSize picture, CSize window, BOOL bActualSize)
    {
        ASSERT_TRUE(m_preview.Create(&m_dlg, CRect(CPoint(4, 4), window), 1300));
        m_preview.SetViewMode(bActualSize);
        ASSERT_TRUE(m_preview.SetImage(MakePicture(picture.cx, picture.cy)));
    }
    // A frame line (0 top, 1 bottom, 2 left, 3 right) in the preview's client coordinates.
    CRect Line(int nEdge) const
    {
        // The four frame lines are child windows with consecutive ids. GetWindowRect answers in
        // screen coordinates, hence the conversion.
        CRect rect;
        m_preview.GetDlgItem(CImagePreviewWnd::kFirstFrameLineId + nEdge)->GetWindowRect(&rect);
        m_preview.ScreenToClient(&rect);
        return rect;
    }
    void Send(UINT message, CPoint point)
    {
        // Moves carry no button flag even in the middle of a drag, so the message itself does not
        // tell the preview that the button is held.
        m_preview.SendMessage(message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON,
                              MAKELPARAM(point.x, point.y));
    }
    // Presses at from, moves through every point of to and releases there.
    void Drag(CPoint from, std::initializer_list<CPoint> to)
    {
        // The move before the press lets the preview find the edge under the pointer, as
        // GetHitEdge shows in the drag test.
        Send(WM_MOUSEMOVE, from);
        Send(WM_LBUTTONDOWN, from);
        CPoint last = from;
        for (CPoint point : to) {
            Send(WM_MOUSEMOVE, point);
            last = point;
        }
        Send(WM_LBUTTONUP, last);
    }

    CImagePreviewWnd m_preview;
};

struct LayoutCase {
    const char* name;
    CSize picture;
    CSize window;
    BOOL actualSize;
    float zoom;
    // The top left corner of the drawn picture, not its middle: a 100 x 81 picture in 300 x 200
    // gives (200 / 2, 119 / 2) = (100, 59), rounded down.
    CPoint centre;
    bool horizontalBar;
    bool verticalBar;
    // At actual size this is the client area the bars leave; for a fitted picture it is the
    // rectangle the picture fills.
    CRect inner;
};

class PreviewLayoutTest : public ImagePreviewTest,
                          public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PreviewLayoutTest, ZoomCentreBarsAndInnerFollowTheSizes)
{
    const LayoutCase& c = GetParam();
    Show(c.picture, c.window, c.actualSize);
    EXPECT_FLOAT_EQ(m_preview.GetZoom(), c.zoom);
    EXPECT_EQ(m_preview.GetCentre(), c.centre);
    EXPECT_EQ(m_preview.IsHorizontalBarShown() != 0, c.horizontalBar);
    EXPECT_EQ(m_preview.IsVerticalBarShown() != 0, c.verticalBar);
    EXPECT_EQ(m_preview.GetInner(), c.inner);
    // The bar's own window is checked as well as the reported state. IsWindowVisible needs visible
    // parents too, which holds because SetUp shows the dialog.
    EXPECT_EQ(m_preview.GetDlgItem(CImagePreviewWnd::kHorizontalBarId)->IsWindowVisible() != 0,
              c.horizontalBar);
}

// Bars are 17 pixels thick. A 400-wide picture needs the horizontal one, which leaves 183 rows: a
// height of 183 still fits, 184 brings the vertical bar although it is below 200. Centring uses
// the full client size, so both have y 8. Fitting takes the smaller ratio: 100 x 300 in 201 x 150
// compares 2.01 with 0.5, is drawn 50 x 150 and starts at x 151 / 2 = 75. The last case shows that
// fitting also enlarges: the smaller of 4 and 5 is 4.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewLayoutTest,
                         ::testing::Values(LayoutCase{"SmallerCentred",
                                                      {100, 81},
                                                      {300, 200},
                                                      TRUE,
                                                      1,
                                                      {100, 59},
                                                      false,
                                                      false,
                                                      {0, 0, 300, 200}},
                                           LayoutCase{"WideOnlyTheHorizontalBar",
                                                      {400, 183},
                                                      {300, 200},
                                                      TRUE,
                                                      1,
                                                      {0, 8},
                                                      true,
                                                      false,
                                                      {0, 0, 300, 183}},
                                           LayoutCase{"TheHorizontalBarNeedsTheVertical",
                                                      {400, 184},
                                                      {300, 200},
                                                      TRUE,
                                                      1,
                                                      {0, 8},
                                                      true,
                                                      true,
                                                      {0, 0, 283, 183}},
                                           LayoutCase{"TallOnlyTheVerticalBar",
                                                      {283, 500},
                                                      {300, 200},
                                                      TRUE,
                                                      1,
                                                      {8, 0},
                                                      false,
                                                      true,
                                                      {0, 0, 283, 200}},
                                           LayoutCase{"LargerBothWays",
                                                      {600, 400},
                                                      {300, 200},
                                                      TRUE,
                                                      1,
                                                      {0, 0},
                                                      true,
                                                      true,
                                                      {0, 0, 283, 183}},
                                           LayoutCase{"FittedWide",
                                                      {400, 200},
                                                      {200, 200},
                                                      FALSE,
                                                      0.5f,
                                                      {0, 50},
                                                      false,
                                                      false,
                                                      {0, 50, 200, 150}},
                                           LayoutCase{"FittedTall",
                                                      {100, 300},
                                                      {201, 150},
                                                      FALSE,
                                                      0.5f,
                                                      {75, 0},
                                                      false,
                                                      false,
                                                      {75, 0, 125, 150}},
                                           LayoutCase{"FittedSmallerGrows",
                                                      {50, 40},
                                                      {200, 200},
                                                      FALSE,
                                                      4,
                                                      {0, 20},
                                                      false,
                                                      false,
                                                      {0, 20, 200, 180}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ImagePreviewTest, AFittedPictureIsDrawnHalfSizeOnGrey)
{
    Show({400, 200}, {200, 200}, FALSE);
    const QImage image = CaptureClient(&m_preview);
    struct Probe {
        QPoint at;
        COLORREF color;
    };
    // The picture fills rows 50 to 149, so 49 and 150 are the nearest grey rows. The colours meet
    // at x 100; the probes at 97 and 103 keep clear of it, where scaling may blend them.
    const Probe probes[] = {
        {{100, 20}, kGrey},      {{100, 49}, kGrey},        {{50, 50}, kLeftColor},
        {{97, 100}, kLeftColor}, {{103, 100}, kRightColor}, {{199, 149}, kRightColor},
        {{100, 150}, kGrey},     {{100, 199}, kGrey},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.at), Rgb(p.color)) << p.at.x() << "," << p.at.y();
}

TEST_F(ImagePreviewTest, TheSelectionFrameIsDrawnGreenAndFollowsTheScroll)
{
    Show({600, 400}, {300, 200}, TRUE);
    m_preview.ShowSelectionRect(50, 40, 150.4f, 100.6f);
    // With no centring and no scrolling yet, picture and client coordinates agree. Fractions round
    // to the nearest pixel, 150.4 to 150 and 100.6 to 101, and the two-pixel lines lie inside the
    // rectangle.
    EXPECT_EQ(Line(0), CRect(50, 40, 150, 42));
    EXPECT_EQ(Line(1), CRect(50, 99, 150, 101));
    EXPECT_EQ(Line(2), CRect(50, 40, 52, 101));
    EXPECT_EQ(Line(3), CRect(148, 40, 150, 101));
    const QImage image = CaptureClient(&m_preview);
    const QRgb green = Rgb(CImagePreviewWnd::kFrameColor);
    for (const QPoint& on : {QPoint(100, 41), QPoint(100, 100), QPoint(51, 70), QPoint(149, 70)})
        EXPECT_EQ(image.pixel(on), green) << on.x() << "," << on.y();
    EXPECT_EQ(image.pixel(100, 70), Rgb(kLeftColor)) << "the picture inside the frame";

    // Scrolling: lines of 5 pixels, the thumb clamped to what does not fit.
    m_preview.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1000), 0);
    // Both bars are shown, so 300 - 17 = 283 columns are usable and the largest offset is 317.
    EXPECT_EQ(m_preview.GetOffset().x, 600 - 283);
    m_preview.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    m_preview.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_preview.GetOffset().y, 10);
    EXPECT_EQ(Line(0).TopLeft(), CPoint(50 - 317, 30)) << "the frame moves with the picture";
    m_preview.SendMessage(WM_VSCROLL, SB_TOP, 0);
    // Going to the top resets the vertical offset alone; the frame stays 317 pixels to the left.
    EXPECT_EQ(Line(0).TopLeft(), CPoint(50 - 317, 40));
}

// The picture 200 x 100 at actual size in 300 x 200 sits at (50, 50); the frame (20, 20) to
// (120, 80) has its top line at y 70 and its left line at x 70.
TEST_F(ImagePreviewTest, DraggedEdgesMoveTheFrameAndStopAtTheOppositeEdgeAndThePicture)
{
    Show({200, 100}, {300, 200}, TRUE);
    m_preview.ShowSelectionRect(20, 20, 120, 80);
    // The client points below are worked out from this corner, so the test stops here if it
    // differs.
    ASSERT_EQ(m_preview.GetCentre(), CPoint(50, 50));

    Send(WM_MOUSEMOVE, {100, 69});
    EXPECT_EQ(m_preview.GetHitEdge(), 0) << "two pixels of slack above the top line";
    Send(WM_MOUSEMOVE, {100, 100});
    EXPECT_EQ(m_preview.GetHitEdge(), -1);

    Drag({100, 71}, {{100, 65}, {100, 61}});
    // The line moves by the pointer's travel and does not jump to the pointer: from 71 to 61 is 10
    // up, so the top goes from 70 to 60, which is 10 in the picture.
    EXPECT_EQ(Line(0).top, 60);
    EXPECT_EQ(Line(2).top, 60) << "the crossing lines stretch";
    EXPECT_EQ(m_preview.GetSelectionRect(), CRect(20, 10, 120, 80));

    // Down onto the bottom line: the drag stops and nothing moves, then or later.
    Drag({100, 60}, {{100, 140}, {100, 90}});
    // The frame's bottom is at y 130, so 140 lies beyond it. The later move to 90 would be a valid
    // place, but the drag has already ended.
    EXPECT_EQ(Line(0).top, 60);
    EXPECT_EQ(m_preview.GetSelectionRect(), CRect(20, 10, 120, 80));

    // Left, past the picture's left border from a press right of the line: left is 0.
    Drag({73, 100}, {{52, 100}, {45, 100}});
    // The first move goes 21 left, from 70 to 49, which is -1 in the picture. The second would
    // give -8 but is not applied. GetSelection keeps the -1, while GetSelectionRect limits it to
    // the picture.
    EXPECT_FLOAT_EQ(m_preview.GetSelection().left, -1);
    EXPECT_EQ(m_preview.GetSelectionRect().left, 0);
}

TEST_F(ImagePreviewTest, TheClickPointIsTakenOnceInPicturePixels)
{
    Show({600, 400}, {300, 200}, TRUE);
    m_preview.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
    struct Case {
        CPoint click;
        CPoint taken;
    };
    // The offset of 20 is added to x alone: a click at 10 is picture column 30.
    const Case cases[] = {{{10, 30}, {30, 30}}, {{280, 150}, {300, 150}}};
    for (const Case& c : cases) {
        Send(WM_LBUTTONDOWN, c.click);
        Send(WM_LBUTTONUP, c.click);
        // Taking the point resets it to (0, 0), so the cases use clicks that give another value.
        EXPECT_EQ(m_preview.TakeClickPoint(), c.taken);
        EXPECT_EQ(m_preview.TakeClickPoint(), CPoint(0, 0)) << "taken once";
    }
    // The window must go first, because Show creates it again on the same object.
    m_preview.DestroyWindow();
    Show({100, 50}, {300, 200}, TRUE);
    // The press alone sets the point. The picture starts at (100, 75), so the click is (190, 115)
    // in it and is cut to (100, 50), the size itself and not the last pixel.
    Send(WM_LBUTTONDOWN, {290, 190});
    EXPECT_EQ(m_preview.TakeClickPoint(), CPoint(100, 50)) << "limited to the picture's size";
}

// A picture whose size cannot be read is refused and the previous one is gone (this GDI makes
// no bitmap without width or height: it answers such a request with its 1 x 1 default).
TEST_F(ImagePreviewTest, ABitmapWhoseSizeCannotBeReadIsRefused)
{
    Show({40, 30}, {300, 200}, TRUE);
    ASSERT_TRUE(m_preview.HasImage());
    HBITMAP hDeleted = MakePicture(10, 10);
    ::DeleteObject(hDeleted);
    for (HBITMAP hBitmap : {HBITMAP(nullptr), hDeleted}) {
        EXPECT_FALSE(m_preview.SetImage(hBitmap));
        EXPECT_FALSE(m_preview.HasImage());
        // A good picture is put back so that the next refusal again has one to remove. It also
        // shows that a refusal does not block later pictures.
        ASSERT_TRUE(m_preview.SetImage(MakePicture(40, 30)));
    }
}

} // namespace
} // namespace controlstest
