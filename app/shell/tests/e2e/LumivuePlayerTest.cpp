// Lumivue's own build: the AVI player item of the menu opens the movie player of Reelkit on the
// program's video and picture folders (shown with a frame of a movie recorded there, and a
// capture that lands in the picture folder), nothing while live video runs; the file
// information item shows the picture's information dialog.
#include "LumivueE2eFixture.h"

#include "CMainFrame.h"
#include "LumivueApp.h"

#include "core/StringConv.h"
#include "testsupport/FrameCapture.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/vfw.h"

#include "cximage/CxImage.h"

namespace e2etest {
namespace {

constexpr UINT kAviPlayer = 40006;
constexpr UINT kFileInformation = 37015;
constexpr int kFileInfoDialog = 161;
constexpr int kFileInfoText = 1088;
// The player window's controls (outside/reelkit).
constexpr int kMovieList = 1001, kPictureArea = 1002, kStepButton = 1015, kCaptureButton = 1016;
// The three channels all differ, so a picture with red and blue swapped would fail the comparison
// with this colour.
constexpr COLORREF kFrameColour = RGB(40, 160, 220);

// A movie of two flat frames of the colour in the folder, as a recording leaves it.
void RecordMovie(const CString& strFolder, const wchar_t* pszName)
{
    // The name is appended as it stands, so the folder has to end with its separator.
    const std::wstring path = std::wstring(strFolder.GetString()) + pszName;
    PAVIFILE file = nullptr;
    // A failing ASSERT returns from the function it stands in, which must therefore return void;
    // it ends this helper, not the test that called it.
    ASSERT_EQ(AVIFileOpenW(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    // Frames per second are dwRate / dwScale, here 10 / 1, so the two frames last 0.2 seconds.
    info.dwScale = 1;
    info.dwRate = 10;
    info.rcFrame = RECT{0, 0, 64, 48};
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    BITMAPINFOHEADER format{};
    format.biSize = sizeof(format);
    format.biWidth = 64;
    format.biHeight = 48;
    format.biPlanes = 1;
    format.biBitCount = 24;
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_OK);
    // One row is 64 * 3 = 192 bytes, already a multiple of four as a bitmap row must be, so the
    // frame needs no padding: 9216 bytes in all.
    std::string bits(64 * 48 * 3, '\0');
    for (size_t i = 0; i < bits.size(); i += 3) {
        // A 24-bit bitmap stores blue, green, red, so each pixel is written as 220, 160, 40.
        bits[i] = static_cast<char>(GetBValue(kFrameColour));
        bits[i + 1] = static_cast<char>(GetGValue(kFrameColour));
        bits[i + 2] = static_cast<char>(GetRValue(kFrameColour));
    }
    for (LONG n = 0; n < 2; ++n)
        ASSERT_EQ(AVIStreamWrite(stream, n, 1, bits.data(), static_cast<LONG>(bits.size()),
                                 AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    // The stream is released before its file; the last release of the file closes it, so that the
    // player can read the finished movie.
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

// Sends the message a clicked button sends its parent. The send returns only once the handler has
// run, so the caller can check the result at once.
void Press(HWND hDlg, int id)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, id)));
}

class LumivuePlayer : public LumivueE2eFixture {};

TEST_F(LumivuePlayer, TheMenuItemOpensThePlayerOnTheProgramsFolders)
{
    // Recorded before the player opens, so that the list it shows at the start can be expected to
    // hold the movie.
    RecordMovie(theApp.GetVideoFolder(), L"recorded.avi");
    ASSERT_TRUE(ChooseFromMenu(kAviPlayer));
    HWND hPlayer = ::FindWindowW(nullptr, L"AVI Player");
    ASSERT_NE(hPlayer, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hPlayer));
    EXPECT_EQ(::GetWindow(hPlayer, GW_OWNER), Frame()->GetSafeHwnd());
    ASSERT_EQ(::SendDlgItemMessageW(hPlayer, kMovieList, LB_GETCOUNT, 0, 0), 1);
    wchar_t name[64] = {};
    ::SendDlgItemMessageW(hPlayer, kMovieList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(name, L"recorded.avi");

    // The menu item again raises the same window.
    Command(kAviPlayer);
    // The search wants the whole caption, so it has to come before a movie is opened: the caption
    // then becomes "AVI Player - recorded.avi".
    EXPECT_EQ(::FindWindowW(nullptr, L"AVI Player"), hPlayer);

    ::SendDlgItemMessageW(hPlayer, kMovieList, LB_SETCURSEL, 0, 0);
    ::SendMessageW(hPlayer, WM_COMMAND, MAKEWPARAM(kMovieList, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPlayer, kMovieList)));
    // LB_SETCURSEL sends no notification, so the double-click was sent by hand; its handler has
    // finished by now and the caption can be read.
    wchar_t caption[128] = {};
    ::GetWindowTextW(hPlayer, caption, 128);
    EXPECT_STREQ(caption, L"AVI Player - recorded.avi");
    // Both frames have the same colour, so the check below holds whichever of them the step leaves
    // on show.
    Press(hPlayer, kStepButton);
    shelltest::PumpPending();
    ::UpdateWindow(hPlayer);
    ::UpdateWindow(::GetDlgItem(hPlayer, kPictureArea));
    const QImage shot = platform::user::CaptureWindowImage(hPlayer);
    ASSERT_FALSE(shot.isNull());
    shot.save("lumivue-player.png");
    const QImage area = platform::user::CaptureWindowImage(::GetDlgItem(hPlayer, kPictureArea));
    ASSERT_FALSE(area.isNull());
    const QRgb centre = area.pixel(area.width() / 2, area.height() / 2);
    // QRgb and COLORREF order their channels differently, so the pixel is taken apart and packed
    // again before comparing.
    EXPECT_EQ(RGB(qRed(centre), qGreen(centre), qBlue(centre)), kFrameColour);

    const CString strPictures = theApp.GetPictureFolder();
    // Counted beforehand, so pictures already in the folder do not disturb the check.
    const size_t nBefore = FilesIn(strPictures, L".bmp").size();
    Press(hPlayer, kCaptureButton);
    EXPECT_EQ(FilesIn(strPictures, L".bmp").size(), nBefore + 1);
    ::SendMessageW(hPlayer, WM_CLOSE, 0, 0);
    // The next test expects no window of this caption, so the player must be gone before this one
    // ends.
    EXPECT_FALSE(::IsWindow(hPlayer));
}

TEST_F(LumivuePlayer, LiveVideoKeepsThePlayerClosed)
{
    StartLiveAtOwnSize();
    Command(kAviPlayer);
    EXPECT_EQ(::FindWindowW(nullptr, L"AVI Player"), nullptr);
}

class LumivueFileInformation : public LumivueE2eFixture {
protected:
    // Set in the constructor because googletest runs SetUp only after it.
    LumivueFileInformation() { m_bWithCamera = false; }
};

TEST_F(LumivueFileInformation, TheMenuItemShowsThePicturesInformation)
{
    // Width and height differ, so swapped sides would fail the search for "120*90" below.
    CxImage image(120, 90, 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x)
            image.SetPixelColor(x, y, RGB(2 * x, 2 * y, 90));
    }
    ASSERT_NE(OpenPictureFile(image, L"info.bmp"), nullptr);
    std::wstring shown;
    QImage shot;
    bool bShowsControls = false;
    // The answer is set before the menu item is chosen; text and screenshot are taken while the
    // dialog is open and checked after it has closed.
    platform::user::AnswerDialog(
        kFileInfoDialog,
        [&](HWND hDlg) {
            wchar_t text[512] = {};
            ::GetDlgItemTextW(hDlg, kFileInfoText, text, 512);
            shown = text;
            CPoint origin;
            shot = testsupport::CaptureFrameImage(CWnd::FromHandle(hDlg), &origin);
            bShowsControls = ShotShowsControls(shot, origin, hDlg, hDlg, {kFileInfoText, IDOK});
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(kFileInformation));
    // If the dialog never came up, the text is still empty and this check fails.
    EXPECT_NE(shown.find(L"info.bmp"), std::wstring::npos) << platform::core::WideToUtf8(shown);
    EXPECT_NE(shown.find(L"120*90"), std::wstring::npos) << platform::core::WideToUtf8(shown);
    ASSERT_FALSE(shot.isNull());
    shot.save("lumivue-file-information.png");
    EXPECT_TRUE(bShowsControls);
}

} // namespace
} // namespace e2etest
