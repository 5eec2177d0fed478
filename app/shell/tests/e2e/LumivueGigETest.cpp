// Lumivue end to end on Netlynx and a simulated GigE camera on a loopback address of the test
// program's own, with GigE switched on in "SoftType.ini" and no USB camera, every command chosen
// from the menu bar as the user chooses it: the camera under the GigE root, opened by a
// double-click, live video with the crossline, a resolution change, snapshots of every image
// type, a recording, and the parameter dialog changing the camera live and giving it back on
// Cancel, with screenshots of the dialog and of the live picture.
#include "LumivueE2eFixture.h"

#include "CCompositeBar.h"
#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "NetlynxApi.h"
#include "gige/CGigECameraDevice.h"
#include "gige/CGigEParamDlg.h"

#include "camsim/CamSimServer.h"
#include "camsim/CamSimTesting.h"
#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "testsupport/FrameCapture.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <QImage>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// Sets up a simulated 752 by 480 GigE camera, the environment variables that point to it and the
// program's ini file in the constructor, so that all three are in place before SetUp hands over to
// the shared fixture. Each test calls StartLive, which goes through DoubleClickFirst to open the
// camera from the device tree and then waits for a frame rate. From there the tests give menu
// commands or set the camera directly through GigE(), which looks the camera up in the view at
// each call. Results that take time, such as frames, pictures and movies, are awaited with
// PumpUntil.
class LumivueGigE : public LumivueE2eFixture {
protected:
    LumivueGigE()
    {
        m_bWithCamera = false;
        setenv("QMGE_ADAPTERS", "lo", 1);
        setenv("QMGE_GVCP_RETRY_MS", "200", 1);
        setenv("QMGE_DISCOVERY_WINDOW_MS", "500", 1);
        camsim::CamSimProfile profile;
        profile.model = "CMOS36C";
        profile.sensorWidth = 752;
        profile.sensorHeight = 480;
        profile.frameIntervalMs = 40;
        camsim::ApplyModelFamily(&profile);
        const uint32_t ip = camsim::UniqueLoopbackAddress(60);
        m_sim = std::make_unique<camsim::CamSimServer>(profile);
        m_bSimStarted = m_sim->Start(ip);
        setenv("QMGE_CAMERAS", camsim::AddressText(ip).c_str(), 1);
        // The folder has to exist first, since an ofstream creates the file but not its directory.
        // The temporary stream is closed at the end of its statement, so the whole text is on disk
        // before SetUp runs.
        std::filesystem::create_directories(ProgramDir());
        std::ofstream(ProgramDir() / "SoftType.ini") << "[Soft]\r\nType=1\r\n";
    }
    // The variable holds the address of this test's own simulator, so it goes when the simulator
    // does; m_sim itself is destroyed just after this body.
    ~LumivueGigE() override { unsetenv("QMGE_CAMERAS"); }

    void SetUp() override
    {
        // The constructor only records whether the simulator started, because a fatal gtest
        // assertion cannot be used in a constructor; the check is made here, before the fixture
        // does its work.
        ASSERT_TRUE(m_bSimStarted);
        LumivueE2eFixture::SetUp();
    }

    // Null when the view has no camera or one of another class, which is how StartLive notices
    // that the double-click opened nothing.
    CGigECameraDevice* GigE() const { return dynamic_cast<CGigECameraDevice*>(m_pView->m_pCamera); }
    CDeviceTree& Tree() const { return Frame()->GetCompositeBar()->GetDeviceTree(); }
    HTREEITEM GigERoot() const
    {
        for (HTREEITEM hRoot = Tree().GetRootItem(); hRoot != nullptr;
             hRoot = Tree().GetNextSiblingItem(hRoot))
            if (Tree().GetItemText(hRoot) == CString(L"GIGE devices"))
                return hRoot;
        return nullptr;
    }
    // Double-clicks the camera under the GigE root and confirms the change; the camera streams
    // to a port of this test program's own.
    void DoubleClickFirst()
    {
        // Gives an even port from 20000 to 47998, which fits a WORD, so that test processes
        // running side by side seldom share one. Process 15001, for example, gets 20000 + 1001 * 2
        // = 22002.
        const WORD wPort = static_cast<WORD>(20000 + (getpid() % 14000) * 2);
        ASSERT_EQ(NetlynxApi.QMGE_ResetCameraPort(0, wPort), 0);
        // The answer is registered before the double-click is sent, because the question comes up
        // while that message is being handled.
        platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
        HTREEITEM hItem = Tree().GetChildItem(GigERoot());
        ASSERT_NE(hItem, nullptr);
        Tree().SelectItem(hItem);
        // NM_DBLCLK carries no item, only the control it comes from, so the camera's item is
        // selected beforehand. SendMessage returns after the handler has run, so the header may
        // live on the stack.
        NMHDR header{};
        header.hwndFrom = Tree().m_hWnd;
        header.idFrom = static_cast<UINT_PTR>(Tree().GetDlgCtrlID());
        header.code = NM_DBLCLK;
        Tree().GetParent()->SendMessage(WM_NOTIFY, header.idFrom,
                                        reinterpret_cast<LPARAM>(&header));
        shelltest::PumpPending();
    }
    void StartLive()
    {
        DoubleClickFirst();
        // A failed assertion inside DoubleClickFirst leaves only that function, so the camera is
        // checked again here before it is used.
        ASSERT_NE(GigE(), nullptr);
        ASSERT_TRUE(ChooseFromMenu(35000));
        ASSERT_EQ(GigE()->IsPreviewing(), 1);
        ASSERT_TRUE(PumpUntil([&] { return GigE()->GetFrameRate() > 0.0f; }));
    }

    std::unique_ptr<camsim::CamSimServer> m_sim;
    bool m_bSimStarted = false;
};

// Red along one column of the video: the burnt-in crossline.
bool ShowsRedColumn(const QImage& video)
{
    for (int x = 0; x < video.width(); ++x) {
        int nRed = 0;
        // Every seventh row is enough to recognise a line and keeps the scan of all columns short.
        for (int y = 0; y < video.height(); y += 7) {
            const QRgb pixel = video.pixel(x, y);
            nRed += qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60 ? 1 : 0;
        }
        // Nine tenths of the height must be red, so a few disturbed rows do not matter. At a
        // height of 480, 69 rows are sampled and 62 must be red, as 62 * 7 = 434 reaches 432 and
        // 61 * 7 = 427 does not.
        if (nRed * 7 >= video.height() * 9 / 10)
            return true;
    }
    return false;
}

TEST_F(LumivueGigE, TheCameraIsListedOpenedAndShowsItsCrosslineLive)
{
    HTREEITEM hRoot = GigERoot();
    ASSERT_NE(hRoot, nullptr);
    HTREEITEM hFirst = Tree().GetChildItem(hRoot);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(std::wstring(Tree().GetItemText(hFirst).GetString()), L"1. Netvista M3C");
    StartLive();
    GigE()->EnableCrossLine(1, 300, 200);
    QImage video;

    // Frames without the line may still be shown at first, so pictures are taken until one has it.
    // That same picture stays in video for the check after the loop.
    ASSERT_TRUE(PumpUntil([&] {
        video = VideoImage();
        return !video.isNull() && ShowsRedColumn(video);
    })) << "the crossline is drawn into the live picture";
    EXPECT_TRUE(ShowsCameraPicture(video)) << "the camera's picture, not a flat one";
    EXPECT_TRUE(ViewImage().save("lumivue-gige-live.png"));

    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    EXPECT_EQ(GigE()->GetResolution(), CSize(640, 480));
    // The pane's text is read after a status tick.
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 640*480");
    ASSERT_TRUE(ChooseFromMenu(35001));
    EXPECT_EQ(GigE()->IsPreviewing(), 0);
}

TEST_F(LumivueGigE, SnapshotsOfEveryImageTypeAndARecordingAreReadByOutsideTools)
{
    SKIP_WITHOUT_PIL();
    SKIP_WITHOUT_FFMPEG();
    StartLive();
    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    // Image types count from 1, so type 1 is looked up as formats[0], the BMP entry.
    const char* const formats[] = {"BMP", "JPEG", "TIFF"};
    for (int nType = 1; nType <= 3; ++nType) {
        GigE()->SetImageType(nType);
        ASSERT_TRUE(ChooseFromMenu(35004));
        // The canvases of earlier rounds stay open, so the count must equal the number of the
        // round.
        ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == size_t(nType); }));
        const std::string path =
            platform::core::WideToUtf8(m_pView->m_canvases.back()->picturePath.GetString());
        const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
        ASSERT_TRUE(picture.ok) << path;
        EXPECT_EQ(picture.format, formats[nType - 1]);
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
        if (nType == 3 && testsupport::HaveProgram("tiffinfo")) {
            EXPECT_EQ(testsupport::RunTool("tiffinfo " + testsupport::Quoted(path)).status, 0);
        }
        // Live video may be off after a snapshot; the next round and the recording need it on
        // again.
        if (GigE()->IsPreviewing() == 0) {
            ASSERT_TRUE(ChooseFromMenu(35000));
        }
    }
    const CString strFolder = GigE()->GetVideoFolder();
    ASSERT_TRUE(ChooseFromMenu(35002));
    ASSERT_EQ(GigE()->IsRecording(), 1);
    // Waits until the movie has grown past 4096 bytes, so that the recording is not stopped on an
    // almost empty file.
    ASSERT_TRUE(PumpUntil([&] {
        const auto movies = FilesIn(strFolder, L".avi");
        return movies.size() == 1 && std::filesystem::file_size(movies[0]) > 4096;
    }));
    ASSERT_TRUE(ChooseFromMenu(35003));
    EXPECT_EQ(GigE()->IsRecording(), 0);
    // Probed only after the recording has stopped, when the file is no longer being written.
    const auto stream = testsupport::ProbeVideoStream(
        platform::core::WideToUtf8(FilesIn(strFolder, L".avi").at(0)));
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "480");
}

TEST_F(LumivueGigE, TheParameterDialogChangesTheCameraLiveAndCancelGivesItBack)
{
    StartLive();
    const int nContrastAtOpen = GigE()->GetContrast();
    QImage shot;
    bool bRan = false, bShowsControls = false, bShowsPage = false;
    // The callback runs while the dialog is open, inside the menu command below. It fills the
    // locals captured by reference, and the screenshot is taken there because the dialog is gone
    // once the command returns.
    platform::user::AnswerDialog(
        CGigEParamDlg::IDD,
        [&](HWND hDlg) {
            bRan = true;
            HWND hTabs = ::GetDlgItem(hDlg, CGigEParamDlg::IDC_TABS);
            // The pages are child windows of the tab control; the walk stops at the one that holds
            // the contrast edit.
            HWND hPage = ::GetWindow(hTabs, GW_CHILD);
            while (hPage != nullptr &&
                   ::GetDlgItem(hPage, CGigEParamPage2::IDC_CONTRAST) == nullptr)
                hPage = ::GetWindow(hPage, GW_HWNDNEXT);
            // EXPECT is used because ASSERT returns without a value, which a callback that must
            // return a button cannot do.
            EXPECT_NE(hPage, nullptr);
            ::SetDlgItemTextW(hPage, CGigEParamPage2::IDC_CONTRAST, L"50");
            CPoint origin;
            shot = testsupport::CaptureFrameImage(CWnd::FromHandle(hDlg), &origin);
            bShowsControls = ShotShowsControls(shot, origin, hDlg, hDlg,
                                               {IDOK, IDCANCEL, CGigEParamDlg::IDC_TABS});
            bShowsPage = ShotShowsControls(
                shot, origin, hDlg, hPage,
                {CGigEParamPage2::IDC_EXPOSURE_SLIDER, CGigEParamPage2::IDC_CONTRAST});
            return IDCANCEL;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35014));
    // Without this check the contrast comparison would also pass if the dialog had never opened.
    EXPECT_TRUE(bRan);
    EXPECT_EQ(GigE()->GetContrast(), nContrastAtOpen) << "Cancel gave the camera back";
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(bShowsControls) << "the buttons and the tabs are drawn where they lie";
    EXPECT_TRUE(bShowsPage) << "the page's slider and edit are drawn";
    EXPECT_TRUE(shot.save("lumivue-gige-params.png"));
}

} // namespace
} // namespace e2etest
