// The player window driven through its messages as the user drives it: the movie list, the
// open dialog, playback on an injected clock, the slider and steps, the capture, and the
// movies it refuses.
#include "MovieFiles.h"
#include "PlayerAccess.h"
#include "PlayerClock.h"
#include "reelkit/Reelkit.h"

#include "core/StringConv.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/vfw.h"
#include "win32/winuser.h"

#include <testsupport/MessagePump.h>
#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::user::ShownKind;

// Exercises the exported entry points and the player's window messages with small movies written
// for each test. The fixture puts its own clock in place of the system's, so Tick can move the
// time and send the timer message itself without waiting. Each frame of a movie has a flat colour
// of its own, which lets one pixel tell which frame is shown. The player is shared by the process,
// so the tear-down drops it and the next test starts without one.
constexpr int kWidth = 32, kHeight = 24;

// The colour of frame n of the test movies (blue, green, red), the same over the picture.
COLORREF FrameColor(int n)
{
    // Red rises by 20 and green falls by 15 with each frame, so frame 3 is (70, 155, 60). The
    // values fit a byte up to frame 12, which is (250, 20, 60); longer movies need another
    // formula.
    return RGB(20 * n + 10, 200 - 15 * n, 60);
}

// An uncompressed movie of flat frames at 12 frames per second, through the writer.
void WriteMovie(const std::wstring& path, int frames)
{
    PAVIFILE file = nullptr;
    // A fatal assertion leaves only this helper. The failure is recorded, but Movie still returns
    // the path and the test runs on.
    ASSERT_EQ(AVIFileOpenW(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    // Rate divided by scale is the frame rate, here 12 / 1.
    info.dwScale = 1;
    info.dwRate = 12;
    info.rcFrame = RECT{0, 0, kWidth, kHeight};
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    BITMAPINFOHEADER format{};
    format.biSize = sizeof(format);
    format.biWidth = kWidth;
    format.biHeight = kHeight;
    format.biPlanes = 1;
    format.biBitCount = 24;
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_OK);
    for (int n = 0; n < frames; ++n) {
        // A row takes 32 * 3 = 96 bytes, already a multiple of four, so no padding is written. A
        // width that is not a multiple of four would need padded rows here.
        std::string bits(kWidth * kHeight * 3, '\0');
        for (size_t i = 0; i < bits.size(); i += 3) {
            // The pixels of a 24-bit bitmap are stored as blue, green, red.
            bits[i] = static_cast<char>(GetBValue(FrameColor(n)));
            bits[i + 1] = static_cast<char>(GetGValue(FrameColor(n)));
            bits[i + 2] = static_cast<char>(GetRValue(FrameColor(n)));
        }
        // Each frame is stored whole and marked as a key frame, so none depends on the one before
        // it when the tests step back or jump.
        ASSERT_EQ(AVIStreamWrite(stream, n, 1, bits.data(), static_cast<LONG>(bits.size()),
                                 AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    }
    // Both references are given up here, before any test opens the path for reading.
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

COLORREF ShownColor(const reelkit::PlayerWindow& player)
{
    const platform::vfw::AviPicture& p = player.Shown();
    // CLR_INVALID has bits outside the three colour bytes, so it can equal no FrameColor and an
    // empty picture fails the comparison.
    if (p.bgr.size() < 3)
        return CLR_INVALID;
    return RGB(p.bgr[2], p.bgr[1], p.bgr[0]);
}

class PlayerWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        // The functions read the fixture's members through this, so TearDown has to take them out
        // before the fixture goes.
        reelkit::SetPlayerClock({[this] { return m_now; }, [this] { return m_localTime; }});
        // The third field is the day of the week, left at 0 and not used for the names; the 14
        // after it is the day of the month.
        m_localTime = SYSTEMTIME{2026, 3, 0, 14, 9, 26, 53, 589};
        std::filesystem::create_directory(m_folder.Path() / "videos");
        std::filesystem::create_directory(m_folder.Path() / "pictures");
        // With the separator already in place, the paths the player builds can be compared
        // directly with these strings.
        m_videos = m_folder.WidePath("videos") + L"/";
        m_pictures = m_folder.WidePath("pictures") + L"/";
        m_hTop = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        // The tests hand this child to the player, so that an owner equal to m_hTop proves the
        // climb to the top-level window.
        m_hChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, m_hTop,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_hChild, nullptr);
    }
    void TearDown() override
    {
        // New folders drop the player of this test.
        AVIPLAYER_InitializePlayer(m_hTop, L"", L"");
        // The owner goes only after the call above, which refuses a window that no longer exists
        // and would then keep the player.
        DestroyWindow(m_hTop);
        reelkit::SetPlayerClock({});
    }
    reelkit::PlayerWindow* Start()
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(AVIPLAYER_InitializePlayer(m_hChild, m_videos.c_str(), m_pictures.c_str()));
        EXPECT_TRUE(AVIPLAYER_Play());
        return reelkit::CurrentPlayer();
    }
    void Press(reelkit::PlayerWindow* player, int id)
    {
        // This is the notification a button sends its parent when clicked. SendMessageW returns
        // after it has been handled, so a test can check the result on the next line.
        SendMessageW(player->Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(player->Window(), id)));
    }
    void Tick(reelkit::PlayerWindow* player, uint64_t afterMs)
    {
        // The clock moves before the message goes out, since OnTimer reads it while handling the
        // tick.
        m_now += afterMs;
        SendMessageW(player->Window(), WM_TIMER, reelkit::kPlaybackTimer, 0);
    }
    std::wstring Movie(const char* name, int frames)
    {
        const std::wstring path = m_videos + platform::core::Utf8ToWide(name);
        WriteMovie(path, frames);
        return path;
    }

    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_folder;
    std::wstring m_videos, m_pictures;
    HWND m_hTop = nullptr, m_hChild = nullptr;
    // The starting value is arbitrary, because playback uses only differences between readings.
    uint64_t m_now = 1000;
    SYSTEMTIME m_localTime{};
};

TEST_F(PlayerWindowTest, PlayShowsOneWindowOwnedByTheTopLevelWithTheNewestMovieFirst)
{
    const std::wstring older = Movie("older.avi", 2), newer = Movie("newer.avi", 2);
    // Setting the time back makes the order rest on a clear difference and not on how quickly the
    // two files were written.
    std::filesystem::last_write_time(platform::core::WideToUtf8(older),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(2));
    // The name does not end in .avi, so the list must still count two entries.
    m_folder.WriteFile("videos/notes.txt", "not a movie");
    reelkit::PlayerWindow* player = Start();
    ASSERT_NE(player, nullptr);
    HWND hPlayer = player->Window();
    EXPECT_TRUE(IsWindowVisible(hPlayer));
    EXPECT_EQ(GetWindow(hPlayer, GW_OWNER), m_hTop);
    EXPECT_EQ(player->Movies(), (std::vector<std::wstring>{newer, older}));
    EXPECT_EQ(SendDlgItemMessageW(hPlayer, reelkit::kMovieList, LB_GETCOUNT, 0, 0), 2);

    // A second Play raises the same window.
    EXPECT_TRUE(AVIPLAYER_Play());
    EXPECT_EQ(reelkit::CurrentPlayer(), player);
    EXPECT_EQ(player->Window(), hPlayer);

    // Choosing an item opens nothing; a double-click opens it.
    SendDlgItemMessageW(hPlayer, reelkit::kMovieList, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL sends no notification of its own, so the test sends the one that a user's click
    // would cause.
    SendMessageW(hPlayer, WM_COMMAND, MAKEWPARAM(reelkit::kMovieList, LBN_SELCHANGE), 0);
    EXPECT_FALSE(player->HasMovie());
    SendMessageW(hPlayer, WM_COMMAND, MAKEWPARAM(reelkit::kMovieList, LBN_DBLCLK), 0);
    // Item 1 is the older movie, because the list runs from the newest down.
    EXPECT_EQ(player->MoviePath(), older);
    EXPECT_EQ(ShownColor(*player), FrameColor(0));
}

TEST_F(PlayerWindowTest, PlaybackFollowsTheFrameRateOnTheClock)
{
    reelkit::PlayerWindow* player = Start();
    ASSERT_TRUE(player->OpenMovie(Movie("clip.avi", 10)));
    EXPECT_EQ(player->Movie().frames, 10u);
    Press(player, reelkit::kPlayButton);
    EXPECT_TRUE(player->Playing());
    Tick(player, 250); // 12 frames per second: frame 3 is due
    EXPECT_EQ(player->Position(), 3u);
    EXPECT_EQ(ShownColor(*player), FrameColor(3));
    Press(player, reelkit::kPauseButton);
    // Half a second would be six more frames; a paused player has to ignore the tick.
    Tick(player, 500);
    EXPECT_EQ(player->Position(), 3u);
    Press(player, reelkit::kStepButton);
    Press(player, reelkit::kStepButton);
    Press(player, reelkit::kStepBackButton);
    // Two steps forward and one back from frame 3 end on frame 4.
    EXPECT_EQ(player->Position(), 4u);
    EXPECT_EQ(ShownColor(*player), FrameColor(4));

    // The slider moves the position; playing goes on from there.
    HWND hSlider = GetDlgItem(player->Window(), reelkit::kPositionSlider);
    // Setting the position by message does not notify the parent, so WM_HSCROLL follows by hand.
    // The handler reads the position from the slider itself, which is why the slider has to be
    // moved first.
    SendMessageW(hSlider, TBM_SETPOS, TRUE, 7);
    SendMessageW(player->Window(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7),
                 reinterpret_cast<LPARAM>(hSlider));
    EXPECT_EQ(player->Position(), 7u);
    Press(player, reelkit::kPlayButton);
    // Playback started at 7, and 5000 ms add 60 frames. Frame 67 is past the end, so the last one,
    // 9, is shown.
    Tick(player, 5000);
    EXPECT_EQ(player->Position(), 9u) << "the movie pauses on its last frame";
    EXPECT_FALSE(player->Playing());
    // The slider has followed the playback, although only the player's position was changed.
    EXPECT_EQ(SendMessageW(hSlider, TBM_GETPOS, 0, 0), 9);

    Press(player, reelkit::kStopButton);
    EXPECT_EQ(player->Position(), 0u);
    EXPECT_EQ(ShownColor(*player), FrameColor(0));
}

// A window closed and made anew by the next Play goes on with the movie the player holds: its
// caption, the slider's range and the position are those of that movie.
TEST_F(PlayerWindowTest, AWindowMadeAnewAfterClosingShowsTheMovieItKeeps)
{
    reelkit::PlayerWindow* player = Start();
    ASSERT_TRUE(player->OpenMovie(Movie("kept.avi", 5)));
    Press(player, reelkit::kStepButton);
    SendMessageW(player->Window(), WM_CLOSE, 0, 0);
    // Closing takes away the window but not the player object, so the pointer stays good for the
    // checks below.
    ASSERT_EQ(player->Window(), nullptr);
    // No new folders were given in between, so this call reuses the same player.
    ASSERT_TRUE(AVIPLAYER_Play());
    HWND hPlayer = player->Window();
    ASSERT_NE(hPlayer, nullptr);
    wchar_t caption[64] = {};
    GetWindowTextW(hPlayer, caption, 64);
    EXPECT_STREQ(caption, L"AVI Player - kept.avi");
    HWND hSlider = GetDlgItem(hPlayer, reelkit::kPositionSlider);
    // Five frames give the range 0 to 4, and the single step before closing left the position at
    // 1.
    EXPECT_EQ(SendMessageW(hSlider, TBM_GETRANGEMAX, 0, 0), 4);
    EXPECT_EQ(SendMessageW(hSlider, TBM_GETPOS, 0, 0), 1);
    EXPECT_EQ(ShownColor(*player), FrameColor(1));
}

TEST_F(PlayerWindowTest, TheShownFrameIsDrawnAndCapturedAsANewPicture)
{
    reelkit::PlayerWindow* player = Start();
    ASSERT_TRUE(player->OpenMovie(Movie("clip.avi", 6)));
    Press(player, reelkit::kStepButton);
    Press(player, reelkit::kStepButton);
    // The pending messages and the update let the window paint frame 2 before its image is taken.
    testsupport::PumpPendingMessages();
    UpdateWindow(player->Window());
    const QImage shot = platform::user::CaptureWindowImage(player->Window());
    ASSERT_FALSE(shot.isNull());
    shot.save("reelkit-player.png");
    const QImage area =
        platform::user::CaptureWindowImage(GetDlgItem(player->Window(), reelkit::kPictureArea));
    ASSERT_FALSE(area.isNull());
    // The picture is centred in its area, so the middle pixel belongs to the frame and not to the
    // black margin.
    const QRgb centre = area.pixel(area.width() / 2, area.height() / 2);
    EXPECT_EQ(RGB(qRed(centre), qGreen(centre), qBlue(centre)), FrameColor(2));

    // A file of the capture's name is never replaced.
    const std::string taken = "pictures/Capture_202603140926530589.bmp";
    m_folder.WriteFile(taken, "keep");
    Press(player, reelkit::kCaptureButton);
    const std::wstring first = player->LastCapture();
    // The first attempt meets the existing file, so the second name is used.
    EXPECT_EQ(first, m_pictures + L"Capture_202603140926530589_2.bmp");
    EXPECT_EQ(m_folder.ReadFile(taken), "keep");
    Press(player, reelkit::kCaptureButton);
    // The clock has not moved, so both earlier names are taken and the third attempt succeeds.
    EXPECT_EQ(player->LastCapture(), m_pictures + L"Capture_202603140926530589_3.bmp");

    SKIP_WITHOUT_PIL();
    // A reader independent of the player checks the headers and the order of the colour bytes.
    const testsupport::PilPicture picture =
        testsupport::ReadWithPil(platform::core::WideToUtf8(first));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, "BMP");
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    const COLORREF colour = FrameColor(2);
    for (size_t i = 0; i + 2 < picture.samples.size(); i += 3) {
        ASSERT_EQ(RGB(picture.samples[i], picture.samples[i + 1], picture.samples[i + 2]), colour)
            << "sample " << i;
    }
}

TEST_F(PlayerWindowTest, TheOpenDialogOpensAnyMovieAndAnUnreadableOneChangesNothing)
{
    // The movie lies outside the video folder, so the list does not offer it and the dialog is the
    // way to it.
    const std::wstring other = m_folder.WidePath("elsewhere.avi");
    WriteMovie(other, 3);
    const std::wstring broken = m_folder.WriteFile("broken.avi", "RIFF....AVI LIST");
    reelkit::PlayerWindow* player = Start();
    std::wstring offeredFolder;
    // The answer is set up before the button is pressed, because the dialog opens and closes
    // within that press.
    platform::user::AnswerCommonDialog(
        ShownKind::OpenFile,
        [&](const platform::user::ShownDialog& shown) {
            offeredFolder = shown.initialPath;
            platform::user::CommonDialogResult result;
            result.files = {other};
            return result;
        },
        1);
    Press(player, reelkit::kOpenButton);
    EXPECT_EQ(player->MoviePath(), other);
    // The folder is searched for without its final separator, so the check holds whether or not
    // the dialog reports one.
    EXPECT_NE(offeredFolder.find(m_videos.substr(0, m_videos.size() - 1)), std::wstring::npos);
    // Moving to frame 1 makes the later checks meaningful: a movie opened afresh would stand at 0.
    Press(player, reelkit::kStepButton);

    int messages = 0;
    std::wstring said;
    platform::user::AnswerMessageBox([&](const platform::user::ShownDialog& box) {
        ++messages;
        said = box.text;
        return IDOK;
    });
    platform::user::AnswerCommonDialog(
        ShownKind::OpenFile,
        [&](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            result.files = {broken};
            return result;
        },
        1);
    Press(player, reelkit::kOpenButton);
    // The message box comes up once, and its text names the file that failed.
    EXPECT_EQ(messages, 1);
    EXPECT_NE(said.find(L"broken.avi"), std::wstring::npos);
    // The failed file was opened in a separate reader, so path, position and picture are still
    // those of the other movie.
    EXPECT_EQ(player->MoviePath(), other);
    EXPECT_EQ(player->Position(), 1u);
    EXPECT_EQ(ShownColor(*player), FrameColor(1));

    platform::user::AnswerCommonDialog(
        ShownKind::OpenFile,
        [](const platform::user::ShownDialog&) {
            return platform::user::CommonDialogResult::Cancel();
        },
        1);
    Press(player, reelkit::kOpenButton);
    EXPECT_EQ(player->MoviePath(), other);
    // Cancelling is no error: the count stays at the one message from before.
    EXPECT_EQ(messages, 1);
}

TEST_F(PlayerWindowTest, TheEntriesRefuseAMissingWindow)
{
    EXPECT_FALSE(AVIPLAYER_InitializePlayer(nullptr, m_videos.c_str(), m_pictures.c_str()));
    HWND hGone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    // The handle was valid once and is not null, so this case reaches the IsWindow check and not
    // just the null test.
    DestroyWindow(hGone);
    EXPECT_FALSE(AVIPLAYER_InitializePlayer(hGone, m_videos.c_str(), m_pictures.c_str()));
}

} // namespace
