// Lumivue end to end on a simulated DirectShow video source and no USB camera, every command
// chosen from the menu bar as the user chooses it: the source in the camera tree and chosen, live
// video of its pattern, black and white, snapshots of every image type, recordings at the stored
// rate with and without the compressor, the format, parameter and compressor dialogs, a source
// without a vendor set, and a snapshot notice that waits while live video closes.
#include "LumivueE2eFixture.h"

#include "CCaptureGraph.h"
#include "CCompositeBar.h"
#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CTunerbox.h"
#include "dshow/CDShowCameraDevice.h"

#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "dshow/PropertyPages.h"
#include "testsupport/FrameCapture.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/profile.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// The order of the sizes matters: the first test expects 320x240 as the starting size, and the
// format test picks index 1 of the size list to get 640x480.
constexpr char kSources[] = "name=Sim DShow,sizes=320x240|640x480,fps=60";

// Runs the program on DirectShow sources named in the environment instead of the fixture's USB
// camera. A derived fixture passes its own source list to the constructor and keeps all the
// helpers.
class LumivueDShow : public LumivueE2eFixture {
protected:
    // The constructor runs before SetUp, which reads m_bWithCamera and starts the program, so both
    // settings have to be made here. The last argument of setenv replaces the empty list set at
    // static initialisation.
    explicit LumivueDShow(const char* sources = kSources)
    {
        m_bWithCamera = false;
        setenv("LUMIVUE_DSHOW_CAMERAS", sources, 1);
    }
    // The environment belongs to the whole process, so the list is emptied again for the tests
    // that follow.
    ~LumivueDShow() override { setenv("LUMIVUE_DSHOW_CAMERAS", "", 1); }

    // Reads the view's camera afresh on each call, so no pointer is kept across a change of
    // camera. The result is null when the view has no camera or one of another class.
    CDShowCameraDevice* DShow() const
    {
        return dynamic_cast<CDShowCameraDevice*>(m_pView->m_pCamera);
    }
    // Returns void because the ASSERT macros need it; a failed one ends this helper, not the test
    // that called it.
    void StartLive()
    {
        ASSERT_TRUE(ChooseFromMenu(35000));
        ASSERT_NE(DShow(), nullptr);
        ASSERT_EQ(DShow()->IsPreviewing(), 1);
        // The previewing flag is checked straight after the command, so the test still has to pump
        // messages until a frame rate has been measured.
        ASSERT_TRUE(PumpUntil([&] { return DShow()->GetFrameRate() > 0.0f; }));
    }
    // The part of the view the video covers.
    QImage DShowVideo() const
    {
        // The copy isn't clipped to the view. QImage fills any part outside it with zero pixels,
        // where blue plus red is 0, so ShowsSourcePattern counts them as misses.
        const CPoint origin = DShow()->GetVideoOrigin();
        const CSize size = DShow()->GetVideoSize();
        return ViewImage().copy(origin.x, origin.y, size.cx, size.cy);
    }
    void WriteConfig(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
    {
        ::WritePrivateProfileStringW(pszSection, pszKey, pszValue,
                                     (ProgramDir() / "Config.ini").wstring().c_str());
    }
    std::wstring ReadConfig(const wchar_t* pszSection, const wchar_t* pszKey)
    {
        // An absent key gives the empty default. The buffer holds 127 characters and the
        // terminator; longer values are cut.
        WCHAR text[128] = {};
        ::GetPrivateProfileStringW(pszSection, pszKey, L"", text, 128,
                                   (ProgramDir() / "Config.ini").wstring().c_str());
        return text;
    }
};

// Blue + red is 255 over the pattern of the simulated sources (away from its number stamp).
bool ShowsSourcePattern(const QImage& image)
{
    int checked = 0;
    int matching = 0;
    // For a 320x240 picture the rows run from 30 to 237 and the columns from 3 to 293, which makes
    // 10 by 11, or 110 samples.
    for (int y = image.height() / 8; y < image.height(); y += 23)
        for (int x = 3; x < image.width(); x += 29) {
            const QRgb pixel = image.pixel(x, y);
            ++checked;
            // A sum up to 4 away from 255 counts: blue 100 with red 158 gives 258 and matches, red
            // 160 gives 260 and doesn't.
            matching += std::abs(qBlue(pixel) + qRed(pixel) - 255) <= 4 ? 1 : 0;
        }
    // Nine samples in ten must match, reckoned in integers: of 110 samples 99 pass and 98 fail. An
    // image without samples fails instead of passing by default.
    return checked > 0 && matching * 10 >= checked * 9;
}

// A screenshot of a dialog and where its client area lies in it.
struct DialogShot {
    QImage image;
    // Added to client coordinates before a pixel of the image is read.
    CPoint origin;
};

// Image and origin come from the same capture, so they fit together. The dialog must still be
// open, which is why the tests call this inside their AnswerDialog callbacks.
DialogShot ShootDialog(HWND hDialog)
{
    DialogShot shot;
    shot.image = testsupport::CaptureFrameImage(CWnd::FromHandle(hDialog), &shot.origin);
    return shot;
}

// Whether the control of the dialog (or of one of its pages) shows text: dark pixels over its
// light background.
bool ShowsText(const DialogShot& shot, HWND hDialog, HWND hControl)
{
    const CRect rect =
        testsupport::RectInFrame(CWnd::FromHandle(hDialog), CWnd::FromHandle(hControl));
    // Positions outside the image are skipped, so a control that lies wholly outside the shot, or
    // a null shot, gives a count of 0 and the answer false.
    int nDark = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (shot.image.valid(x + shot.origin.x, y + shot.origin.y) &&
                qGray(shot.image.pixel(x + shot.origin.x, y + shot.origin.y)) < 110)
                ++nDark;
    // At least 11 dark pixels are needed, so a few stray ones don't pass for text.
    return nDark > 10;
}

TEST_F(LumivueDShow, TheSourceIsListedChosenAndShowsItsPatternLive)
{
    const CDeviceTree& tree = Frame()->GetCompositeBar()->GetDeviceTree();
    EXPECT_EQ(tree.GetSelectedKind(), CAMERA_KIND_DSHOW) << "the only camera is chosen";
    EXPECT_EQ(std::wstring(tree.GetSelectedDevice().friendlyName.GetString()), L"Sim DShow");
    HTREEITEM hRoot = tree.GetRootItem();
    ASSERT_NE(hRoot, nullptr);
    EXPECT_EQ(std::wstring(tree.GetItemText(hRoot).GetString()), L"DShow devices");
    EXPECT_EQ(std::wstring(tree.GetItemText(tree.GetChildItem(hRoot)).GetString()),
              L"1. Sim DShow");
    // The camera object exists from the choice made at startup, before any live video is asked
    // for.
    ASSERT_NE(DShow(), nullptr);
    StartLive();
    QImage video;
    // Each try captures the view anew after messages were handled, since a measured frame rate
    // doesn't prove that the view has been painted.
    ASSERT_TRUE(PumpUntil([&] {
        video = DShowVideo();
        return !video.isNull() && ShowsSourcePattern(video);
    }));
    // Sending the timer message by hand refreshes the status pane now, without waiting for the
    // timer to elapse.
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 320*240");

    ASSERT_TRUE(ChooseFromMenu(35011));
    EXPECT_EQ(DShow()->IsBlackWhite(), 1);
    // In the coloured pattern red and blue add up to 255, an odd sum, so they could be equal only
    // through rounding near 127. Equal channels at the centre and near the lower left corner
    // therefore show that the grey frames have arrived.
    ASSERT_TRUE(PumpUntil([&] {
        const QImage grey = DShowVideo();
        const QRgb pixel = grey.pixel(grey.width() / 2, grey.height() / 2);
        return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
               qRed(grey.pixel(10, grey.height() - 10)) ==
                   qBlue(grey.pixel(10, grey.height() - 10));
    })) << "the frames turn grey";
    ASSERT_TRUE(ChooseFromMenu(35001));
    EXPECT_EQ(DShow()->IsPreviewing(), 0);
}

TEST_F(LumivueDShow, SnapshotsOfEveryImageTypeOpenAsCanvases)
{
    SKIP_WITHOUT_PIL();
    StartLive();
    const char* const formats[] = {"BMP", "JPEG", "TIFF"};
    for (int nType = 1; nType <= 3; ++nType) {
        // The type has to be set before the snapshot command. Type 1 is expected as formats[0],
        // type 3 as formats[2].
        DShow()->SetImageType(nType);
        ASSERT_TRUE(ChooseFromMenu(35004));
        // Canvases pile up over the loop, one for each snapshot, so the count equals nType once
        // the notice of this snapshot has been handled.
        ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == size_t(nType); }))
            << nType;
        const std::string path =
            platform::core::WideToUtf8(m_pView->m_canvases.back()->picturePath.GetString());
        const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
        ASSERT_TRUE(picture.ok) << path;
        EXPECT_EQ(picture.format, formats[nType - 1]);
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 240);
        ASSERT_TRUE(ChooseFromMenu(35000)); // a canvas took the view: live video again
    }
}

TEST_F(LumivueDShow, RecordingsPlayAtTheStoredRateWithAndWithoutTheCompressor)
{
    SKIP_WITHOUT_FFMPEG();
    struct Movie {
        const wchar_t* rate;
        const wchar_t* compressor;
        const char* frameRate;
        const char* codec;
    };
    const CString strFolder = m_pView->m_pCamera->GetVideoFolder();
    size_t nMovies = 0;
    StartLive(); // recording starts from live video
    // A null rate leaves the stored entry as it is, so the first pass checks the rate found there
    // and the second the one it writes.
    for (const Movie movie :
         {Movie{nullptr, L"0", "4/1", "rawvideo"}, Movie{L"25", L"1", "25/1", "mjpeg"}}) {
        if (movie.rate != nullptr)
            WriteConfig(L"TPF", L"cap320", movie.rate);
        // The compressor settings must be in the file before the next command starts the
        // recording.
        WriteConfig(L"Video", L"bCompressor", movie.compressor);
        WriteConfig(L"Video", L"SCompressor", L"MJPEG");
        ASSERT_TRUE(ChooseFromMenu(35002));
        ASSERT_EQ(DShow()->IsRecording(), 1);
        // Recording goes on until a rate is measured, so that the movie isn't stopped before
        // frames have come.
        ASSERT_TRUE(PumpUntil([&] { return DShow()->GetFrameRate() > 0.0f; }));
        ASSERT_TRUE(ChooseFromMenu(35003));
        EXPECT_EQ(DShow()->IsRecording(), 0);
        EXPECT_EQ(DShow()->IsPreviewing(), 1) << "live video comes back";
        const auto movies = FilesIn(strFolder, L".avi");
        // The expected count goes up inside the assertion: each pass must add exactly one file,
        // and a recording that replaced the former one would fail here.
        ASSERT_EQ(movies.size(), ++nMovies);
        // The order of the list isn't relied on; the file written last is the one this pass made.
        std::filesystem::path newest = movies[0];
        for (const auto& file : movies)
            if (std::filesystem::last_write_time(file) > std::filesystem::last_write_time(newest))
                newest = file;
        const auto stream = testsupport::ProbeVideoStream(newest.string());
        // The rate is compared as the text of a fraction, so 25 frames a second reads "25/1".
        EXPECT_EQ(stream.at("r_frame_rate"), movie.frameRate);
        EXPECT_EQ(stream.at("codec_name"), movie.codec);
        EXPECT_EQ(stream.at("width"), "320");
    }
}

TEST_F(LumivueDShow, TheFormatDialogChangesTheStreamSize)
{
    // Must come before StartLive, as the entry is expected to be greyed only until then.
    EXPECT_FALSE(ChooseFromMenu(35017)) << "greyed without live video";
    StartLive();
    DialogShot shot;
    bool bSizeShown = false;
    bool bRateShown = false;
    std::wstring shownSize;
    // The answer is registered first because the dialog opens and closes inside ChooseFromMenu
    // below. The callback fills the locals by reference while the dialog is open, and its return
    // value is the button that ends it.
    platform::user::AnswerDialog(
        platform::dshow::kPropertyFrameTemplateId,
        [&](HWND hFrame) {
            shot = ShootDialog(hFrame);
            // A page is a child window of the frame whose control id equals its template id.
            HWND hPage = ::GetDlgItem(hFrame, platform::dshow::kStreamFormatPageTemplateId);
            bSizeShown = ShowsText(shot, hFrame,
                                   ::GetDlgItem(hPage, platform::dshow::kStreamFormatSizeList));
            bRateShown =
                ShowsText(shot, hFrame, ::GetDlgItem(hPage, platform::dshow::kStreamFormatRate));
            // The text is read before the selection moves to index 1. CB_SETCURSEL sends no
            // notification to the page, so CBN_SELCHANGE has to follow by hand, as it would after
            // a user's choice.
            WCHAR text[64] = {};
            ::GetDlgItemTextW(hPage, platform::dshow::kStreamFormatSizeList, text, 64);
            shownSize = text;
            ::SendDlgItemMessageW(hPage, platform::dshow::kStreamFormatSizeList, CB_SETCURSEL, 1,
                                  0);
            ::SendMessageW(hPage, WM_COMMAND,
                           MAKEWPARAM(platform::dshow::kStreamFormatSizeList, CBN_SELCHANGE), 0);
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35017));
    // The shot is still null if the callback never ran.
    ASSERT_FALSE(shot.image.isNull());
    EXPECT_TRUE(shot.image.save("lumivue-dshow-format.png"));
    EXPECT_TRUE(bSizeShown) << "the page shows the size list over the tab";
    EXPECT_TRUE(bRateShown);
    EXPECT_EQ(shownSize, L"320 x 240");
    EXPECT_EQ(DShow()->GetResolution(), CSize(640, 480));
    EXPECT_EQ(ReadConfig(L"Pin", L"Width"), L"640");
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 640*480");
}

TEST_F(LumivueDShow, TheParameterDialogSetsTheDevicesControls)
{
    StartLive();
    long nExposure = 0;
    ASSERT_EQ(DShow()->GetTunerbox()->GetExposure(nExposure), 0);
    std::wstring shownExposure;
    platform::user::AnswerDialog(
        platform::dshow::kPropertyFrameTemplateId,
        [&](HWND hFrame) {
            HWND hPage = ::GetDlgItem(hFrame, platform::dshow::kCameraControlPageTemplateId);
            WCHAR text[32] = {};
            ::GetDlgItemTextW(hPage, platform::dshow::kCameraControlExposure, text, 32);
            // The shown value is kept before 321 replaces it, to be compared with the one read
            // from the device before the dialog opened.
            shownExposure = text;
            ::SetDlgItemTextW(hPage, platform::dshow::kCameraControlExposure, L"321");
            ::CheckDlgButton(hPage, platform::dshow::kCameraControlBlackWhite, BST_CHECKED);
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35014));
    EXPECT_EQ(shownExposure, std::to_wstring(nExposure)) << "the page shows the device's value";
    ASSERT_EQ(DShow()->GetTunerbox()->GetExposure(nExposure), 0);
    EXPECT_EQ(nExposure, 321);
    EXPECT_EQ(DShow()->IsBlackWhite(), 1) << "the page's switch reached the device";
}

// Needs no live video: the entry is chosen while the camera is merely selected.
TEST_F(LumivueDShow, TheCompressorDialogStoresTheChoice)
{
    DialogShot shot;
    bool bRadiosShown = false;
    bool bListShown = false;
    platform::user::AnswerDialog(
        137,
        [&](HWND hDlg) {
            ::SendMessageW(::GetDlgItem(hDlg, 1007), BM_CLICK, 0, 0);
            // Taken after the click on 1007, which is sent and so already handled, so that the
            // list 1012 is captured in the state this choice gives it.
            shot = ShootDialog(hDlg);
            bRadiosShown = ShowsText(shot, hDlg, ::GetDlgItem(hDlg, 1001)) &&
                           ShowsText(shot, hDlg, ::GetDlgItem(hDlg, 1007));
            bListShown = ShowsText(shot, hDlg, ::GetDlgItem(hDlg, 1012));
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35019));
    ASSERT_FALSE(shot.image.isNull());
    EXPECT_TRUE(shot.image.save("lumivue-dshow-compressor.png"));
    EXPECT_TRUE(bRadiosShown) << "both choices are drawn inside the group";
    EXPECT_TRUE(bListShown) << "the enabled list shows the compressor";
    EXPECT_EQ(ReadConfig(L"Video", L"bCompressor"), L"1");
    EXPECT_EQ(ReadConfig(L"Video", L"SCompressor"), L"MJPEG Compressor");
    // Checks the open camera as well as the file.
    EXPECT_EQ(m_pView->m_pCamera->UsesCompressor(), 1);
}

TEST_F(LumivueDShow, ASnapshotNoticeThatWaitsWhileLiveVideoClosesIsDropped)
{
    StartLive();
    // Sent, and nothing pumped until the close: the notice must still wait then.
    Frame()->SendMessage(WM_COMMAND, 35004, 0);
    // The grabber wrote the file; its notice waits for this thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Yields instead of pumping, because pumping would deliver the notice too early. The deadline
    // turns a grabber that stays armed into a failed assertion instead of a hang.
    while (DShow()->GetGraph()->GetSnapshotGrabber().IsArmed() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(DShow()->GetGraph()->GetSnapshotGrabber().IsArmed());
    // Command closes live video first and pumps afterwards, so the waiting notice is delivered
    // only once the camera has closed.
    Command(35001);
    shelltest::PumpPending();
    EXPECT_TRUE(m_pView->m_canvases.empty()) << "the closed camera dropped the notice";

    // A notice handled while live runs arrives once.
    StartLive();
    ASSERT_TRUE(ChooseFromMenu(35004));
    ASSERT_TRUE(PumpUntil([&] { return !m_pView->m_canvases.empty(); }));
    // Pumps once more so that a second notice, if there were one, would show in the count.
    shelltest::PumpPending();
    EXPECT_EQ(m_pView->m_canvases.size(), 1u);
}

class LumivueDShowWithoutVendorSet : public LumivueDShow {
protected:
    LumivueDShowWithoutVendorSet() : LumivueDShow("name=Plain,set=none") {}
};

TEST_F(LumivueDShowWithoutVendorSet, TheSourceIsListedButNotOpened)
{
    const CDeviceTree& tree = Frame()->GetCompositeBar()->GetDeviceTree();
    EXPECT_EQ(tree.GetSelectedKind(), CAMERA_KIND_DSHOW);
    ASSERT_TRUE(ChooseFromMenu(35000));
    // The source still gets a camera object, but one without a graph and without live video.
    ASSERT_NE(DShow(), nullptr);
    EXPECT_EQ(DShow()->IsPreviewing(), 0);
    EXPECT_EQ(DShow()->GetGraph(), nullptr);
}

} // namespace
} // namespace e2etest
