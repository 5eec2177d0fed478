// Region mode: lifting a region into the floating selection, merging it back, cut, copy and
// paste through the clipboard at several zooms with the pixels checked, Ctrl+A, and moving and
// resizing the selection window by its own mouse messages.
#include "ToolTestSupport.h"

#include "win32/clipboard.h"
#include "win32/input.h"

namespace canvastest {
namespace {

// Drives region mode through mouse and key events and checks the picture, the clipboard, the
// selection window and the history steps. OpenPattern gives every pixel a colour that tells its
// position, so a test can prove where a moved or pasted pixel came from and that a hole is white.
// Most tests lift a region with DragWindow and then merge, cut or paste it. The clipboard is
// shared with other programs and tests, so OpenPattern empties it first. The last test needs no
// canvas and checks the grip arithmetic directly.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A colour of its own for every pixel of pictures up to 256 x 256.
COLORREF Pattern(int x, int y)
{
    // Red and green hold the position and blue mixes both: (6, 11) gives red 6, green 11 and blue
    // 18 + 55 = 73.
    return RGB(x & 0xFF, y & 0xFF, (3 * x + 5 * y) & 0xFF);
}

// The clipboard's bitmap as a picture; empty when it holds none.
CxImage ClipboardPicture(HWND hWnd)
{
    CxImage image;
    if (::OpenClipboard(hWnd)) {
        // The clipboard keeps ownership of the bitmap, so its pixels are copied before closing and
        // the handle is not deleted.
        if (auto hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)))
            image.CreateFromHBITMAP(hBitmap);
        ::CloseClipboard();
    }
    return image;
}

void PutOnClipboard(HWND hWnd, const CxImage& image)
{
    ASSERT_TRUE(::OpenClipboard(hWnd));
    ::EmptyClipboard();
    // An invalid image leaves the clipboard empty, which OpenPattern uses to clear it. After a
    // successful SetClipboardData the system owns the new bitmap.
    if (image.IsValid())
        ::SetClipboardData(CF_BITMAP, image.MakeBitmap(nullptr));
    ::CloseClipboard();
}

class ClipboardTest : public ToolCanvasTest {
protected:
    void OpenPattern(int w, int h, float fZoom)
    {
        CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_BMP);
        // CxImage counts rows from the bottom, so row y from the top is written at h - 1 - y. With
        // h 90, the top row goes to stored row 89.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                image.SetPixelColor(x, h - 1 - y, Pattern(x, y));
        }
        const std::wstring path = m_dir.WidePath("pattern.bmp");
        ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
        m_canvas = LoadedCanvas(path, CXIMAGE_FORMAT_BMP);
        SetZoom(fZoom);
        m_canvas->regionMode = TRUE;
        PutOnClipboard(m_hWnd, CxImage());
    }
    // A region-mode drag between two window points.
    void DragWindow(int x0, int y0, int x1, int y1)
    {
        m_canvas->OnMouseMove(0, x0, y0);
        m_canvas->OnLButtonDown(0, x0, y0);
        m_canvas->OnMouseMove(MK_LBUTTON, x1, y1);
        m_canvas->OnLButtonUp(0, x1, y1);
    }
    // Lifts the region between window points a and b, then drags the selection window with
    // its own mouse messages from one of its client points to another.
    void LiftAndDragWindow(POINT a, POINT b, POINT from, POINT to)
    {
        DragWindow(a.x, a.y, b.x, b.y);
        // A failed ASSERT in a helper leaves only the helper, not the calling test.
        ASSERT_NE(m_canvas->floatingWindow, nullptr);
        HWND hFloat = m_canvas->floatingWindow->GetSafeHwnd();
        ::SendMessageW(hFloat, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        ::SendMessageW(hFloat, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        ::SendMessageW(hFloat, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }
    void CtrlKey(UINT nChar)
    {
        // The flag is set directly on the canvas and cleared again, so a later Key call is not
        // taken as a Ctrl combination.
        m_canvas->ctrlDown = TRUE;
        Key(nChar);
        m_canvas->ctrlDown = FALSE;
    }
    CRect FloatingRect() const
    {
        CRect rect;
        ::GetWindowRect(m_canvas->floatingWindow->GetSafeHwnd(), &rect);
        // The window rectangle comes in screen coordinates. Converting one corner and shifting by
        // the difference keeps the size unchanged.
        POINT topLeft{rect.left, rect.top};
        ::ScreenToClient(m_hWnd, &topLeft);
        rect.OffsetRect(topLeft.x - rect.left, topLeft.y - rect.top);
        return rect;
    }
    void ExpectPattern(int x0, int y0, int w, int h, int dx, int dy, const char* pszWhat)
    {
        // Mismatches are counted and reported once, so a wrong area gives one failure rather than
        // one for each pixel.
        int nWrong = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                nWrong += PicturePixel(*m_canvas->picture, x, y) != Pattern(x + dx, y + dy);
        }
        EXPECT_EQ(nWrong, 0) << pszWhat;
    }
    // Like ExpectPattern, takes coordinates in picture pixels from the top, whatever the zoom.
    void ExpectFill(int x0, int y0, int w, int h, COLORREF cr, const char* pszWhat)
    {
        int nWrong = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                nWrong += PicturePixel(*m_canvas->picture, x, y) != cr;
        }
        EXPECT_EQ(nWrong, 0) << pszWhat;
    }
    // Needs at least one history step, since back() on an empty list is undefined.
    HistoryStepKind LastKind() { return m_canvas->GetHistorySteps().back()->kind; }
};

TEST_F(ClipboardTest, LiftAtZoom2TakesTheRoundedRegionAndEscapePutsItBack)
{
    OpenPattern(120, 90, 2.0f);
    // At zoom 2 the picture is 240 by 180, larger than the 200 by 150 client area, so it has no
    // margin and window points divide directly by 2.
    ASSERT_EQ(m_canvas->centerX, 0);
    const size_t nSteps = StepCount();
    // The corners halve to 5.5, 10.5, 56 and 36, and the halves round up to 6 and 11. That leaves
    // 56 - 6 = 50 columns and 36 - 11 = 25 rows, the last pixel being (55, 35).
    DragWindow(11, 21, 112, 72);
    ASSERT_TRUE(m_canvas->hasFloating);
    ASSERT_NE(m_canvas->floatingImage, nullptr);
    EXPECT_EQ(m_canvas->floatingImage->GetWidth(), 50u);
    EXPECT_EQ(m_canvas->floatingImage->GetHeight(), 25u);
    EXPECT_EQ(PicturePixel(*m_canvas->floatingImage, 0, 0), Pattern(6, 11));
    EXPECT_EQ(PicturePixel(*m_canvas->floatingImage, 49, 24), Pattern(55, 35));
    ExpectFill(6, 11, 50, 25, kWhite, "hole");
    EXPECT_EQ(PicturePixel(*m_canvas->picture, 5, 11), Pattern(5, 11));
    // The window keeps the dragged rectangle of 101 by 51 and is not fitted to the rounded region.
    EXPECT_EQ(FloatingRect(), CRect(11, 21, 112, 72));
    EXPECT_TRUE(m_canvas->bandRect.IsRectNull());
    Key(VK_ESCAPE);
    EXPECT_FALSE(m_canvas->hasFloating);
    EXPECT_EQ(m_canvas->floatingWindow, nullptr);
    ExpectPattern(0, 0, 120, 90, 0, 0, "merged back");
    // Putting an unmoved region back adds no history step.
    EXPECT_EQ(StepCount(), nSteps);
}

TEST_F(ClipboardTest, BandsOfOnePixelLiftNothing)
{
    OpenPattern(120, 90, 1.0f);
    const int x = m_canvas->centerX + 10;
    const int y = m_canvas->centerY + 10;
    // The band is 40 high but only 1 wide, so one thin side is enough to reject it.
    DragWindow(x, y, x + 1, y + 40);
    EXPECT_FALSE(m_canvas->hasFloating);
    ExpectPattern(0, 0, 120, 90, 0, 0, "unchanged");
}

class ZoomClipboardTest : public ClipboardTest, public testing::WithParamInterface<float> {};

// The region (20, 10)-(60, 40) is lifted, copied, cut and pasted back at the picture's
// top-left corner at each zoom.
TEST_P(ZoomClipboardTest, LiftCopyCutAndPasteMoveThePixels)
{
    const float z = GetParam();
    OpenPattern(160, 120, z);
    const POINT a = ToWindow(20, 10);
    const POINT b = ToWindow(60, 40);
    DragWindow(a.x, a.y, b.x, b.y);
    ASSERT_TRUE(m_canvas->hasFloating);
    EXPECT_EQ(m_canvas->floatingImage->GetWidth(), 40u);
    EXPECT_EQ(m_canvas->floatingImage->GetHeight(), 30u);
    ExpectFill(20, 10, 40, 30, kWhite, "hole");

    CtrlKey('C');
    const CxImage copied = ClipboardPicture(m_hWnd);
    ASSERT_TRUE(copied.IsValid());
    // The copy has the size shown in the window, not that of the lifted pixels: 20 by 15 at zoom
    // 0.5 and 80 by 60 at zoom 2.
    EXPECT_EQ(copied.GetWidth(), static_cast<DWORD>(40 * z));
    EXPECT_EQ(copied.GetHeight(), static_cast<DWORD>(30 * z));
    // Shrunk copies may take the first pixel from the next row or column.
    const COLORREF crFirst = PicturePixel(copied, 0, 0);
    EXPECT_TRUE(crFirst == Pattern(20, 10) || (z < 1.0f && crFirst == Pattern(21, 11)));
    // Copying leaves the region floating, so the cut below acts on the same selection.
    EXPECT_TRUE(m_canvas->hasFloating);

    const size_t nSteps = StepCount();
    CtrlKey('X');
    EXPECT_FALSE(m_canvas->hasFloating);
    // The lift itself adds no step; the cut adds exactly one, and the hole stays white.
    EXPECT_EQ(StepCount(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_CUT);
    ExpectFill(20, 10, 40, 30, kWhite, "cut hole");
    EXPECT_TRUE(ClipboardPicture(m_hWnd).IsValid());

    CtrlKey('V');
    ASSERT_TRUE(m_canvas->hasFloating);
    // The pasted window sits at the picture's top-left corner and has the clipboard bitmap's size
    // in window pixels.
    EXPECT_EQ(FloatingRect(), CRect(m_canvas->centerX, m_canvas->centerY,
                                    m_canvas->centerX + static_cast<int>(copied.GetWidth()),
                                    m_canvas->centerY + static_cast<int>(copied.GetHeight())));
    Key(VK_ESCAPE);
    EXPECT_EQ(LastKind(), HSK_PASTE);
    if (z >= 1.0f) {
        // At zoom 1 and 2 no pixel is lost on the way, so picture pixel (0, 0) must show what was
        // at (20, 10).
        ExpectPattern(0, 0, 40, 30, 20, 10, "pasted region");
    } else {
        // Shrunk on the clipboard and stretched back: each pixel comes from its neighbourhood.
        int nWrong = 0;
        // At zoom 0.5 the 40 by 30 region passes through 20 by 15 pixels. Each result pixel must
        // therefore match one of the nine source pixels around its own place.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool bNear = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        bNear = bNear || PicturePixel(*m_canvas->picture, x, y) ==
                                             Pattern(20 + x + dx, 10 + y + dy);
                }
                nWrong += !bNear;
            }
        }
        EXPECT_EQ(nWrong, 0);
    }
    // The strip stops at row 10 because the cut hole begins there and covers columns 40 to 59.
    ExpectPattern(40, 0, 120, 10, 0, 0, "right of the paste");
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomClipboardTest, testing::Values(0.5f, 1.0f, 2.0f));

TEST_F(ClipboardTest, PasteNeedsABitmapAndLeavesTheClipboardItsOwn)
{
    OpenPattern(120, 90, 1.0f);
    const size_t nSteps = StepCount();
    // OpenPattern has emptied the clipboard, so this paste has no bitmap to take and must change
    // nothing.
    EXPECT_FALSE(m_canvas->Paste());
    EXPECT_FALSE(m_canvas->hasFloating);
    EXPECT_EQ(StepCount(), nSteps);

    CxImage red(30, 20, 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x)
            red.SetPixelColor(x, y, kRed);
    }
    PutOnClipboard(m_hWnd, red);
    EXPECT_TRUE(m_canvas->Paste());
    EXPECT_TRUE(m_canvas->Paste()); // the first paste is discarded
    EXPECT_TRUE(m_canvas->hasFloating);
    // The bitmap must still be readable after two pastes, which shows that neither took it away
    // from the clipboard.
    EXPECT_TRUE(ClipboardPicture(m_hWnd).IsValid());
    EXPECT_EQ(m_canvas->floatingImage->GetWidth(), 30u);
}

TEST_F(ClipboardTest, PasteWhileALiftedRegionFloatsDiscardsTheRegion)
{
    OpenPattern(120, 90, 1.0f);
    CxImage red(10, 10, 24, CXIMAGE_FORMAT_BMP);
    red.Clear(0);
    PutOnClipboard(m_hWnd, red);
    const POINT a = ToWindow(50, 40);
    const POINT b = ToWindow(70, 60);
    DragWindow(a.x, a.y, b.x, b.y);
    ASSERT_TRUE(m_canvas->hasFloating);
    const size_t nSteps = StepCount();
    EXPECT_TRUE(m_canvas->Paste());
    // Guards the index on the next line: nSteps is the position of the first step added by the
    // paste.
    ASSERT_GE(StepCount(), nSteps + 1);
    // The discarded region is recorded as a cut, and its hole remains in the picture.
    EXPECT_EQ(m_canvas->GetHistorySteps()[nSteps]->kind, HSK_CUT);
    ExpectFill(50, 40, 20, 20, kWhite, "hole");
    EXPECT_TRUE(m_canvas->hasFloating);
}

TEST_F(ClipboardTest, PastedBitmapAtZoomHalfMergesAtTwiceItsSize)
{
    OpenPattern(220, 220, 1.0f);
    m_canvas->regionMode = TRUE;
    CxImage red(100, 50, 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x)
            red.SetPixelColor(x, y, kRed);
    }
    PutOnClipboard(m_hWnd, red);
    SetZoom(0.5f);
    ASSERT_TRUE(m_canvas->Paste());
    EXPECT_TRUE(m_canvas->DropFloatingSelection(TRUE));
    const int x0 = 0;
    const int y0 = 0;
    // Bitmap pixels count as window pixels, so 100 by 50 divided by zoom 0.5 covers 200 by 100
    // picture pixels. The two checks after this look at the first pixel beyond the right and the
    // lower edge.
    ExpectFill(x0, y0, 200, 100, kRed, "pasted");
    EXPECT_EQ(PicturePixel(*m_canvas->picture, 200, 50), Pattern(200, 50));
    EXPECT_EQ(PicturePixel(*m_canvas->picture, 50, 100), Pattern(50, 100));
}

TEST_F(ClipboardTest, SelectAllLiftsThePictureOnlyInRegionMode)
{
    OpenPattern(120, 90, 1.0f);
    m_canvas->regionMode = FALSE;
    CtrlKey('A');
    EXPECT_FALSE(m_canvas->hasFloating);
    m_canvas->regionMode = TRUE;
    const size_t nSteps = StepCount();
    CtrlKey('A');
    ASSERT_TRUE(m_canvas->hasFloating);
    ExpectFill(0, 0, 120, 90, kWhite, "picture under the selection");
    EXPECT_EQ(FloatingRect(), CRect(m_canvas->centerX, m_canvas->centerY, m_canvas->centerX + 120,
                                    m_canvas->centerY + 90));
    Key(VK_ESCAPE);
    ExpectPattern(0, 0, 120, 90, 0, 0, "merged back");
    // Selecting all and escaping restores the picture and leaves the history as it was.
    EXPECT_EQ(StepCount(), nSteps);
}

TEST_F(ClipboardTest, MovingTheSelectionWindowMergesAtTheNewPlace)
{
    OpenPattern(120, 90, 1.0f);
    const POINT a = ToWindow(10, 10);
    const POINT b = ToWindow(30, 30);
    // The drag from (10, 10) to (25, 17) shifts the window by 15 and 7.
    LiftAndDragWindow(a, b, {10, 10}, {25, 17});
    EXPECT_EQ(FloatingRect(), CRect(a.x + 15, a.y + 7, b.x + 15, b.y + 7));
    // A click on the canvas outside the window merges it.
    m_canvas->OnLButtonDown(0, 1, 1);
    m_canvas->OnLButtonUp(0, 1, 1);
    EXPECT_FALSE(m_canvas->hasFloating);
    EXPECT_EQ(LastKind(), HSK_PASTE);
    // The region now starts at (25, 17), and 25 - 15 and 17 - 7 lead back to its source at (10,
    // 10).
    ExpectPattern(25, 17, 20, 20, -15, -7, "moved region");
    // The moved region covers the hole from column 25 on, so only columns 10 to 24 are sure to be
    // white over all 20 rows.
    ExpectFill(10, 10, 15, 20, kWhite, "uncovered hole");
}

TEST_F(ClipboardTest, ResizingByAGripStopsOnePixelBeforeTheOppositeEdge)
{
    OpenPattern(120, 90, 1.0f);
    const POINT a = ToWindow(10, 10);
    const POINT b = ToWindow(50, 40);
    // The press at (1, 1) takes the top-left grip, and the target lies far beyond the opposite
    // corner, so a window of 1 by 1 pixel remains there.
    LiftAndDragWindow(a, b, {1, 1}, {200, 200});
    EXPECT_EQ(FloatingRect(), CRect(b.x - 1, b.y - 1, b.x, b.y));
    EXPECT_TRUE(m_canvas->floatingWindow->m_bChanged);
}

// A point in the window and the grip expected under it, where 0 stands for no grip.
struct GripCase {
    int x;
    int y;
    int nGrip;
};

TEST(SelectionWindowGrips, FollowTheTableOnA40By30Window)
{
    // The grips are numbered clockwise from the top-left corner. The zero cases probe just outside
    // them: (38, 2) hits grip 3 but (38, 3) misses, and (20, 2) hits grip 2 but (22, 2) misses.
    const GripCase cases[] = {
        {1, 1, 1},   {20, 2, 2}, {38, 2, 3}, {38, 3, 0}, {38, 15, 4}, {38, 28, 5},
        {20, 28, 6}, {1, 28, 7}, {1, 15, 8}, {10, 1, 0}, {20, 15, 0}, {22, 2, 0},
    };
    for (const GripCase& c : cases)
        EXPECT_EQ(CSelectionWindow::GripAt(c.x, c.y, 40, 30), c.nGrip) << c.x << "," << c.y;
    // Grip 6 moves only the bottom edge, from 40 to 45, and ignores the horizontal 3.
    EXPECT_EQ(CSelectionWindow::ResizeByGrip(CRect(10, 10, 50, 40), 6, 3, 5),
              CRect(10, 10, 50, 45));
    // Grip 8 would move the left edge to 110, but it stops at 49, one pixel before the right edge
    // at 50.
    EXPECT_EQ(CSelectionWindow::ResizeByGrip(CRect(10, 10, 50, 40), 8, 100, 5),
              CRect(49, 10, 50, 40));
}

} // namespace
} // namespace canvastest
