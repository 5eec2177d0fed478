// Lumivue end to end on the simulated USB camera: live video in the view and the status bar,
// snapshots and a timed series opening as canvases, a recording, a resolution change, the
// parameter dialog and a parameter set, and the camera pulled out and plugged in again.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"

#include "canvas/CImageCanvas.h"
#include "cmos/CCmosParamDlg.h"
#include "cmos/CCmosParamPage1.h"
#include "core/StringConv.h"
#include "params/CParamFileDlg.h"
#include "testsupport/OutsideTools.h"
#include "usbsim/RawFrames.h"
#include "user/DialogHook.h"
#include "user/TestInput.h"
#include "win32/window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// Ctrl with a letter from the keyboard, pumped the way the program's message loop does it: each
// message is offered to the application's pre-translation (the main frame's accelerators) first.
void PressCtrlKeyThroughTheMessageLoop(HWND hFocus, UINT nChar)
{
    ::SetFocus(hFocus);
    platform::user::InjectKey(VK_CONTROL, true);
    platform::user::InjectKey(nChar, true);
    platform::user::InjectKey(nChar, false);
    platform::user::InjectKey(VK_CONTROL, false);
    MSG msg{};
    for (int nQuiet = 0; nQuiet < 3;) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ++nQuiet;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
            continue;
        }
        nQuiet = 0;
        if (msg.message != WM_QUIT && !AfxGetApp()->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool VideoShowsPattern(const QImage& image)
{
    return ShowsFramePattern([&](int x, int y) { return image.pixel(x, y); }, image.width(),
                             image.height());
}

bool CanvasShowsPattern(const CImageCanvas& canvas)
{
    const auto size = canvas.GetImageSize();
    return ShowsFramePattern(
        [&](int x, int y) { return static_cast<QRgb>(0xFF000000u | PicturePixel(canvas, x, y)); },
        size.first, size.second);
}

// The frames differ from one another only by a shift of 16 x (sequence mod 4) along x + y; a
// shift along x by a multiple of 16 keeps the colour phase of the mosaic. True when the
// canvas's picture is the view's frame under one of those shifts. The snapshot file and the
// display take the frame through their own colour conversions, so brightness is compared,
// within two levels.
bool CanvasIsAFrameOfTheVideo(const CImageCanvas& canvas, const QImage& video)
{
    const auto size = canvas.GetImageSize();
    const int w = std::min(size.first, video.width());
    const int h = std::min(size.second, video.height());
    for (int nShift = -48; nShift <= 48; nShift += 16) {
        int nSame = 0;
        int nChecked = 0;
        for (int y = 8; y + 8 < h; y += 29) {
            for (int x = 64; x + 64 < w; x += 31) {
                const COLORREF taken = PicturePixel(canvas, x, y);
                const int nTaken = qGray(GetRValue(taken), GetGValue(taken), GetBValue(taken));
                ++nChecked;
                nSame += std::abs(qGray(video.pixel(x + nShift, y)) - nTaken) <= 2 ? 1 : 0;
            }
        }
        if (nChecked > 0 && nSame * 10 >= nChecked * 9)
            return true;
    }
    return false;
}

using LumivueLive = LumivueE2eFixture;

TEST_F(LumivueLive, StartsOnTheSimulatedCameraAndShowsItsVideoAndFrameRate)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    EXPECT_NE(Camera()->GetHandle(), nullptr);
    EXPECT_EQ(Camera()->IsPreviewing(), 0) << "live video starts by its command";
    StartLiveAtOwnSize();
    // The frame rate counts converted frames; the first draw into the view can come a little
    // later on a loaded machine, so the view is watched until it shows the camera's picture.
    QImage first;
    ASSERT_TRUE(PumpUntil([&] {
        first = VideoImage();
        return !first.isNull() && VideoShowsPattern(first);
    })) << "the view never shows the camera's pattern";
    QImage next;
    ASSERT_TRUE(PumpUntil([&] {
        next = VideoImage();
        return next != first;
    })) << "the view shows no second frame";
    EXPECT_TRUE(VideoShowsPattern(next));

    Tick(3);
    const std::wstring rate = PaneText(2);
    EXPECT_EQ(rate.rfind(L"Frame rate: ", 0), 0u) << platform::core::WideToUtf8(rate);
    ASSERT_GE(rate.size(), 4u);
    EXPECT_EQ(rate.substr(rate.size() - 4), L" F/s");
    EXPECT_GT(std::stoi(rate.substr(12)), 0) << platform::core::WideToUtf8(rate);
    EXPECT_EQ(PaneText(3), L"Resolution: 1280*1024");

    Command(35001);
    EXPECT_EQ(Camera()->IsPreviewing(), 0);
    Tick(3);
    EXPECT_EQ(PaneText(2), L"");

    // The keys of the two commands: Ctrl+Q opens live video, Ctrl+W closes it.
    PressCtrlKeyThroughTheMessageLoop(m_pView->GetSafeHwnd(), 'Q');
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
    PressCtrlKeyThroughTheMessageLoop(m_pView->GetSafeHwnd(), 'W');
    EXPECT_EQ(Camera()->IsPreviewing(), 0);
}

TEST_F(LumivueLive, SnapshotsOpenAsNewCanvasesWithTheCamerasFrame)
{
    StartLiveAtOwnSize();
    Command(35004);
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 1; }));
    const QImage video = VideoImage();
    const CString strFirst = m_pView->m_canvases[0]->picturePath;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(strFirst.GetString())));
    EXPECT_EQ(Camera()->IsPreviewing(), 1) << "live video goes on";

    // A timed series: one snapshot at each tick of the view's timer 2 (an interval of an hour,
    // so that only the test's ticks count).
    Frame()->GetIntervalBox()->SetWindowText(L"3600");
    Command(35007);
    ASSERT_EQ(Camera()->IsTimedSnapshotOn(), 1);
    for (size_t n = 2; n <= 4; ++n) {
        Tick(2);
        ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == n; })) << n;
    }
    Command(35007);
    EXPECT_EQ(Camera()->IsTimedSnapshotOn(), 0);
    ASSERT_EQ(m_pView->m_canvases.size(), 4u);
    std::vector<CString> shots;
    for (const CImageCanvas* pCanvas : m_pView->m_canvases)
        shots.push_back(pCanvas->picturePath);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i], shots[i - 1]);
    CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
    const std::vector<CString> listed = pictures.GetPaths();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], shots[3]) << "the newest is listed first";

    // Choosing a snapshot in the picture list ends live video and shows the camera's frame.
    for (size_t i = 0; i < shots.size(); ++i) {
        pictures.OpenItem(static_cast<int>(shots.size() - 1 - i));
        shelltest::PumpPending();
        EXPECT_EQ(Camera()->IsPreviewing(), 0);
        ASSERT_NE(m_pView->m_pCanvas, nullptr);
        const CImageCanvas& shown = *m_pView->m_pCanvas;
        EXPECT_EQ(shown.picturePath, shots[i]);
        EXPECT_EQ(shown.GetImageSize(), std::make_pair(1280, 1024)) << i;
        EXPECT_TRUE(CanvasShowsPattern(shown)) << i;
        if (i == 0) {
            EXPECT_TRUE(CanvasIsAFrameOfTheVideo(shown, video));
        }
    }
}

TEST_F(LumivueLive, AChosenResolutionReachesTheCameraTheViewAndARecording)
{
    StartLiveAtOwnSize();
    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    EXPECT_EQ(Camera()->GetResolution(), CSize(640, 480));
    EXPECT_EQ(CameraCapInfo().Width, 640u);
    EXPECT_EQ(CameraCapInfo().Height, 480u);
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 640*480");
    QImage video;
    ASSERT_TRUE(PumpUntil([&] {
        video = VideoImage();
        return video.width() == std::min(640, ViewImage().width()) && VideoShowsPattern(video);
    }));

    // Recording starts from live video.
    SKIP_WITHOUT_FFMPEG();
    Command(35002);
    ASSERT_EQ(Camera()->IsRecording(), 1);
    // A few frames' worth of movie.
    const CString strFolder = Camera()->GetVideoFolder();
    ASSERT_TRUE(PumpUntil([&] {
        const auto movies = FilesIn(strFolder, L".avi");
        return movies.size() == 1 &&
               std::filesystem::file_size(movies[0]) > std::uintmax_t(3) * 640 * 480 * 3;
    }));
    Command(35003);
    EXPECT_EQ(Camera()->IsRecording(), 0);
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
    const auto movies = FilesIn(strFolder, L".avi");
    ASSERT_EQ(movies.size(), 1u);
    const auto stream = testsupport::ProbeVideoStream(std::filesystem::path(movies[0]).string());
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "480");
}

TEST_F(LumivueLive, TheParameterDialogChangesTheCameraAtOnceAndCancelPutsItBack)
{
    StartLiveAtOwnSize();
    const CapInfo before = CameraCapInfo();
    CapInfo during;
    bool bAnswered = false;
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            bAnswered = MoveSlider(hDlg, CCmosParamPage1::IDC_EXPOSURE_SLIDER) &&
                        MoveSlider(hDlg, CCmosParamPage1::IDC_GAIN_SLIDER);
            during = CameraCapInfo();
            return IDCANCEL;
        },
        1);
    Command(35014);
    ASSERT_TRUE(bAnswered) << "the dialog has no exposure or gain slider";
    EXPECT_NE(during.Exposure, before.Exposure) << "the exposure is not applied at once";
    EXPECT_NE(during.Gain[0], before.Gain[0]) << "the gain is not applied at once";
    const CapInfo after = CameraCapInfo();
    EXPECT_EQ(after.Exposure, before.Exposure);
    EXPECT_EQ(after.Gain[0], before.Gain[0]);
    EXPECT_EQ(Camera()->GetCapInfo().Exposure, before.Exposure);
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
}

// The camera shows the test chart through its sensor, so its picture follows the exposure.
class LumivueChart : public LumivueE2eFixture {
protected:
    LumivueChart() { m_scene = usbsim::Scene::Chart; }
};

TEST_F(LumivueChart, MovingTheExposureSliderChangesTheBrightnessOfTheLivePicture)
{
    StartLiveAtOwnSize();
    // Two pictures apart, so that the live picture is of the camera's settings.
    const QImage first = VideoImage();
    ASSERT_TRUE(PumpUntil([&] { return VideoImage() != first; }));
    const double before = MeanGrey(VideoImage());
    ASSERT_GE(before, 0.0);
    // A dark picture gets a longer exposure, a bright one a shorter.
    const bool bBrighter = before < 128.0;
    double moved = -1.0;
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            const SliderState slider = Slider(hDlg, CCmosParamPage1::IDC_EXPOSURE_SLIDER);
            if (!slider.hSlider)
                return IDCANCEL;
            SlideTo(slider, bBrighter ? std::min(slider.nMax, std::max(2 * slider.nPos, 4))
                                      : std::max(slider.nMin, slider.nPos / 2));
            // The live picture behind the dialog follows the slider.
            PumpUntil([&] {
                moved = MeanGrey(VideoImage());
                return std::abs(moved - before) > 10.0;
            });
            return IDOK;
        },
        1);
    Command(35014);
    ASSERT_GE(moved, 0.0) << "the dialog has no exposure slider";
    if (bBrighter)
        EXPECT_GT(moved, before + 10.0) << "the live picture did not brighten";
    else
        EXPECT_LT(moved, before - 10.0) << "the live picture did not darken";
    // With OK the exposure stays: so does the brightness.
    const QImage now = VideoImage();
    ASSERT_TRUE(PumpUntil([&] { return VideoImage() != now; }));
    EXPECT_NEAR(MeanGrey(VideoImage()), moved, 5.0);
}

TEST_F(LumivueLive, AParameterSetIsSavedFromTheDialogAndLoadedFromTheToolBar)
{
    StartLiveAtOwnSize();
    // The dialog changes the exposure, saves the set "Bright" and closes with OK.
    DWORD nSaved = 0;
    platform::user::AnswerDialog(
        CParamFileDlg::IDD,
        [](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, CParamFileDlg::IDC_NAME, L"Bright");
            return IDOK;
        },
        1);
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            if (!MoveSlider(hDlg, CCmosParamPage1::IDC_EXPOSURE_SLIDER))
                return IDCANCEL;
            nSaved = CameraCapInfo().Exposure;
            ::SendMessageW(
                hDlg, WM_COMMAND, MAKEWPARAM(CCmosParamDlg::IDC_PARAM_FILES, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, CCmosParamDlg::IDC_PARAM_FILES)));
            return IDOK;
        },
        1);
    Command(35014);
    ASSERT_NE(nSaved, 0u);
    CParamFileCombo* pCombo = Frame()->GetParamFileCombo();
    const std::vector<CString>& names = pCombo->GetNames();
    ASSERT_NE(std::find(names.begin(), names.end(), CString(L"Bright")), names.end());
    EXPECT_EQ(Camera()->GetCapInfo().Exposure, nSaved);

    // Another exposure, then the set chosen in the tool bar's combo brings the saved one back.
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            MoveSlider(hDlg, CCmosParamPage1::IDC_EXPOSURE_SLIDER);
            return IDOK;
        },
        1);
    Command(35014);
    ASSERT_NE(CameraCapInfo().Exposure, nSaved);
    const int nIndex = pCombo->FindStringExact(-1, L"Bright");
    ASSERT_GE(nIndex, 0);
    pCombo->SetCurSel(nIndex);
    pCombo->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(pCombo->GetDlgCtrlID(), CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(pCombo->m_hWnd));
    shelltest::PumpPending();
    EXPECT_EQ(CameraCapInfo().Exposure, nSaved);
    EXPECT_EQ(Camera()->GetCapInfo().Exposure, nSaved);
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
}

TEST_F(LumivueLive, TheCameraPulledOutDuringLiveVideoIsSurvivedAndPluggedInAgain)
{
    StartLiveAtOwnSize();
    Unplug(PluggedCamera());
    // Whatever the program reports about the lost camera is acknowledged.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK));
    Tick(3);
    Command(35004);
    EXPECT_TRUE(m_pView->m_canvases.empty()) << "a snapshot without a camera opens nothing";
    const QImage frozen = VideoImage();
    EXPECT_EQ(Camera()->IsPreviewing(), 1);

    // Plugged in again, the camera's video goes on in the view.
    PlugDefaultCamera();
    QImage video;
    ASSERT_TRUE(PumpUntil([&] {
        video = VideoImage();
        return video != frozen && VideoShowsPattern(video);
    })) << "no video from the camera plugged in again";
    Command(35001);
    EXPECT_EQ(Camera()->IsPreviewing(), 0);
    Command(35000);
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
}

class LumivueWithoutCamera : public LumivueE2eFixture {
protected:
    LumivueWithoutCamera() { m_bWithCamera = false; }
};

TEST_F(LumivueWithoutCamera, StartsAndStaysWithoutLiveVideo)
{
    ASSERT_EQ(PluggedCamera(), nullptr);
    // With no device listed the view falls back to a DirectShow camera, which finds no video
    // input device either: nothing starts.
    ASSERT_NE(m_pView->m_pCamera, nullptr);
    EXPECT_EQ(m_pView->m_pCamera->GetKind(), CAMERA_KIND_DSHOW);
    for (UINT nID : {35000u, 35004u, 35002u, 35014u, 35007u})
        Command(nID);
    Tick(3);
    EXPECT_TRUE(m_pView->m_canvases.empty());
    EXPECT_EQ(PaneText(2), L"");
    EXPECT_EQ(m_pView->m_pCamera->IsPreviewing(), 0);
    EXPECT_EQ(m_pView->m_pCamera->IsRecording(), 0);

    // A camera plugged in later is found by the next start.
    PlugDefaultCamera();
    Stop();
    ASSERT_TRUE(Start(L""));
    m_pView = View();
    ASSERT_NE(Camera(), nullptr);
    StartLiveAtOwnSize();
    EXPECT_TRUE(VideoShowsPattern(VideoImage()));
}

// A camera of the FPGA family root (type 6) showing the test chart.
class LumivueFpgaRoot : public LumivueE2eFixture {
protected:
    explicit LumivueFpgaRoot(uint16_t productId = 0x0060)
    {
        m_productId = productId;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_F(LumivueFpgaRoot, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 2592*1944");
}

// A camera of the FPGA camera core (type 11): its frames come through the core's own block
// protocol.
class LumivueFpgaCore : public LumivueFpgaRoot {
protected:
    LumivueFpgaCore() : LumivueFpgaRoot(0x00B0) {}
};

TEST_F(LumivueFpgaCore, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 2048*1536");
}

// A colour camera of the 36-series (type 10, colour type 0).
class LumivueSeries36Colour : public LumivueFpgaRoot {
protected:
    LumivueSeries36Colour() : LumivueFpgaRoot(0x00A0) {}
};

// The share of sampled pixels whose channels differ clearly: a colour picture, not grey.
double ColouredShare(const QImage& image)
{
    int coloured = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4, ++count) {
            const QRgb p = image.pixel(x, y);
            const int spread =
                std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            coloured += spread > 40 ? 1 : 0;
        }
    }
    return count == 0 ? 0.0 : static_cast<double>(coloured) / count;
}

TEST_F(LumivueSeries36Colour, ShowsTheLiveColourPictureOfTheCamera)
{
    QImage first;
    ExpectLivePicture(L"Resolution: 752*480", &first);
    EXPECT_GT(ColouredShare(first), 0.1) << "the chart's colour fields come out in colour";
}

// A camera of the FPGA family with 16-bit sensor registers (type 16): its settings travel in
// the wide register list, its frames are converted by the base's conversion.
class LumivueFpga120C : public LumivueFpgaRoot {
protected:
    LumivueFpga120C() : LumivueFpgaRoot(0x0100) {}
};

TEST_F(LumivueFpga120C, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 1280*960");
}

// The new F-series 120 camera (type 33): its own opening and register timing on the 120C's map.
class LumivueF120New : public LumivueFpgaRoot {
protected:
    LumivueF120New() : LumivueFpgaRoot(0x0210) {}
};

TEST_F(LumivueF120New, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 1280*960");
}

} // namespace
} // namespace e2etest
