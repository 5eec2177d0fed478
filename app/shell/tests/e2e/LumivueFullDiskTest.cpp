// Lumivue on a disk that fills up, on the simulated USB camera: a recording stops at the status
// tick after its movie could no longer be written, says which movie it was and leaves the
// frames written before readable; a timed snapshot series stops at the first picture that
// cannot be saved and says which. The full disk is the process's file-size limit, which makes
// every write past it fail as a full disk does.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"

#include "canvas/CImageCanvas.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// While it lives, no file of the process may grow past limitBytes; a write past it fails with
// EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limitBytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        m_ok = ::sigaction(SIGXFSZ, &ignore, &m_oldAction) == 0 &&
               ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        const rlimit limit{limitBytes, m_old.rlim_max};
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
    rlimit m_old{};
    struct sigaction m_oldAction {};
};

// The texts of the message dialogs and message boxes shown so far.
std::vector<std::wstring> ShownMessages()
{
    std::vector<std::wstring> texts;
    for (const platform::user::ShownDialog& shown : platform::user::ShownDialogs()) {
        if (shown.kind == platform::user::ShownKind::MessageBox)
            texts.push_back(shown.text);
        else if (shown.templateId == CMessageDlg::IDD)
            texts.push_back(shown.ControlText(CMessageDlg::IDC_MESSAGE_TEXT));
    }
    return texts;
}

using LumivueFullDisk = LumivueE2eFixture;

TEST_F(LumivueFullDisk, ARecordingStopsWithItsMovieNamedAndWhatWasWrittenPlays)
{
    SKIP_WITHOUT_FFMPEG();
    StartLiveAtOwnSize();
    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK));
    Command(35002);
    ASSERT_EQ(Camera()->IsRecording(), 1);
    const CString strFolder = Camera()->GetVideoFolder();
    const std::uintmax_t nFrameBytes = std::uintmax_t(640) * 480 * 3;
    std::wstring movie;
    ASSERT_TRUE(PumpUntil([&] {
        const auto movies = FilesIn(strFolder, L".avi");
        if (movies.size() != 1 || std::filesystem::file_size(movies[0]) < 3 * nFrameBytes)
            return false;
        movie = movies[0];
        return true;
    }));
    {
        // The disk fills up two frames later.
        FileSizeLimit full(std::filesystem::file_size(movie) + 2 * nFrameBytes);
        ASSERT_TRUE(full.Ok());
        // The view asks at each status tick; the recording stops at the first after the failure.
        ASSERT_TRUE(PumpUntil([&] {
            Tick(3);
            return Camera()->IsRecording() == 0;
        }));
    }
    EXPECT_EQ(Camera()->IsPreviewing(), 1) << "live video goes on";
    const std::vector<std::wstring> messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(movie), std::wstring::npos) << "the message names the movie";
    ASSERT_EQ(FilesIn(strFolder, L".avi").size(), 1u);
    const std::string path = std::filesystem::path(movie).string();
    // The movie's one RIFF part ends where the file ends: nothing of the frame the full disk
    // cut short is left behind it.
    std::ifstream file(path, std::ios::binary);
    unsigned char header[8] = {};
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof(header)));
    const std::uintmax_t nRiffSize =
        header[4] | header[5] << 8 | header[6] << 16 | std::uintmax_t(header[7]) << 24;
    EXPECT_EQ(std::filesystem::file_size(movie), nRiffSize + 8);
    EXPECT_EQ(testsupport::ProbeVideoStream(path).at("width"), "640");
    EXPECT_GE(testsupport::DecodeFrames(path, 640, 480).size(), 3u)
        << "the frames written before the disk was full play";
}

TEST_F(LumivueFullDisk, ATimedSeriesStopsAtThePictureThatCannotBeSaved)
{
    StartLiveAtOwnSize();
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    Frame()->GetIntervalBox()->SetWindowText(L"3600");
    Command(35007);
    ASSERT_EQ(Camera()->IsTimedSnapshotOn(), 1);
    Tick(2);
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 1; }));
    {
        // No picture fits any more.
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.Ok());
        Tick(2);
    }
    EXPECT_EQ(Camera()->IsTimedSnapshotOn(), 0) << "the series stops";
    EXPECT_EQ(Camera()->IsPreviewing(), 1) << "live video goes on";
    EXPECT_EQ(m_pView->m_canvases.size(), 1u) << "no canvas for the picture that failed";
    const std::vector<std::wstring> messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    const CString strShot = Camera()->GetLastSnapshotPath();
    EXPECT_NE(messages[0].find(strShot.GetString()), std::wstring::npos)
        << "the message names the picture";
    EXPECT_NE(strShot, m_pView->m_canvases[0]->picturePath);
}

} // namespace
} // namespace e2etest
