// The view: creation (initial camera, overlay windows), the canvas it draws, the target canvas
// of commands, the live-measurement switch over live video, and what it deletes.
#include "ViewTestSupport.h"

#include "CCrosshairPainter.h"
#include "CLumivueView.h"
#include "CameraFactoryDouble.h"
#include "NeighbourDoubles.h"

#include "canvas/COverlayCanvas.h"
#include "testsupport/FrameCapture.h"
#include "win32/gdi_region.h"
#include "win32/profile.h"

namespace shelltest {
namespace {

using testdoubles::FakeCameraDevice;
using testdoubles::LiveCameras;

// Drives a real CLumivueView inside a document frame and checks its state, its windows and its
// pixels against a fake camera. SetUp builds the frame through the base fixture; a test then sets
// the fake's fields, calls the view or sends it WM_COMMAND, and reads the outcome from the view's
// members, the overlay windows or the logs of the test doubles. StartLive changes only the
// camera's fields, so a test that needs the overlay windows calls SetLiveOverlay(TRUE) after it.
// The view goes with the frame, so m_pView must not be used once the frame's window is destroyed.
class ViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // Must come first: it resets the doubles and provides the language library and the
        // thread's application object before a frame is made.
        ViewFixture::SetUp();
        m_pView = static_cast<CLumivueView*>(NewFrame(RUNTIME_CLASS(CLumivueView)));
        // NewFrame returns null when the document, view or frame could not be made; a fatal
        // failure here keeps the test body from running.
        ASSERT_NE(m_pView, nullptr);
    }
    // Reads the view's pointer on each call, so it stays right after ReplaceCamera. The cast is
    // unchecked and relies on the factory double having made the camera.
    FakeCameraDevice* Camera() const { return static_cast<FakeCameraDevice*>(m_pView->m_pCamera); }
    // The colour the frame shows at a point of the view's client area.
    COLORREF ViewPixel(CPoint pt)
    {
        CPoint ptOrigin;
        const QImage image = testsupport::CaptureFrameImage(Frame(), &ptOrigin);
        const CRect rectView = testsupport::RectInFrame(Frame(), m_pView);
        // Three offsets add up: the frame within the captured image, the view within the frame,
        // and the point within the view.
        const QRgb rgb =
            image.pixel(ptOrigin.x + rectView.left + pt.x, ptOrigin.y + rectView.top + pt.y);
        // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are
        // repacked instead of copied as a number.
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
    // Live video at the top-left of the view, 200 x 100 of a 400 x 200 frame.
    void StartLive()
    {
        Camera()->previewing = 1;
        Camera()->videoOrigin = CPoint(0, 0);
        Camera()->videoSize = CSize(200, 100);
        // Shown width over frame width is 200 / 400, the zoom of 0.5 on which the ruler and grid
        // expectations rest.
        Camera()->resolution = CSize(400, 200);
    }

    CLumivueView* m_pView = nullptr;
};

TEST_F(ViewTest, CreationBuildsADirectShowCameraAndFourHiddenLayeredOverlays)
{
    ASSERT_NE(m_pView->m_pCamera, nullptr);
    EXPECT_EQ(m_pView->m_pCamera->GetKind(), CAMERA_KIND_DSHOW);
    // Comparing the whole log also proves that the view created one camera and no more.
    EXPECT_EQ(testdoubles::CameraFactoryLog(), std::vector<std::string>{"Create(1,0)"});
    EXPECT_NE(m_pView->m_pDxf, nullptr);
    ASSERT_NE(m_pView->m_pCrosshair, nullptr);
    EXPECT_EQ(m_pView->m_pCrosshair->GetCamera(), m_pView->m_pCamera);
    EXPECT_EQ(Camera()->paramFileIndex, -1);
    for (COverlayPopupDlg* pOverlay : {&m_pView->m_wndObjectOverlay, &m_pView->m_wndGridOverlay,
                                       &m_pView->m_wndRulerOverlay, &m_pView->m_wndRegionOverlay}) {
        ASSERT_NE(pOverlay->m_hWnd, nullptr);
        EXPECT_TRUE(pOverlay->GetStyle() & WS_POPUP);
        EXPECT_FALSE(pOverlay->IsWindowVisible());
        EXPECT_TRUE(pOverlay->GetExStyle() & WS_EX_LAYERED);
        EXPECT_EQ(::GetWindow(pOverlay->m_hWnd, GW_OWNER), Frame()->m_hWnd)
            << "owned by the view's top level";
    }
    EXPECT_EQ(m_pView->m_bLiveMeasure, 1);
    EXPECT_EQ(m_pView->m_bFitNextPicture, 1);
    EXPECT_EQ(m_pView->m_nCursorKind, 1);
    EXPECT_FALSE(m_pView->m_bHadPictures);
}

TEST_F(ViewTest, EmptyViewIsGreyAndAnOpenCanvasDrawsItsPicture)
{
    m_pView->Invalidate();
    EXPECT_EQ(ViewPixel(CPoint(20, 20)), RGB(192, 192, 192));

    const std::wstring path = WritePicture("big.bmp", 900, 700, RGB(200, 30, 40));
    CImageCanvas* pCanvas = OpenCanvasInView(m_pView, path, 900);
    m_pView->Invalidate();
    EXPECT_EQ(ViewPixel(CPoint(20, 20)), RGB(200, 30, 40));
    EXPECT_EQ(m_pView->GetActiveCanvas(), pCanvas);

    const RulerParams params = m_pView->BuildRulerParams(3, 0, 0, 5, 6);
    // The ruler gets the picture's own size in pixels, not the size of the window showing it.
    EXPECT_EQ(params.width, 900);
    EXPECT_EQ(params.height, 700);
    EXPECT_FLOAT_EQ(params.zoomX, pCanvas->zoom);
}

// Opening a second canvas in one test used to delete the first, which the view's list still
// held and deleted again with the view.
TEST_F(ViewTest, OpeningASecondCanvasKeepsTheFirstInTheViewsList)
{
    const std::wstring first = WritePicture("first.bmp", 40, 30, RGB(10, 20, 30));
    const std::wstring second = WritePicture("second.bmp", 50, 40, RGB(40, 50, 60));
    CImageCanvas* pFirst = OpenCanvasInView(m_pView, first, 901);
    // The first call deleted the view's empty canvas because it was not in the list. This one
    // finds pFirst listed, so it only appends and changes the current canvas.
    CImageCanvas* pSecond = OpenCanvasInView(m_pView, second, 902);
    EXPECT_EQ(m_pView->m_pCanvas, pSecond);
    ASSERT_EQ(m_pView->m_canvases.size(), 2u);
    EXPECT_EQ(m_pView->m_canvases[0], pFirst);
    EXPECT_EQ(pFirst->picturePath, CString(first.c_str()));
    // The document number is the process part times 1000 plus the given number: process id 4321
    // gives 4321901, and the remainder is 901.
    EXPECT_EQ(pFirst->documentNumber % 1000, 901);
}

TEST_F(ViewTest, CommandsGoToTheOverlayWhileLiveMeasuringAndNowhereWhileRecording)
{
    EXPECT_EQ(m_pView->GetActiveCanvas(), m_pView->m_pCanvas);
    Camera()->recording = 1;
    EXPECT_EQ(m_pView->GetActiveCanvas(), nullptr);
    Camera()->recording = 0;
    StartLive();
    EXPECT_EQ(m_pView->GetActiveCanvas(), m_pView->m_pOverlay);
    // Live video without live measurement has no target at all; commands do not fall back to the
    // picture's canvas.
    m_pView->m_bLiveMeasure = 0;
    EXPECT_EQ(m_pView->GetActiveCanvas(), nullptr);
    m_pView->m_bLiveMeasure = 1;
    const RulerParams params = m_pView->BuildRulerParams(1, 0, 0, 0, 0);
    EXPECT_EQ(params.width, 400);
    EXPECT_EQ(params.height, 200);
    // 200 shown pixels for 400 frame pixels.
    EXPECT_FLOAT_EQ(params.zoomX, 0.5f);
}

TEST_F(ViewTest, LiveMeasurementSwitchesBetweenTheObjectAndTheRegionOverlay)
{
    StartLive();
    m_pView->SetLiveOverlay(TRUE);
    ASSERT_TRUE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    CRect rectOverlay;
    m_pView->m_wndObjectOverlay.GetWindowRect(&rectOverlay);
    CRect rectView;
    m_pView->GetWindowRect(&rectView);
    EXPECT_EQ(rectOverlay.TopLeft(), rectView.TopLeft());
    EXPECT_EQ(rectOverlay.Size(), CSize(200, 100));
    // GetWindowRgn copies into a region that must already exist, and returns 0 when the window has
    // none.
    HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(m_pView->m_wndObjectOverlay.m_hWnd, hRegion), 0);
    RECT rectRegion{};
    ::GetRgnBox(hRegion, &rectRegion);
    ::DeleteObject(hRegion);
    EXPECT_EQ(CRect(rectRegion), CRect(0, 0, 200, 100)) << "only the video";

    // The command toggles m_bLiveMeasure, which starts at 1, so the first send turns it off and
    // the second restores it.
    m_pView->SendMessage(WM_COMMAND, 32841);
    EXPECT_EQ(m_pView->m_bLiveMeasure, 0);
    EXPECT_FALSE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    EXPECT_TRUE(m_pView->m_wndRegionOverlay.IsWindowVisible());
    m_pView->SendMessage(WM_COMMAND, 32841);
    EXPECT_EQ(m_pView->m_bLiveMeasure, 1);
    EXPECT_TRUE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    EXPECT_FALSE(m_pView->m_wndRegionOverlay.IsWindowVisible());
}

// Over live video the grid plate is drawn into its own overlay window at the shown size: cells
// of 10 frame pixels are 5 window pixels apart at half size, the rest is the key colour.
TEST_F(ViewTest, GridOverLiveVideoIsDrawnIntoTheGridOverlay)
{
    StartLive();
    m_pView->SetLiveOverlay(TRUE);
    m_pView->m_bGridPlate = 1;
    m_pView->ShowGridOverlay(TRUE);
    ASSERT_TRUE(m_pView->m_wndGridOverlay.IsWindowVisible());
    CRect rectGrid;
    m_pView->m_wndGridOverlay.GetClientRect(&rectGrid);
    ASSERT_EQ(rectGrid.Size(), CSize(200, 100));
    CClientDC dc(&m_pView->m_wndGridOverlay);
    const COLORREF kKey = RGB(255, 157, 0);
    const COLORREF kWhite = RGB(255, 255, 255);
    // Row 2 lies between horizontal lines, so white there can come only from a vertical one; 195
    // is the last multiple of 5 inside the width of 200.
    for (int x : {5, 10, 195})
        EXPECT_EQ(dc.GetPixel(x, 2), kWhite) << "column " << x;
    for (int y : {5, 95})
        EXPECT_EQ(dc.GetPixel(2, y), kWhite) << "row " << y;
    // (6,2) and (2,6) sit one pixel past a line and prove it is one pixel thick; (0,0) shows that
    // no line is drawn along the window's edge.
    for (CPoint pt : {CPoint(6, 2), CPoint(2, 6), CPoint(0, 0), CPoint(7, 7)})
        EXPECT_EQ(dc.GetPixel(pt.x, pt.y), kKey) << pt.x << "," << pt.y;

    // Live measurement takes the grid overlay off and brings it back.
    m_pView->SendMessage(WM_COMMAND, 32841);
    EXPECT_FALSE(m_pView->m_wndGridOverlay.IsWindowVisible());
    m_pView->SendMessage(WM_COMMAND, 32841);
    EXPECT_TRUE(m_pView->m_wndGridOverlay.IsWindowVisible());
    m_pView->ShowGridOverlay(FALSE);
    EXPECT_FALSE(m_pView->m_wndGridOverlay.IsWindowVisible());
}

// The grid plate commands over live video with live measurement: 37033 shows the grid window
// and hides it again; the settings (37034) that change the cell size redraw the shown grid with
// it at once. Without live measurement neither command acts.
TEST_F(ViewTest, GridPlateCommandsActOnTheOverlayDuringLiveVideo)
{
    testdoubles::ResetNeighbours();
    StartLive();
    m_pView->m_bLiveMeasure = 0;
    m_pView->SendMessage(WM_COMMAND, 37033);
    EXPECT_EQ(m_pView->m_bGridPlate, 0) << "live without live measurement";
    m_pView->m_bLiveMeasure = 1;
    // Puts up the live overlays before the grid command, which is expected to act now that live
    // measurement is on.
    m_pView->SetLiveOverlay(TRUE);
    m_pView->SendMessage(WM_COMMAND, 37033);
    ASSERT_EQ(m_pView->m_bGridPlate, 1);
    ASSERT_TRUE(m_pView->m_wndGridOverlay.IsWindowVisible());
    const COLORREF kWhite = RGB(255, 255, 255);
    const COLORREF kKey = RGB(255, 157, 0);
    {
        // The block releases the DC before the next command redraws the grid; the later check
        // takes a fresh one.
        CClientDC dc(&m_pView->m_wndGridOverlay);
        EXPECT_EQ(dc.GetPixel(5, 2), kWhite);
    }
    const std::wstring scale = m_dir.WidePath("scale.ini");
    testdoubles::Script().countDialogResult = IDOK;
    // Plays the user changing the cell size: the dialog double runs this while "open" and then
    // reports IDOK. The file lies in the folder the fixture set as the program's own.
    testdoubles::Script().onCountDialog = [&scale] {
        ::WritePrivateProfileStringW(L"scl_0", L"GridW", L"20.000000", scale.c_str());
        ::WritePrivateProfileStringW(L"scl_0", L"GridH", L"20.000000", scale.c_str());
    };
    m_pView->SendMessage(WM_COMMAND, 37034);
    EXPECT_EQ(testdoubles::NeighbourCalls().back(), "countdialogs::RunCountGrid(0)");
    {
        CClientDC dc(&m_pView->m_wndGridOverlay);
        // 20 frame pixels at zoom 0.5 make 10 window pixels, so the old line at column 5 must be
        // gone and column 10 white.
        EXPECT_EQ(dc.GetPixel(5, 2), kKey) << "cells of 20 frame pixels are 10 apart";
        EXPECT_EQ(dc.GetPixel(10, 2), kWhite);
    }
    m_pView->SendMessage(WM_COMMAND, 37033);
    EXPECT_EQ(m_pView->m_bGridPlate, 0);
    EXPECT_FALSE(m_pView->m_wndGridOverlay.IsWindowVisible());
    // The callback holds a reference to the local scale, so it is cleared before that string goes
    // out of scope.
    testdoubles::Script().onCountDialog = nullptr;
}

TEST_F(ViewTest, ReplacingTheCameraKeepsThePainterOnTheLivingObject)
{
    bool bOldGone = false;
    // The flag belongs to the old camera object alone, and tells its destruction apart from mere
    // replacement of the pointer.
    Camera()->destroyed = &bOldGone;
    shell::CameraChoice choice;
    choice.nKind = CAMERA_KIND_UVC;
    choice.nDevice = 2;
    m_pView->ReplaceCamera(choice);
    EXPECT_TRUE(bOldGone);
    ASSERT_EQ(LiveCameras().size(), 1u);
    EXPECT_EQ(LiveCameras()[0], m_pView->m_pCamera);
    EXPECT_EQ(m_pView->m_pCamera->GetKind(), CAMERA_KIND_UVC);
    // The crosshair painter keeps its own camera pointer, which would point to the deleted camera
    // if the view did not hand it the new one.
    EXPECT_EQ(m_pView->m_pCrosshair->GetCamera(), m_pView->m_pCamera);
}

TEST_F(ViewTest, ParameterFileIsReadFromTheKindsFolder)
{
    shell::CameraChoice choice;
    choice.nKind = CAMERA_KIND_CMOS;
    // The kind has to be set before loading, since it selects the folder under Params.
    m_pView->ReplaceCamera(choice);
    m_pView->LoadParamFile(L"bright");
    const auto& calls = Camera()->calls;
    // Guards the index below: with fewer than two calls the unsigned size() - 2 would wrap around.
    ASSERT_GE(calls.size(), 2u);
    // The file's path is passed in the call before last, and the bare name is adopted only after
    // it.
    EXPECT_NE(calls[calls.size() - 2].find("Params/CMOSE/bright.ini"), std::string::npos)
        << calls[calls.size() - 2];
    EXPECT_EQ(calls.back(), "AdoptParamFile(bright)");
}

TEST_F(ViewTest, ClosingTheFrameDeletesTheCamera)
{
    ASSERT_EQ(LiveCameras().size(), 1u);
    // The frame deletes itself with its window, and TearDown checks the handle before destroying
    // it again. From here on only the factory's list is read, as m_pView no longer points to a
    // living view.
    Frame()->DestroyWindow();
    PumpPending();
    EXPECT_TRUE(LiveCameras().empty());
}

} // namespace
} // namespace shelltest
