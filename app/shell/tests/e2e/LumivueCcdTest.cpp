// Lumivue end to end on the stand-in CCD library's simulated cameras and no USB camera, every
// command chosen from the menu bar as the user chooses it: the cameras under the CCD root, one
// opened by a double-click, live video with the crossline, a resolution change, snapshots of
// every image type, a recording, and the parameter dialog changing the camera live and giving
// it back on Cancel, with screenshots of the dialog and of the live picture.
#include "LumivueE2eFixture.h"

#include "CCompositeBar.h"
#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "ChargelynxApi.h"
#include "ccd/CCcdCameraDevice.h"
#include "ccd/CCcdParamDlg.h"

#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "testsupport/FrameCapture.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// The order of the entries decides the numbers in the tree, "1. First CCD" and "2. Bench CCD", and
// the type of the second is the 5 that StartBenchLive() expects from GetDeviceType().
constexpr char kCameras[] = "type=1,size=640x480,fps=30,name=First CCD;"
                            "type=5,size=1024x768,fps=30,name=Bench CCD";

class LumivueCcd : public LumivueE2eFixture {
protected:
    LumivueCcd()
    {
        // Both settings are made in the constructor because GoogleTest runs it before SetUp(), so
        // they are in place before any set-up code there can look for cameras.
        m_bWithCamera = false;
        setenv("LUMIVUE_CCD_CAMERAS", kCameras, 1);
    }
    // The environment belongs to the whole process, so without this a later test in the same
    // program would still see these cameras.
    ~LumivueCcd() override { unsetenv("LUMIVUE_CCD_CAMERAS"); }

    // The camera is looked up anew on each call, so the result follows a change of camera in the
    // view. It is null when there is no camera or when it is of another class.
    CCcdCameraDevice* Ccd() const { return dynamic_cast<CCcdCameraDevice*>(m_pView->m_pCamera); }
    CDeviceTree& Tree() const { return Frame()->GetCompositeBar()->GetDeviceTree(); }

    // Double-clicks the camera at nItem (0-based) under the CCD root and confirms the change.
    void DoubleClick(int nItem)
    {
        // The answer has to be registered before the notification is sent, because the
        // confirmation comes up as a consequence of it.
        platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
        HTREEITEM hItem = Tree().GetChildItem(CcdRoot());
        // Item 1 takes one step from the first child. An index past the last camera ends at null,
        // which the assertion below reports.
        for (int n = 0; n < nItem && hItem != nullptr; ++n)
            hItem = Tree().GetNextSiblingItem(hItem);
        // A failed ASSERT leaves only this helper, not the test that called it, which is why
        // StartBenchLive() checks Ccd() again.
        ASSERT_NE(hItem, nullptr);
        // NMHDR names the control but no item, so the selection has to be set first to tell which
        // camera is meant.
        Tree().SelectItem(hItem);
        NMHDR header{};
        header.hwndFrom = Tree().m_hWnd;
        header.idFrom = static_cast<UINT_PTR>(Tree().GetDlgCtrlID());
        header.code = NM_DBLCLK;
        // A tree control reports a double-click to its parent as WM_NOTIFY with its own id in
        // wParam; sending that message directly needs no mouse position.
        Tree().GetParent()->SendMessage(WM_NOTIFY, header.idFrom,
                                        reinterpret_cast<LPARAM>(&header));
        shelltest::PumpPending();
    }
    HTREEITEM CcdRoot() const
    {
        // Walks the top-level items until the text matches exactly, and gives null if no root has
        // that name.
        for (HTREEITEM hRoot = Tree().GetRootItem(); hRoot != nullptr;
             hRoot = Tree().GetNextSiblingItem(hRoot))
            if (Tree().GetItemText(hRoot) == CString(L"CCD devices"))
                return hRoot;
        return nullptr;
    }
    // The bench camera (type 5) opened and live.
    void StartBenchLive()
    {
        DoubleClick(1);
        ASSERT_NE(Ccd(), nullptr);
        ASSERT_EQ(Ccd()->GetDeviceType(), 5);
        ASSERT_TRUE(ChooseFromMenu(35000));
        ASSERT_EQ(Ccd()->IsPreviewing(), 1);
        // The preview flag alone does not prove that pictures arrive, so the helper also waits
        // until a frame rate has been measured.
        ASSERT_TRUE(PumpUntil([&] { return Ccd()->GetFrameRate() > 0.0f; }));
    }
};

// Red along one column of the video: the burnt-in crossline.
bool ShowsRedColumn(const QImage& video)
{
    // Every seventh row is sampled and about nine tenths of the height must be red, which leaves
    // room for small gaps in the line. For 480 rows there are 69 samples and the bound is 432, so
    // 62 red samples (62 * 7 = 434) are enough and 61 (427) are not. An image without columns
    // gives false.
    for (int x = 0; x < video.width(); ++x) {
        int nRed = 0;
        for (int y = 0; y < video.height(); y += 7) {
            const QRgb pixel = video.pixel(x, y);
            nRed += qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60 ? 1 : 0;
        }
        if (nRed * 7 >= video.height() * 9 / 10)
            return true;
    }
    return false;
}

TEST_F(LumivueCcd, TheCamerasAreListedOneIsOpenedAndShowsItsCrosslineLive)
{
    HTREEITEM hRoot = CcdRoot();
    ASSERT_NE(hRoot, nullptr);
    HTREEITEM hFirst = Tree().GetChildItem(hRoot);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(std::wstring(Tree().GetItemText(hFirst).GetString()), L"1. First CCD");
    EXPECT_EQ(std::wstring(Tree().GetItemText(Tree().GetNextSiblingItem(hFirst)).GetString()),
              L"2. Bench CCD");
    StartBenchLive();
    // No colour is set here, so the search below relies on the line being red by default.
    Ccd()->EnableCrossLine(1, 300, 200);
    QImage video;
    // The line shows only in a picture drawn after it was enabled, hence the polling. The last
    // image taken stays in video, so the checks that follow look at the very picture that matched.
    ASSERT_TRUE(PumpUntil([&] {
        video = VideoImage();
        return !video.isNull() && ShowsRedColumn(video);
    })) << "the crossline is drawn into the live picture";
    EXPECT_TRUE(ShowsCameraPicture(video)) << "the camera's picture, not a flat one";
    EXPECT_TRUE(ViewImage().save("lumivue-ccd-live.png"));

    // The menu entry has spaces round the star while the status pane further down has none, so the
    // two texts cannot be shared.
    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    EXPECT_EQ(Ccd()->GetResolution(), CSize(640, 480));
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 640*480");
    ASSERT_TRUE(ChooseFromMenu(35001));
    EXPECT_EQ(Ccd()->IsPreviewing(), 0);
}

TEST_F(LumivueCcd, SnapshotsOfEveryImageTypeAndARecordingAreReadByOutsideTools)
{
    SKIP_WITHOUT_PIL();
    SKIP_WITHOUT_FFMPEG();
    StartBenchLive();
    // This size is the source of the 640 and 480 expected below, both for the snapshots and for
    // the movie.
    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    const char* const formats[] = {"BMP", "JPEG", "TIFF"};
    // Image types count from 1 while the array counts from 0: type 3 is checked against
    // formats[2], "TIFF".
    for (int nType = 1; nType <= 3; ++nType) {
        Ccd()->SetImageType(nType);
        ASSERT_TRUE(ChooseFromMenu(35004));
        // Each snapshot adds one canvas, so after the snapshot of type 2 there must be two, and
        // back() is then the newest picture.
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
        // Live video is chosen again after each snapshot, so the next pass, and the recording
        // after the last one, start from a live camera.
        ASSERT_TRUE(ChooseFromMenu(35000));
    }
    const CString strFolder = Ccd()->GetVideoFolder();
    ASSERT_TRUE(ChooseFromMenu(35002));
    ASSERT_EQ(Ccd()->IsRecording(), 1);
    ASSERT_TRUE(PumpUntil([&] {
        // The size test comes first so that movies[0] is not touched while the folder is still
        // empty. Waiting for more than 4096 bytes keeps the recording from being stopped before it
        // holds any real amount of data.
        const auto movies = FilesIn(strFolder, L".avi");
        return movies.size() == 1 && std::filesystem::file_size(movies[0]) > 4096;
    }));
    // The recording is ended before the file is probed, so that the probe reads a finished movie.
    ASSERT_TRUE(ChooseFromMenu(35003));
    EXPECT_EQ(Ccd()->IsRecording(), 0);
    const auto stream = testsupport::ProbeVideoStream(
        platform::core::WideToUtf8(FilesIn(strFolder, L".avi").at(0)));
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "480");
}

TEST_F(LumivueCcd, TheParameterDialogChangesTheCameraLiveAndCancelGivesItBack)
{
    StartBenchLive();
    // With the handle the test asks the library itself for the contrast, so it sees what the
    // camera holds and not what the dialog displays.
    const HANDLE h = Ccd()->GetHandle();
    int nContrastAtOpen = 0;
    ASSERT_EQ(ChargelynxApi.QM_GetContrastValue(h, &nContrastAtOpen), 0);
    int nContrastInside = 0;
    QImage shot;
    bool bShowsControls = false, bShowsPage = false;
    // The lambda runs while the menu command below has the dialog open. It writes its findings to
    // locals declared outside, which are checked once the dialog has closed.
    platform::user::AnswerDialog(
        CCcdParamDlg::IDD,
        [&](HWND hDlg) {
            HWND hTabs = ::GetDlgItem(hDlg, CCcdParamDlg::IDC_TABS);
            HWND hPage = ::GetWindow(hTabs, GW_CHILD);
            // The tab control may have several children, so the search goes on to the one that
            // owns the contrast edit.
            while (hPage != nullptr && ::GetDlgItem(hPage, CCcdParamPage1::IDC_CONTRAST) == nullptr)
                hPage = ::GetWindow(hPage, GW_HWNDNEXT);
            // ASSERT would not compile here, since it returns without a value and this lambda has
            // to return the button.
            EXPECT_NE(hPage, nullptr);
            ::SetDlgItemTextW(hPage, CCcdParamPage1::IDC_CONTRAST, L"31");
            // Read before any button is pressed, which shows that the change does not wait for OK.
            ChargelynxApi.QM_GetContrastValue(h, &nContrastInside);
            CPoint origin;
            shot = testsupport::CaptureFrameImage(CWnd::FromHandle(hDlg), &origin);
            bShowsControls = ShotShowsControls(shot, origin, hDlg, hDlg,
                                               {IDOK, IDCANCEL, CCcdParamDlg::IDC_TABS});
            // These controls are children of the page, so they are looked up there and not in the
            // dialog.
            bShowsPage = ShotShowsControls(
                shot, origin, hDlg, hPage,
                {CCcdParamPage1::IDC_EXPOSURE_SLIDER, CCcdParamPage1::IDC_CONTRAST});
            return IDCANCEL;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35014));
    EXPECT_EQ(nContrastInside, 31) << "the edit reached the camera at once";
    int nContrastAfter = 0;
    ASSERT_EQ(ChargelynxApi.QM_GetContrastValue(h, &nContrastAfter), 0);
    EXPECT_EQ(nContrastAfter, nContrastAtOpen) << "Cancel gave the camera back";
    // The image is still null if the dialog never opened, because then the lambda did not run.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(bShowsControls) << "the buttons and the tabs are drawn where they lie";
    EXPECT_TRUE(bShowsPage) << "the page's slider and edit are drawn";
    EXPECT_TRUE(shot.save("lumivue-ccd-params.png"));
}

} // namespace
} // namespace e2etest
