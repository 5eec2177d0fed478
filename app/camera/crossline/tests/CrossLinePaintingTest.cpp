// The crossline painter on a frame buffer: where the lines cross at a zoom and scroll, their
// colours and one-pixel width, rotation about the crossing point, hidden lines, 100 lines, and
// the DC left as it was.
#include "crossline/CrossLinePainting.h"
#include "TestCameraDevice.h"

#include "mfc/CDC.h"
#include "user/Application.h"
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cameratest {
namespace {

// Paints into an off-screen bitmap and checks single pixels against white or a line's colour.
// FrameBuffer owns the bitmap and its DC; a test fills a camera's list, calls PaintCrossLines on
// the frame and then samples points whose colour follows from zoom, scroll and rotation. Upright
// lines are compared exactly, rotated ones with a tolerance of one pixel through Near. Two tests
// also look at the DC afterwards, for pen, graphics mode and transform.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A white 32-bit top-down DIB section selected into a memory DC.
class FrameBuffer {
public:
    FrameBuffer(int nWidth, int nHeight) : m_hdc(::CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = nWidth;
        // A negative height makes row 0 the top row of the bitmap's memory.
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hBitmap = ::CreateDIBSection(m_hdc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        // The bitmap the DC started with is kept, because it has to be selected again before this
        // one can be deleted.
        m_hOld = ::SelectObject(m_hdc, m_hBitmap);
        ::PatBlt(m_hdc, 0, 0, nWidth, nHeight, WHITENESS);
        m_dc.Attach(m_hdc);
    }
    ~FrameBuffer()
    {
        // Detached first, since the CDC member is destroyed after this body and would otherwise
        // delete the same DC a second time.
        m_dc.Detach();
        ::SelectObject(m_hdc, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hdc);
    }
    // A copy would release the same handles twice.
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    CDC* DC() { return &m_dc; }
    HDC Handle() const { return m_hdc; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hdc, x, y); }
    // Whether the colour is within one pixel of (x, y).
    bool Near(int x, int y, COLORREF color) const
    {
        // Covers the 3 x 3 block around the point, because the end points and the pixels of a
        // turned line are rounded.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == color)
                    return true;
        return false;
    }

private:
    HDC m_hdc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    CDC m_dc;
};

class CrossLinePaintingTest : public ::testing::Test {
protected:
    void SetUp() override { platform::user::EnsureApplication(); }

    void AddLine(int bDraw, int bCenter, int nOffX, int nOffY, COLORREF color, int nRotate)
    {
        // The old count is the position of the new entry once the list has grown by one; it serves
        // as the line's Index too.
        const int nIndex = m_camera.GetCrossLineCount();
        m_camera.SetCrossLineCount(nIndex + 1);
        m_camera.SetCrossLine(nIndex, nIndex, bDraw, bCenter, nOffX, nOffY, color, nRotate);
    }

    ScopedAppFolder m_folder;
    TestCameraDevice m_camera;
};

// Exactly the column x and the row y carry the colour (one pixel wide), sampled away from the
// crossing point, and both lines reach across the shown picture (nWidth x nHeight from the
// DC's origin).
void ExpectCrossAt(const FrameBuffer& frame, int x, int y, COLORREF color, int nWidth, int nHeight)
{
    // Picks the middle of the larger side, away from the other line. For y = 240 of 480 the row is
    // (240 + 480) / 2 = 360; for y = 400 it would be 200.
    const int nSampleRow = y > nHeight / 2 ? y / 2 : (y + nHeight) / 2;
    const int nSampleColumn = x > nWidth / 2 ? x / 2 : (x + nWidth) / 2;
    EXPECT_EQ(frame.At(x, nSampleRow), color) << "vertical line at column " << x;
    // White on both sides of the coloured pixel proves the width of one.
    EXPECT_EQ(frame.At(x - 1, nSampleRow), kWhite);
    EXPECT_EQ(frame.At(x + 1, nSampleRow), kWhite);
    EXPECT_EQ(frame.At(x, 0), color) << "the vertical line crosses the whole picture";
    EXPECT_EQ(frame.At(x, nHeight - 1), color);
    EXPECT_EQ(frame.At(nSampleColumn, y), color) << "horizontal line at row " << y;
    EXPECT_EQ(frame.At(nSampleColumn, y - 1), kWhite);
    EXPECT_EQ(frame.At(nSampleColumn, y + 1), kWhite);
    EXPECT_EQ(frame.At(0, y), color);
    EXPECT_EQ(frame.At(nWidth - 1, y), color);
}

TEST_F(CrossLinePaintingTest, CrossesWhereZoomAndScrollPutTheLine)
{
    struct Case {
        const char* pszName;
        int bCenter, nOffX, nOffY;
        float fZoom;
        int nScrollX, nScrollY;
        int x, y;
    };
    // Expected points are offset times zoom minus scroll: column 300 at zoom 1 with scroll 30
    // gives 270. A centred line ignores its offsets: 1280 at zoom 0.25 is 320, half is 160, less
    // 10 gives 150.
    const Case cases[] = {
        {"centred at zoom 0.5", 1, 100, 50, 0.5f, 0, 0, 320, 240},
        {"placed at zoom 0.5", 0, 100, 50, 0.5f, 0, 0, 50, 25},
        {"placed at zoom 1", 0, 333, 222, 1.0f, 0, 0, 333, 222},
        {"scrolled", 0, 300, 200, 1.0f, 30, 20, 270, 180},
        {"centred and scrolled at zoom 0.25", 1, 0, 0, 0.25f, 10, 5, 150, 115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        TestCameraDevice camera;
        camera.resolution = CSize(1280, 960);
        camera.SetCrossLineCount(1);
        camera.SetCrossLine(0, 0, 1, c.bCenter, c.nOffX, c.nOffY, RGB(200, 10, 20), 0);
        FrameBuffer frame(640, 480);
        crossline::PaintCrossLines(frame.DC(), &camera, c.fZoom, c.nScrollX, c.nScrollY);
        // At a small zoom the picture ends inside the frame, so the edge checks stop there: 320 -
        // 10 = 310 columns at zoom 0.25. At zoom 1 the 1250 remaining columns are cut to the
        // frame's 640.
        const int nShownWidth = std::min(640, static_cast<int>(1280 * c.fZoom) - c.nScrollX);
        const int nShownHeight = std::min(480, static_cast<int>(960 * c.fZoom) - c.nScrollY);
        ExpectCrossAt(frame, c.x, c.y, RGB(200, 10, 20), nShownWidth, nShownHeight);
    }
}

TEST_F(CrossLinePaintingTest, DrawsEachVisibleLineInItsColourAndSkipsHiddenOnes)
{
    m_camera.resolution = CSize(400, 300);
    AddLine(1, 0, 60, 40, RGB(255, 0, 0), 0);
    AddLine(0, 0, 200, 150, RGB(0, 0, 255), 0); // hidden
    AddLine(1, 0, 300, 250, RGB(0, 160, 0), 0);
    FrameBuffer frame(400, 300);
    // Taken before painting, so that the comparison at the end shows the painter's own pen is no
    // longer selected.
    const HGDIOBJ hPenBefore = ::GetCurrentObject(frame.Handle(), OBJ_PEN);
    crossline::PaintCrossLines(frame.DC(), &m_camera, 1.0f, 0, 0);

    // The samples avoid the points where lines cross, since there the line painted later decides
    // the colour.
    EXPECT_EQ(frame.At(60, 100), RGB(255, 0, 0));
    EXPECT_EQ(frame.At(100, 40), RGB(255, 0, 0));
    EXPECT_EQ(frame.At(300, 100), RGB(0, 160, 0));
    EXPECT_EQ(frame.At(100, 250), RGB(0, 160, 0));
    EXPECT_EQ(frame.At(200, 100), kWhite) << "a hidden line is not drawn";
    EXPECT_EQ(frame.At(100, 150), kWhite);

    EXPECT_EQ(::GetCurrentObject(frame.Handle(), OBJ_PEN), hPenBefore);
    // A new DC starts in the compatible mode, so this shows that the painter left the advanced
    // one.
    EXPECT_EQ(::GetGraphicsMode(frame.Handle()), GM_COMPATIBLE);
}

TEST_F(CrossLinePaintingTest, RotatesBothLinesAboutTheCrossingPoint)
{
    m_camera.resolution = CSize(200, 200);
    AddLine(1, 0, 100, 100, RGB(0, 0, 255), 45);
    FrameBuffer frame(200, 200);
    crossline::PaintCrossLines(frame.DC(), &m_camera, 1.0f, 0, 0);
    // At 45 degrees both lines lie on the diagonals through (100, 100). The distance 0 is left out
    // because the crossing point is coloured at any angle, which would spoil the two negative
    // checks.
    for (int d : {-60, -30, 30, 60}) {
        EXPECT_TRUE(frame.Near(100 + d, 100 + d, RGB(0, 0, 255))) << d;
        EXPECT_TRUE(frame.Near(100 + d, 100 - d, RGB(0, 0, 255))) << d;
        EXPECT_FALSE(frame.Near(100, 100 + d, RGB(0, 0, 255))) << "no upright line " << d;
        EXPECT_FALSE(frame.Near(100 + d, 100, RGB(0, 0, 255))) << "no level line " << d;
    }
    // The corner samples are about 134 pixels from the centre, further than the 100 to an edge, so
    // strokes that ended at the picture's border would miss them.
    EXPECT_TRUE(frame.Near(5, 5, RGB(0, 0, 255))) << "the rotated line reaches the corners";
    EXPECT_TRUE(frame.Near(194, 5, RGB(0, 0, 255)));

    XFORM world{};
    ::SetGraphicsMode(frame.Handle(), GM_ADVANCED);
    ::GetWorldTransform(frame.Handle(), &world);
    EXPECT_FLOAT_EQ(world.eM11, 1.0f) << "the transform is the identity again";
    EXPECT_FLOAT_EQ(world.eM12, 0.0f);
    EXPECT_FLOAT_EQ(world.eDx, 0.0f);
    ::SetGraphicsMode(frame.Handle(), GM_COMPATIBLE);
}

// The point (80, 120) is off the centre of the 200 x 200 picture, so a turn about the picture
// centre or the origin would move the lines away from column 80 and row 120. The diagonal samples
// check that no slanted line appears.
TEST_F(CrossLinePaintingTest, ARightAngleSwapsTheLinesThroughTheSamePoint)
{
    m_camera.resolution = CSize(200, 200);
    AddLine(1, 0, 80, 120, RGB(0, 0, 0), 90);
    FrameBuffer frame(200, 200);
    crossline::PaintCrossLines(frame.DC(), &m_camera, 1.0f, 0, 0);
    for (int d : {-50, 50}) {
        EXPECT_TRUE(frame.Near(80, 120 + d, RGB(0, 0, 0))) << d;
        EXPECT_TRUE(frame.Near(80 + d, 120, RGB(0, 0, 0))) << d;
        EXPECT_FALSE(frame.Near(80 + d, 120 + d, RGB(0, 0, 0))) << d;
    }
}

TEST_F(CrossLinePaintingTest, PaintsAHundredLines)
{
    m_camera.resolution = CSize(400, 500);
    // Columns run from 50 to 347 and rows from 100 to 397 in steps of 3, which leaves two white
    // pixels between neighbours. The red part i + 1 differs for each line, so a mix-up shows.
    for (int i = 0; i < kMaxCrossLines; ++i)
        AddLine(1, 0, 50 + 3 * i, 100 + 3 * i, RGB(i + 1, 2 * i, 255 - i), 0);
    ASSERT_EQ(m_camera.GetCrossLineCount(), kMaxCrossLines);
    FrameBuffer frame(400, 500);
    crossline::PaintCrossLines(frame.DC(), &m_camera, 1.0f, 0, 0);
    for (int i = 0; i < kMaxCrossLines; ++i) {
        // Row 450 lies below the last horizontal line at 397, so only vertical lines can colour
        // it.
        EXPECT_EQ(frame.At(50 + 3 * i, 450), RGB(i + 1, 2 * i, 255 - i)) << i;
        EXPECT_EQ(frame.At(50 + 3 * i + 1, 450), kWhite) << i;
    }
    // Every horizontal line is crossed by the later vertical ones; sample left of them all.
    EXPECT_EQ(frame.At(20, 100 + 3 * 42), RGB(43, 84, 213));
}

TEST_F(CrossLinePaintingTest, DrawsNothingWithoutACamera)
{
    FrameBuffer frame(50, 50);
    // The DC is valid here, so only the missing camera can be what stops the painting.
    crossline::PaintCrossLines(frame.DC(), nullptr, 1.0f, 0, 0);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 50; x += 7)
            EXPECT_EQ(frame.At(x, y), kWhite);
}

} // namespace
} // namespace cameratest
