// Recordings of the DirectShow camera (the rate of [TPF], with and without the compressor, as
// ffprobe reads them), the compressor's name and its failure, live video around a recording,
// and the dialogs that change the format and the compressor.
#include "DShowFixture.h"

#include "dshow/CCompressorDlg.h"

#include "CTunerbox.h"

#include "core/StringConv.h"
#include "dshow/PropertyPages.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"
#include "win32/controls.h"
#include "win32/dialog.h"

namespace dshowcamtest {
namespace {

using platform::user::ShownDialogs;

// One recording: the settings stored beforehand and what ffprobe must read from the finished file.
struct MovieCase {
    const char* name;
    const wchar_t* rate;       // [TPF] cap64, null for none
    const wchar_t* compressor; // [Video] SCompressor with bCompressor 1, null for none
    const char* frameRate;
    const char* codec;
};

class MovieTest : public DShowFixture, public testing::WithParamInterface<MovieCase> {};

TEST_P(MovieTest, RecordsAtTheStoredRateThroughTheChosenCompressor)
{
    SKIP_WITHOUT_FFMPEG();
    const MovieCase& c = GetParam();
    // A null leaves the key unwritten, so the case runs the fallback for a missing value, not that
    // for a stored 0.
    if (c.rate != nullptr)
        WriteConfig(L"TPF", L"cap64", c.rate);
    if (c.compressor != nullptr) {
        WriteConfig(L"Video", L"bCompressor", L"1");
        WriteConfig(L"Video", L"SCompressor", c.compressor);
    }
    CDShowCameraDevice* pCamera = MakeCamera();
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    EXPECT_EQ(pCamera->UsesCompressor(), c.compressor != nullptr ? 1 : 0);
    // Two frames must have left the pin before the recording stops, since the packet count at the
    // end asks for two.
    ASSERT_TRUE(WaitFor([&] { return Delivered(pCamera) >= 2; }));
    pCamera->StopRecording(nullptr);
    // The program folder is private to the test, so the one movie found there is this recording.
    const std::vector<std::wstring> movies =
        testsupport::FilesIn(m_app.Folder().GetString(), L".avi");
    ASSERT_EQ(movies.size(), 1u);
    const auto stream = testsupport::ProbeVideoStream(platform::core::WideToUtf8(movies[0]));
    EXPECT_EQ(stream.at("r_frame_rate"), c.frameRate);
    EXPECT_EQ(stream.at("codec_name"), c.codec);
    EXPECT_EQ(stream.at("width"), "64");
    EXPECT_GE(std::stoi(stream.at("nb_read_packets")), 2);
}

// Without a stored rate the fallback of 4 applies. The key cap64 fits because the stream of the
// plugged source is 64 wide. The part name MJPEG and the full name lead to the same codec.
INSTANTIATE_TEST_SUITE_P(
    Movies, MovieTest,
    testing::Values(MovieCase{"FourWithoutRate", nullptr, nullptr, "4/1", "rawvideo"},
                    MovieCase{"TwentyFiveStored", L"25", nullptr, "25/1", "rawvideo"},
                    MovieCase{"FourCompressed", nullptr, L"MJPEG", "4/1", "mjpeg"},
                    MovieCase{"TwentyFiveCompressed", L"25", L"MJPEG Compressor", "25/1", "mjpeg"}),
    [](const auto& test) { return std::string(test.param.name); });

// A stored compressor name, and whether a compressor is expected to be found by it.
struct CompressorCase {
    const wchar_t* name;
    bool found;
};

class CompressorNameTest : public DShowFixture,
                           public testing::WithParamInterface<CompressorCase> {};

TEST_P(CompressorNameTest, TheCompressorIsFoundByTextInItsNameOrTheRecordingFails)
{
    WriteConfig(L"Video", L"bCompressor", L"1");
    WriteConfig(L"Video", L"SCompressor", GetParam().name);
    // Arranged beforehand, because the dialog comes up inside StartRecording, which does not
    // return until it is answered. When the compressor is found no dialog appears and the answer
    // goes unused.
    platform::user::AnswerDialog(157, platform::user::PressButton(3));
    CDShowCameraDevice* pCamera = MakeCamera();
    pCamera->StartRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), GetParam().found ? 1 : 0);
    const auto shown = ShownDialogs();
    if (GetParam().found) {
        EXPECT_NE(pCamera->GetGraph()->GetCompressorFilter(), nullptr);
        EXPECT_TRUE(shown.empty());
        pCamera->StopRecording(nullptr);
        return;
    }
    EXPECT_EQ(pCamera->GetGraph(), nullptr) << "the failed build closed the camera";
    // Exactly one message: the failure is reported once.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, 157);
    EXPECT_EQ(shown[0].ControlText(1081), L"The compressor could not be connected!");
    EXPECT_EQ(shown[0].caption, L"Scopyra");
    EXPECT_TRUE(testsupport::FilesIn(m_app.Folder().GetString(), L".avi").empty())
        << "no movie was begun";
}

// The compressor at hand is named MJPEG Compressor. Text from anywhere in the name finds it, and
// case counts: MJPEG and Compressor match, mjpeg and XVID do not.
INSTANTIATE_TEST_SUITE_P(Names, CompressorNameTest,
                         testing::Values(CompressorCase{L"MJPEG", true},
                                         CompressorCase{L"Compressor", true},
                                         CompressorCase{L"mjpeg", false},
                                         CompressorCase{L"XVID", false}));

TEST_F(DShowFixture, LiveVideoStopsForARecordingAndComesBackWithTheView)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    // Live video is not stopped by the test: StartRecording ends it, and StopRecording restarts it
    // when given a view.
    pCamera->StartRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), 1);
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
    pCamera->StopRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), 0);
    EXPECT_EQ(pCamera->IsPreviewing(), 1) << "live video ran before";

    // Live video runs again at this point, as in the first round, so the missing view alone makes
    // the different ending.
    pCamera->StartRecording(m_pView);
    pCamera->StopRecording(nullptr);
    EXPECT_EQ(pCamera->IsPreviewing(), 0) << "without a view live video stays stopped";
    EXPECT_EQ(pCamera->GetGraph(), nullptr);
}

TEST_F(DShowFixture, TheFormatPageSetsTheStreamSize)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    std::wstring caption;
    // The handler runs inside ShowFormatDialog, while the captured caption is still alive.
    platform::user::AnswerDialog(platform::dshow::kPropertyFrameTemplateId, [&](HWND frame) {
        WCHAR text[64] = {};
        ::GetWindowTextW(frame, text, 64);
        caption = text;
        // The page is found in the frame by its template id. CB_SETCURSEL sent from code raises no
        // CBN_SELCHANGE, so that message is sent by hand to tell the page of the choice; index 1
        // is 128x96.
        HWND page = ::GetDlgItem(frame, platform::dshow::kStreamFormatPageTemplateId);
        ::SendDlgItemMessageW(page, platform::dshow::kStreamFormatSizeList, CB_SETCURSEL, 1, 0);
        ::SendMessageW(page, WM_COMMAND,
                       MAKEWPARAM(platform::dshow::kStreamFormatSizeList, CBN_SELCHANGE), 0);
        return IDOK;
    });
    pCamera->ShowFormatDialog();
    EXPECT_EQ(caption, L"Capture") << "captioned with the pin's name";
    EXPECT_EQ(pCamera->GetResolution(), CSize(128, 96));
    EXPECT_EQ(ReadConfig(L"Pin", L"Width"), 128);
    EXPECT_EQ(ReadConfig(L"Pin", L"Height"), 96);
    // Counted after the dialog has closed, so a further frame shows that the graph was restarted
    // with the new format.
    const long start = Delivered(pCamera);
    EXPECT_TRUE(WaitFor([&] { return Delivered(pCamera) > start; })) << "the graph runs again";
    pCamera->SetResolution(0);
    EXPECT_EQ(pCamera->GetResolution(), CSize(64, 48));
    EXPECT_EQ(ReadConfig(L"Pin", L"Width"), 64);
    // The list has two entries, so index 5 is refused and the size set before stays.
    pCamera->SetResolution(5); // outside the list
    EXPECT_EQ(pCamera->GetResolution(), CSize(64, 48));
}

TEST_F(DShowFixture, TheParameterDialogIsTheDevicesOwnPage)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    pCamera->ShowParamDialog(); // no graph: nothing is shown
    EXPECT_TRUE(ShownDialogs().empty());
    StartLive(pCamera);
    // Types a value into the device's page and closes with OK, the step that has to carry it to
    // the device.
    platform::user::AnswerDialog(
        platform::dshow::kPropertyFrameTemplateId,
        [](HWND frame) {
            HWND page = ::GetDlgItem(frame, platform::dshow::kCameraControlPageTemplateId);
            ::SetDlgItemTextW(page, platform::dshow::kCameraControlExposure, L"321");
            return IDOK;
        },
        1);
    pCamera->ShowParamDialog();
    long exposure = 0;
    ASSERT_EQ(pCamera->GetTunerbox()->GetExposure(exposure), 0);
    // Read back through the tunerbox and not from the page, so the value has reached the device.
    EXPECT_EQ(exposure, 321);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].caption, L"") << "the filter's pages come without a caption";
}

TEST_F(DShowFixture, TheCompressorChoiceIsStoredOnOkOnly)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    // Starts as true, so the check below fails if the handler does not run.
    bool listEnabledAtOpen = true;
    std::wstring listed;
    platform::user::AnswerDialog(
        CCompressorDlg::IDD,
        [&](HWND dialog) {
            HWND list = ::GetDlgItem(dialog, CCompressorDlg::IDC_COMPRESSOR_LIST);
            // Read before the click on the option below, which may change the state of the list.
            listEnabledAtOpen = ::IsWindowEnabled(list);
            WCHAR text[64] = {};
            ::GetWindowTextW(list, text, 64);
            listed = text;
            ::SendMessageW(::GetDlgItem(dialog, CCompressorDlg::IDC_USE_COMPRESSOR), BM_CLICK, 0,
                           0);
            return IDOK;
        },
        1);
    pCamera->ChooseCompressor();
    EXPECT_FALSE(listEnabledAtOpen) << "stored 0: the list is disabled";
    // The list shows the compressor's name although it is disabled.
    EXPECT_EQ(listed, L"MJPEG Compressor");
    EXPECT_EQ(ReadConfig(L"Video", L"bCompressor"), 1);
    EXPECT_EQ(ReadConfigText(L"Video", L"SCompressor"), L"MJPEG Compressor");
    EXPECT_EQ(pCamera->UsesCompressor(), 1);

    // A second answer for the second dialog: it picks no compressor and then cancels.
    platform::user::AnswerDialog(
        CCompressorDlg::IDD,
        [&](HWND dialog) {
            ::SendMessageW(::GetDlgItem(dialog, CCompressorDlg::IDC_NO_COMPRESSOR), BM_CLICK, 0, 0);
            return IDCANCEL;
        },
        1);
    pCamera->ChooseCompressor();
    // The first round left 1 stored, so a choice kept in spite of Cancel would show as 0.
    EXPECT_EQ(ReadConfig(L"Video", L"bCompressor"), 1) << "Cancel stores nothing";
}

} // namespace
} // namespace dshowcamtest
