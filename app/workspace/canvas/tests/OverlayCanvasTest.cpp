// The live-video overlay: the key-coloured surface in the video window, objects in frame
// pixels, ClearAll, the grid window at display zooms, the snapshot with the drawn objects and
// the export entries of a live snapshot.
#include "NeighbourDoubles.h"
#include "ToolTestSupport.h"

#include "canvas/COverlayCanvas.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "mfc/CWindowDCs.h"
#include "win32/file.h"
#include "win32/input.h"
#include "win32/window.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace canvastest {
namespace {

// The colour expected wherever the overlay has drawn nothing; the pixel checks below compare
// against it.
constexpr COLORREF kKey = COverlayCanvas::kKeyColor;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Runs the overlay on real windows. Start puts it over a video window, ClickAt and DrawLine feed
// it mouse events in window points, and VideoPixel reads back what is shown. Tests that need no
// video window create the overlay themselves.
class OverlayCanvasTest : public CanvasTest {
protected:
    void TearDown() override
    {
        // The overlay goes first because it still refers to the windows; the base class cleans up
        // last.
        m_overlay.reset();
        for (HWND hWnd : m_windows)
            DestroyWindow(hWnd);
        CanvasTest::TearDown();
    }

    HWND MakeWindow(int w, int h)
    {
        // A popup without a border has a client area of exactly w x h, which the pixel and size
        // checks rely on.
        HWND hWnd = CreateWindowExW(0, L"CanvasTestWindow", L"", WS_POPUP | WS_VISIBLE, 300, 0, w,
                                    h, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hWnd, nullptr);
        m_windows.push_back(hWnd);
        return hWnd;
    }

    // The overlay set up as live video starts it, over a frame shown at fZoom.
    void Start(int nFrameWidth, int nFrameHeight, float fZoom)
    {
        // The video window must have the frame's size times the zoom, cut to whole pixels: a 2048
        // x 1536 frame at 0.5 gives 1024 x 768. Window, zoom and frame size are all set before the
        // first Redraw.
        m_overlay = std::make_unique<COverlayCanvas>();
        m_overlay->Reset();
        m_overlay->AttachWindow(m_hWnd);
        m_video = MakeWindow(static_cast<int>(nFrameWidth * fZoom),
                             static_cast<int>(nFrameHeight * fZoom));
        m_overlay->SetVideoWindow(m_video);
        m_overlay->SetZoom(fZoom);
        m_overlay->SetFrameSize(nFrameWidth, nFrameHeight);
        m_overlay->Redraw(TRUE);
    }

    // A press and a release at each window point, with the moves between.
    void ClickAt(int x, int y)
    {
        m_overlay->OnMouseMove(0, x, y);
        m_overlay->OnLButtonDown(MK_LBUTTON, x, y);
        m_overlay->OnLButtonUp(0, x, y);
    }

    // The end points are window points, not frame pixels; at zoom 0.5 the stored coordinates are
    // twice as large. The line takes one click at each end with a move between them.
    void DrawLine(int x0, int y0, int x1, int y1)
    {
        m_overlay->SetTool(CL_LINE);
        ClickAt(x0, y0);
        m_overlay->OnMouseMove(MK_LBUTTON, x1, y1);
        ClickAt(x1, y1);
    }

    COLORREF VideoPixel(int x, int y) const
    {
        // Reads the window itself rather than the overlay's back surface, so a check passes only
        // if the drawing has reached the screen.
        CClientDC dc(m_video);
        return dc.GetPixel(x, y);
    }

    std::unique_ptr<COverlayCanvas> m_overlay;
    // Not owned here: the handle is also in m_windows, through which TearDown destroys it.
    HWND m_video = nullptr;
    std::vector<HWND> m_windows;
};

TEST_F(OverlayCanvasTest, WithoutAVideoWindowNothingIsDrawnOrMade)
{
    m_overlay = std::make_unique<COverlayCanvas>();
    m_overlay->AttachWindow(m_hWnd);
    // A frame size alone is not enough. Without a video window Redraw makes no back surface, the
    // clicks make no object, and the overlay takes no document number.
    m_overlay->SetFrameSize(100, 80);
    m_overlay->Redraw(TRUE);
    EXPECT_EQ(m_overlay->backDC.GetSafeHdc(), nullptr);
    m_overlay->SetTool(CL_LINE);
    ClickAt(10, 10);
    ClickAt(60, 10);
    EXPECT_EQ(m_overlay->objects.GetCount(), 0);
    EXPECT_EQ(m_overlay->documentNumber, -1);
    EXPECT_EQ(m_overlay->history.GetDocument(), -1);
}

// The surface is the key colour where nothing is drawn; a line drawn over a 2048 x 1536 frame
// shown at 0.5 keeps frame pixels and measures in the calibration.
TEST_F(OverlayCanvasTest, ALineAtHalfZoomIsStoredInFramePixelsWithItsCalibratedLength)
{
    Start(2048, 1536, 0.5f);
    EXPECT_EQ(m_overlay->GetDisplaySize(), std::make_pair(1024, 768));
    m_overlay->SetCalibration(0.5f, L"mm");
    // Divided by the zoom of 0.5, the ends become (200, 100) and (600, 100). That is 400 frame
    // pixels, and 200.00 mm at 0.5 mm each.
    DrawLine(100, 50, 300, 50);
    ASSERT_EQ(m_overlay->objects.GetCount(), 1);
    auto* pLine = dynamic_cast<CCLLine*>(m_overlay->objects.GetHead());
    ASSERT_NE(pLine, nullptr);
    EXPECT_FLOAT_EQ(pLine->m_ptStart.x, 200.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptStart.y, 100.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.x, 600.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.y, 100.0f);
    EXPECT_EQ(pLine->m_nIndex, 1);
    // Redraws so that the label and the window are up to date before they are read.
    m_overlay->Redraw(FALSE);
    EXPECT_TRUE(LabelContains(pLine, L"200.00")) << "400 frame pixels of 0.5 mm";
    EXPECT_EQ(VideoPixel(20, 20), kKey);
    int nBlack = 0;
    // More than 20 black pixels of 201 are enough, so the check does not depend on every column of
    // the line being uncovered.
    for (int x = 100; x <= 300; ++x)
        nBlack += VideoPixel(x, 50) == kBlack;
    EXPECT_GT(nBlack, 20) << "the line shows on the video window";
    // On the line's row but left of its start at 100, so the key colour must remain.
    EXPECT_EQ(VideoPixel(50, 50), kKey);
    EXPECT_EQ(m_overlay->GetImageSize(), std::make_pair(2048, 1536));
}

TEST_F(OverlayCanvasTest, ClearAllForgetsObjectsHistoryAndNumbers)
{
    Start(400, 300, 1.0f);
    DrawLine(10, 10, 90, 10);
    DrawLine(10, 30, 90, 30);
    // This tool stays chosen after ClearAll: the click at (60, 120) below places a marker without
    // another SetTool.
    m_overlay->SetTool(CL_COUNT_CIRCLE);
    ClickAt(50, 100);
    ASSERT_EQ(m_overlay->objects.GetCount(), 3);
    ASSERT_GT(m_overlay->history.GetLastStep(), 0);

    // Has to clear the objects, the counter kinds, the history and the serial numbers together; a
    // remaining counter would show as an index above 1 in the objects drawn next.
    m_overlay->ClearAll();
    EXPECT_EQ(m_overlay->objects.GetCount(), 0);
    EXPECT_TRUE(m_overlay->counterKinds.empty());
    EXPECT_EQ(m_overlay->history.GetLastStep(), 0);
    EXPECT_EQ(m_overlay->serialCounters, SerialCounters());

    ClickAt(60, 120);
    DrawLine(10, 50, 90, 50);
    ASSERT_EQ(m_overlay->objects.GetCount(), 2);
    // The head is the marker and the tail the line. Both have index 1, since each kind is numbered
    // on its own.
    EXPECT_EQ(static_cast<CCLObject*>(m_overlay->objects.GetHead())->m_nIndex, 1);
    EXPECT_EQ(static_cast<CCLObject*>(m_overlay->objects.GetTail())->m_nIndex, 1);
}

// One display zoom with the line positions expected for it. With cells of 10 frame pixels the
// first line and the step are both 10 x zoom: 5 at zoom 0.5 and 15 at zoom 1.5.
struct GridCase {
    float fZoom;
    int nFirstLine; // window pixel of the first vertical and horizontal line
    int nStep;
};

class OverlayGridTest : public OverlayCanvasTest, public testing::WithParamInterface<GridCase> {};

// A 100 x 80 frame with cells of 10: the lines lie at k x 10 window pixels, k = window width /
// frame width, never on the window's edges.
TEST_P(OverlayGridTest, GridLinesFollowTheDisplayZoom)
{
    const GridCase c = GetParam();
    Start(100, 80, c.fZoom);
    // The grid has a window of its own, the same size as the video window, so its lines match the
    // displayed frame.
    HWND hGrid = MakeWindow(static_cast<int>(100 * c.fZoom), static_cast<int>(80 * c.fZoom));
    m_overlay->SetGridWindow(hGrid);
    m_overlay->gridWidth = m_overlay->gridHeight = 10.0f;
    m_overlay->gridColor = kWhite;
    m_overlay->DrawGridPlate(0);
    CClientDC dc(hGrid);
    const int w = static_cast<int>(100 * c.fZoom);
    for (int x = 0; x < w; ++x) {
        // At zoom 0.5 the window is 50 wide and the lines are columns 5, 10 and so on to 45.
        // Column 0 would pass the remainder test, as -5 % 5 is 0, so it is excluded separately.
        const bool bLine = x > 0 && (x - c.nFirstLine) % c.nStep == 0 && x >= c.nFirstLine;
        // Row 1 lies above the first horizontal line in both cases, so only vertical lines can
        // show in it.
        EXPECT_EQ(dc.GetPixel(x, 1), bLine ? kWhite : kKey) << "column " << x;
    }
    // In the same way column 1 lies left of the first vertical line and shows only horizontal
    // ones.
    EXPECT_EQ(dc.GetPixel(1, c.nFirstLine), kWhite);
    EXPECT_EQ(dc.GetPixel(1, c.nFirstLine + 1), kKey);
}

INSTANTIATE_TEST_SUITE_P(Zooms, OverlayGridTest,
                         testing::Values(GridCase{0.5f, 5, 5}, GridCase{1.5f, 15, 15}));

TEST_F(OverlayCanvasTest, GridOfAZeroFrameDrawsNothing)
{
    // The grid scale is window width divided by frame width, which has no value for a zero frame,
    // so the drawing must stop before it.
    Start(0, 0, 1.0f);
    HWND hGrid = MakeWindow(40, 40);
    {
        // Fills the window with a known colour so that any painting would show. The inner block
        // releases this DC before DrawGridPlate runs.
        CClientDC dc(hGrid);
        dc.FillSolidRect(0, 0, 40, 40, RGB(1, 2, 3));
    }
    m_overlay->SetGridWindow(hGrid);
    m_overlay->DrawGridPlate(0);
    CClientDC dc(hGrid);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(1, 2, 3));
}

// The snapshot takes the objects at the displayed size and is replaced only by a complete file.
TEST_F(OverlayCanvasTest, SaveWithObjectsWritesTheDisplayedSizeAndKeepsTheFileOnFailure)
{
    // At zoom 0.5 the 320 x 240 snapshot is written back as 160 x 120, and the line keeps its
    // window position on row 20, columns 10 to 150.
    Start(320, 240, 0.5f);
    DrawLine(10, 20, 150, 20);
    const std::wstring path = WritePicture("snap.bmp", 320, 240, RGB(0, 0, 255));
    m_overlay->SaveWithObjects(path.c_str(), CXIMAGE_FORMAT_BMP);
    CxImage saved;
    ASSERT_TRUE(saved.Load(path.c_str(), CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(saved.GetWidth(), 160u);
    EXPECT_EQ(saved.GetHeight(), 120u);
    int nBlack = 0;
    for (int x = 10; x <= 150; ++x)
        nBlack += PicturePixel(saved, x, 20) == kBlack;
    EXPECT_GT(nBlack, 20) << "the line is drawn into the snapshot";
    // Away from the line the blue of the snapshot must survive the scaling.
    EXPECT_EQ(PicturePixel(saved, 80, 60), RGB(0, 0, 255));

    std::ifstream before(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});
    // The save has to fail here without touching the existing file, so the bytes read before and
    // after must be equal.
    m_overlay->SaveWithObjects(path.c_str(), 9999); // no writer for that type
    std::ifstream after(std::filesystem::path(path), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
    // The snapshot is the only file this test puts into the folder, so a count above 1 means that
    // a temporary file remains.
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 1) << "a temporary was left beside the snapshot";
}

// A TIFF snapshot goes into the workbook as a BMP copy in the private folder, deleted
// afterwards; a picture of another type ends the export before anything is written.
TEST_F(OverlayCanvasTest, ExcelExportOfALiveSnapshot)
{
    Start(64, 48, 1.0f);
    DrawLine(5, 5, 40, 5);
    m_overlay->exportOptions.m_bExportExcelPic = TRUE;
    m_overlay->exportOptions.exportFolder = CString(m_dir.WideFolder().c_str());

    // The name ends in .png although the data is BMP; the export must end without calling its
    // neighbour.
    const std::wstring png = WritePicture("live.png", 64, 48, kWhite, CXIMAGE_FORMAT_BMP);
    m_overlay->SetExportPicture(png.c_str());
    testdoubles::ResetNeighbours();
    m_overlay->ExportToExcel();
    EXPECT_TRUE(testdoubles::NeighbourCalls().empty());

    const std::wstring tiff = WritePicture("live.tiff", 64, 48, kWhite, CXIMAGE_FORMAT_TIF);
    // The recorded calls are not reset between the two exports, so the single call found below
    // also confirms that the first one made none.
    m_overlay->SetExportPicture(tiff.c_str());
    m_overlay->ExportToExcel();
    ASSERT_EQ(testdoubles::NeighbourCalls().size(), 1u);
    const std::string call = testdoubles::NeighbourCalls()[0];
    const std::string folder = platform::core::WideToUtf8(platform::core::UserRuntimeFolder());
    const size_t at = call.find(folder + "export_");
    ASSERT_NE(at, std::string::npos) << call;
    // Cuts the copy's path out of the recorded call: from the folder name up to and including
    // ".bmp", whose 4 characters are added to the position found.
    const std::string copy = call.substr(at, call.find(".bmp", at) + 4 - at);
    EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    // The picture is used for one export only and must be set again before the next.
    EXPECT_TRUE(m_overlay->exportPicture.IsEmpty());
    CxImage drawn;
    // The line is burned into the TIFF file itself: (20, 5) lies on the line from (5, 5) to (40,
    // 5).
    ASSERT_TRUE(drawn.Load(tiff.c_str(), CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(PicturePixel(drawn, 20, 5), kBlack);
}

TEST_F(OverlayCanvasTest, WordExportNamesTheDocumentAfterTheSnapshot)
{
    Start(64, 48, 1.0f);
    m_overlay->exportOptions.exportFolder = L"/exports/";
    // The space and the capital extension are deliberate test input: "shot 7.BMP" must give "shot
    // 7.doc" in the export folder, with the ending replaced and the rest of the name kept.
    const std::wstring bmp = WritePicture("shot 7.BMP", 64, 48, kWhite, CXIMAGE_FORMAT_BMP);
    m_overlay->SetExportPicture(bmp.c_str());
    testdoubles::ResetNeighbours();
    m_overlay->ExportToWord();
    ASSERT_EQ(testdoubles::NeighbourCalls().size(), 1u);
    EXPECT_NE(testdoubles::NeighbourCalls()[0].find("/exports/shot 7.doc"), std::string::npos)
        << testdoubles::NeighbourCalls()[0];
    EXPECT_TRUE(m_overlay->exportPicture.IsEmpty());
}

} // namespace
} // namespace canvastest
