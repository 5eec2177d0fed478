// The UVC camera object over the stand-in: the tables by camera type, the parameters a fresh
// "Config.ini" gives, the enumeration, full-screen rounding, the zoom, live video with the
// crossline, the two video formats, snapshots, a movie, the settings' order and the parameter
// dialog's OK and Cancel.
#include "UvcFixture.h"

#include "ClasslynxApi.h"
#include "uvc/CUvcParamDlg.h"

#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace uvctest {
namespace {

using platform::user::AnswerDialog;

// Drives the camera object through a fixture that describes the attached cameras in a string and
// records the backend calls. Most checks compare the recorded parameter calls, or values read back
// from the backend, with what the object should have sent. The fixtures build on each other: live
// video at 640 x 480, then the parameter dialog over it, then the property page opened from that
// dialog. Dialog answers are registered before the modal call, because that call does not return
// until the dialog closes. ClearCalls separates the opening traffic from the calls under test.
struct TableCase {
    const char* cameras;
    int count;
    std::pair<int, int> first;
    std::pair<int, int> last;
};

class UvcTables : public UvcFixture, public ::testing::WithParamInterface<TableCase> {
protected:
    // The description must reach the base before a camera is opened, hence through the constructor
    // and not in the test body.
    UvcTables() : UvcFixture(GetParam().cameras) {}
};

TEST_P(UvcTables, TheCountOfTheFamilysResolutionsChoosesItsTable)
{
    CUvcCameraDevice* pCamera = Open();
    ASSERT_NE(pCamera->GetHandle(), nullptr);
    int nCount = 0;
    const ResolutionEntry* pList = pCamera->GetResolutionList(&nCount);
    // Has to stop the test on failure, since nCount - 1 is used as an index below.
    ASSERT_EQ(nCount, GetParam().count);
    EXPECT_EQ(std::make_pair(pList[0].width, pList[0].height), GetParam().first);
    EXPECT_EQ(std::make_pair(pList[nCount - 1].width, pList[nCount - 1].height), GetParam().last);
    EXPECT_EQ(pCamera->SupportsExposureUnit(), 0);
}

// Counts 4 and 5 lie on either side of the limit. Both family tables begin and end with the same
// sizes, so the number of entries, 3 or 8, is what tells them apart. The third camera is outside
// the family and gets its six entries without a mode count.
INSTANTIATE_TEST_SUITE_P(
    ByCamera, UvcTables,
    ::testing::Values(TableCase{"type=0x5001,modes=4", 3, {2592, 1944}, {640, 480}},
                      TableCase{"type=0x5001,modes=5", 8, {2592, 1944}, {640, 480}},
                      TableCase{"type=0x2001", 6, {1600, 1200}, {320, 240}}));

using UvcCamera = UvcFixture;

TEST_F(UvcCamera, AFreshConfigStartsTheCameraWithItsOpeningValues)
{
    CUvcCameraDevice* pCamera = Open();
    ASSERT_NE(pCamera->GetHandle(), nullptr);
    // Pairs of parameter id and value in the order of PushParams, with the automatic switches 19
    // and 20 at the end. A changed default in kParams or a moved id in the opening order shows up
    // here.
    const std::vector<std::pair<int, int>> expected = {
        {17, 1},   {18, 0}, {1, 32}, {0, 128}, {2, 0},  {3, 32}, {4, 32}, {16, 120},
        {6, 4650}, {7, 0},  {10, 0}, {15, -4}, {14, 0}, {13, 0}, {19, 0}, {20, 0}};
    const auto sent = SetParams();
    // Guards the copy of the first 16 calls below against a shorter list.
    ASSERT_GE(sent.size(), expected.size());
    const std::vector<std::pair<int, int>> first(sent.begin(), sent.begin() + 16);
    EXPECT_EQ(first, expected);
    int nValue = 0;
    // Asks the backend rather than the object, which proves that the value arrived there.
    ASSERT_EQ(ClasslynxApi.QM_GetParam(pCamera->GetHandle(), CLASSLYNX_PARAM_GAMMA, &nValue), 0);
    EXPECT_EQ(nValue, 120);
}

class UvcEnumeration : public UvcFixture {
protected:
    // The semicolon separates two cameras, which take the indexes 0 and 1 in this order.
    UvcEnumeration() : UvcFixture("type=0x5001;type=0x2001") {}
};

TEST_F(UvcEnumeration, TheFamilyIsNamedOthersAreUnknownNumberedFromZero)
{
    CUvcCameraDevice* pCamera = Open();
    // Runs while the object already holds camera 0, so the enumeration has to open that camera a
    // second time.
    pCamera->EnumerateDevices();
    const auto devices = pCamera->GetDeviceList();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_STREQ(devices[0].friendlyName.GetString(), kUvcFamilyModelName);
    EXPECT_STREQ(devices[1].friendlyName.GetString(), L"UNKNOWN");
    EXPECT_EQ(devices[0].deviceIndex, 0);
    EXPECT_EQ(devices[1].deviceIndex, 1);
}

TEST_F(UvcCamera, FullScreenRoundsTheVideoDownToMultiplesOfFour)
{
    // The parent is made larger than the view so that it leaves room for the odd size set next.
    m_pView->GetParent()->MoveWindow(0, 0, 1200, 1000);
    CRect rcFrame;
    m_pView->GetParent()->GetClientRect(&rcFrame);
    m_pView->MoveWindow(0, 0, 1023, 767);
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    // Confirms that no border or scroll bar took part of the area, which would spoil the expected
    // rounding.
    ASSERT_EQ(rcClient.Size(), CSize(1023, 767));
    CUvcCameraDevice* pCamera = Open();
    pCamera->SetFullScreen(1);
    // Drops the layouts made so far, so the last one recorded belongs to the preview.
    ClearCalls();
    pCamera->StartPreview(m_pView);
    ASSERT_FALSE(ViewWindows().empty());
    // 1023 becomes 255 * 4 = 1020 and 767 becomes 191 * 4 = 764, with the origin staying at 0, 0.
    EXPECT_EQ(ViewWindows().back(), (std::vector<int>{0, 0, 1020, 764}));
}

TEST_F(UvcCamera, ZoomIsSixOnZeroOffAndAppliedAgainAfterAResolutionChange)
{
    CUvcCameraDevice* pCamera = Open();
    ClearCalls();
    pCamera->SetVideoZoom(1);
    pCamera->SetResolution(1);
    pCamera->SetVideoZoom(0);
    // Parameter 10 is the zoom. The first 6 comes from switching it on, the second from
    // SetResolution sending it again, and the 0 from switching it off.
    const std::vector<std::pair<int, int>> expected = {{10, 6}, {10, 6}, {10, 0}};
    EXPECT_EQ(SetParams(), expected);
    EXPECT_EQ(pCamera->GetResolution(), CSize(1280, 960));
}

class UvcLive : public UvcFixture {
protected:
    // A type outside the family gives the six-entry table, where index 4 is 640 x 480.
    UvcLive() : UvcFixture("type=0x2001,size=640x480,fps=100") {}
    CUvcCameraDevice* StartLive()
    {
        CUvcCameraDevice* pCamera = Open();
        pCamera->SetResolution(4); // 640 x 480
        pCamera->StartPreview(m_pView);
        // A positive rate shows that frames are flowing before a test goes on. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(WaitFor([&] { return pCamera->GetFrameRate() > 0.0f; }));
        return pCamera;
    }
};

TEST_F(UvcLive, TheCrosslineIsBurntIntoTheFrames)
{
    CUvcCameraDevice* pCamera = StartLive();
    ASSERT_EQ(pCamera->GetResolution(), CSize(640, 480));
    pCamera->SetStretch(0);
    // The offset 9000 lies far beyond the 640 columns, so the line is expected at the last column,
    // 639.
    pCamera->EnableCrossLine(1, 9000, 100);
    std::vector<BYTE> frame(640 * 480 * 3);
    // Polls, because the new crossline reaches a frame only when the stream thread next draws one.
    ASSERT_TRUE(WaitFor([&] {
        if (ClasslynxApi.QM_GetRgbFrame(pCamera->GetHandle(), frame.data()) != 0)
            return false;
        // The rows are stored bottom-up, so the bottom row starts at byte 0 and its last pixel at
        // 639 * 3 = 1917.
        const BYTE* p = &frame[(639) * 3]; // bottom row, last column
        return p[0] == 0 && p[1] == 0 && p[2] == 255;
    })) << "an offset outside the frame draws at its edge";
}

TEST_F(UvcLive, BothVideoFormatsDeliverTheSameSceneWithinTheirLoss)
{
    CUvcCameraDevice* pCamera = Open();
    pCamera->SetResolution(4); // 640 x 480; not live, so each grab renders the same frame
    std::vector<BYTE> frames[2];
    for (int format = 0; format < 2; ++format) {
        // Parameter 17 is the video format: 0 for the first pass, 1 for the second.
        ASSERT_EQ(ClasslynxApi.QM_SetParam(pCamera->GetHandle(), 17, format), 0);
        frames[format].resize(640 * 480 * 3);
        ASSERT_EQ(ClasslynxApi.QM_GetRgbFrame(pCamera->GetHandle(), frames[format].data()), 0);
    }
    double difference = 0.0;
    // Sums the absolute difference of each byte pair; divided by the 921,600 bytes of a frame it
    // becomes a mean per colour value.
    for (size_t i = 0; i < frames[0].size(); ++i)
        difference += std::abs(int{frames[0][i]} - int{frames[1][i]});
    difference /= static_cast<double>(frames[0].size());
    // The lower bound proves that the format switch took effect, since identical frames would give
    // 0. The upper bound below proves that both still show the same scene.
    EXPECT_GT(difference, 0.05) << "YUYV and JPEG lose differently";
    EXPECT_LT(difference, 8.0);
}

TEST_F(UvcLive, SnapshotsOfEveryTypeAndAMovieAreReadByOutsideTools)
{
    // The skips come first, so a machine without these tools opens no camera.
    SKIP_WITHOUT_PIL();
    SKIP_WITHOUT_FFMPEG();
    CUvcCameraDevice* pCamera = StartLive();
    // In the order of the image types 1 to 3, so type nType is found at nType - 1.
    const char* const formats[] = {"BMP", "JPEG", "TIFF"};
    for (int nType = 1; nType <= 3; ++nType) {
        pCamera->SetImageType(nType);
        pCamera->TakeSnapshot();
        // Each snapshot must have been reported by the time TakeSnapshot returns, without waiting.
        ASSERT_EQ(m_pFrame->snapshots.size(), size_t(nType));
        const auto picture =
            testsupport::ReadWithPil(platform::core::WideToUtf8(m_pFrame->snapshots.back()));
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.format, formats[nType - 1]);
        EXPECT_EQ(picture.width, 640);
    }
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    std::filesystem::path movie;
    // Waits for a movie larger than 4096 bytes, so that it holds more than its first headers when
    // recording stops.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& entry : std::filesystem::directory_iterator(
                 platform::core::WideToUtf8(m_app.Folder().GetString())))
            if (entry.path().extension() == ".avi" && entry.file_size() > 4096)
                movie = entry.path();
        return !movie.empty();
    }));
    // Stopped before the probe, so the file is no longer being written while it is read.
    pCamera->StopRecording(m_pView);
    EXPECT_EQ(testsupport::ProbeVideoStream(movie.string()).at("width"), "640");
}

TEST_F(UvcCamera, TheSettingsAreWrittenInTheirOrder)
{
    CUvcCameraDevice* pCamera = Open();
    pCamera->SaveSettings();
    // Setting optionxform to str keeps the case of the keys, which configparser would otherwise
    // lower. The four size keys are skipped because SaveSettings does not write them, so their
    // place is not fixed by it.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(strict=False)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1])\n"
                               "skip=('Width','Height','ShoutWidth','ShoutHeight')\n"
                               "print(' '.join(k for k in c['UVC'] if k not in skip))\n";
    const auto result = testsupport::RunTool(
        std::string(testsupport::kPython) + " -c " + testsupport::Quoted(script) + " " +
        testsupport::Quoted(platform::core::WideToUtf8(ConfigPath().GetString())));
    ASSERT_EQ(result.status, 0);
    // The first six keys follow the single writes of SaveSettings, the rest the rows of kParams;
    // print adds the line break.
    EXPECT_EQ(result.output, "ImgType NameType CROSSLINE CROSSCENTER CROSS_OFFX CROSS_OFFY "
                             "ColorMode FlipMode Contrast Brightness Hue Saturation Sharpness "
                             "Gamma AEing AWBing WhiteBalance BacklightCompensation Zoom Expouse "
                             "OffsetX OffsetY\n");
}

// The dialog over live video: act runs inside it, then the button is pressed.
class UvcDialog : public UvcLive {
protected:
    void Run(CUvcCameraDevice* pCamera, const std::function<void(HWND)>& act, int nButton)
    {
        // ShowParamDialog returns silently without a handle or preview, so the flag is what proves
        // that the dialog appeared.
        bool bRan = false;
        AnswerDialog(
            CUvcParamDlg::IDD,
            [&](HWND hDlg) {
                bRan = true;
                act(hDlg);
                return nButton;
            },
            1);
        pCamera->ShowParamDialog();
        EXPECT_TRUE(bRan);
    }
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand to reach
    // OnFormatChange.
    static void Choose(HWND hDlg, int nIndex)
    {
        ::SendDlgItemMessageW(hDlg, CUvcParamDlg::IDC_FORMAT, CB_SETCURSEL, nIndex, 0);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CUvcParamDlg::IDC_FORMAT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, CUvcParamDlg::IDC_FORMAT)));
    }
};

TEST_F(UvcDialog, CancelWithAutoExposureOnPutsBackAllButTheExposure)
{
    // Written before the camera opens, because Open is what reads the file.
    WriteConfig(L"ColorMode", 0);
    WriteConfig(L"AEing", 1);
    CUvcCameraDevice* pCamera = StartLive();
    const HANDLE h = pCamera->GetHandle();
    Run(
        pCamera,
        [&](HWND hDlg) {
            // Called inside the dialog, so the record holds just the dialog's own calls and the
            // restore that follows.
            ClearCalls();
            // Goes to format 1 and back to 0, which leaves the format equal to the one at open.
            Choose(hDlg, 1);
            Choose(hDlg, 0);
            ClasslynxApi.QM_SetParam(h, CLASSLYNX_PARAM_CONTRAST, 50);
            ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CUvcParamDlg::IDC_SAVE, BN_CLICKED), 0);
        },
        IDCANCEL);
    const auto sent = SetParams();
    std::vector<int> formats;
    for (const auto& [nId, nValue] : sent)
        if (nId == CLASSLYNX_PARAM_VIDEO_FORMAT)
            formats.push_back(nValue);
    // The two entries come from the two choices above; a third would mean that RestoreParams sent
    // the format needlessly.
    EXPECT_EQ(formats, (std::vector<int>{1, 0})) << "the format at open is not sent again";
    // Id 15 is the exposure, which must not be sent while the camera controls it.
    EXPECT_TRUE(
        std::none_of(sent.begin(), sent.end(), [](const auto& call) { return call.first == 15; }));
    int nContrast = 0;
    ClasslynxApi.QM_GetParam(h, CLASSLYNX_PARAM_CONTRAST, &nContrast);
    // The 50 set behind the object's back has been replaced by the 32 it held.
    EXPECT_EQ(nContrast, 32);
}

TEST_F(UvcDialog, OkReadsTheValuesBackAndAFailedReadKeepsTheMember)
{
    CUvcCameraDevice* pCamera = StartLive();
    const HANDLE h = pCamera->GetHandle();
    // The hue becomes 9 in the camera, but its read fails, so the member must stay at 0 while
    // contrast follows to 44.
    FailReadsOf(CLASSLYNX_PARAM_HUE);
    Run(
        pCamera,
        [&](HWND hDlg) {
            Choose(hDlg, 0);
            ClasslynxApi.QM_SetParam(h, CLASSLYNX_PARAM_CONTRAST, 44);
            ClasslynxApi.QM_SetParam(h, CLASSLYNX_PARAM_HUE, 9);
        },
        IDOK);
    EXPECT_EQ(pCamera->GetColorMode(), 0);
    EXPECT_EQ(pCamera->GetParamValue(CLASSLYNX_PARAM_CONTRAST), 44);
    EXPECT_EQ(pCamera->GetParamValue(CLASSLYNX_PARAM_HUE), 0);
}

// The camera's own property page, opened by the parameter dialog's button: the boxes are
// control 1000 + setting id and the labels carry the ranges of the library's table.
class UvcPropertyPage : public UvcDialog {
protected:
    static constexpr int kBrightnessBox = 1000 + CLASSLYNX_PARAM_BRIGHTNESS;
    static constexpr int kContrastBox = 1000 + CLASSLYNX_PARAM_CONTRAST;
    static constexpr int kExposureBox = 1000 + 15;

    // Opens the property page from the parameter dialog; act edits it and returns the button.
    void OpenPage(
        CUvcCameraDevice* pCamera, const std::function<int(HWND)>& act,
        const std::function<void()>& afterPage = [] {})
    {
        bool bPageRan = false;
        // Registered before Run, because the page opens from within the parameter dialog's answer.
        // It is matched by template id 0, the id that also finds it among the shown dialogs later.
        AnswerDialog(
            0,
            [&](HWND hPage) {
                bPageRan = true;
                return act(hPage);
            },
            1);
        Run(
            pCamera,
            [&](HWND hDlg) {
                ::SendMessageW(hDlg, WM_COMMAND,
                               MAKEWPARAM(CUvcParamDlg::IDC_PROPERTY_PAGES, BN_CLICKED), 0);
                // Runs after the page has closed but before the parameter dialog's OK, so it sees
                // the camera before the object reads the values back.
                afterPage();
            },
            IDOK);
        EXPECT_TRUE(bPageRan);
    }
    int Read(HANDLE h, int nId) const
    {
        // The start value lies outside the ranges checked here, so a read that wrote nothing
        // stands out.
        int nValue = -999;
        EXPECT_EQ(ClasslynxApi.QM_GetParam(h, nId, &nValue), 0);
        return nValue;
    }
};

TEST_F(UvcPropertyPage, OkAppliesEveryBoxClampedToItsRange)
{
    CUvcCameraDevice* pCamera = StartLive();
    const HANDLE h = pCamera->GetHandle();
    OpenPage(pCamera, [](HWND hPage) {
        EXPECT_EQ(::GetDlgItemInt(hPage, kBrightnessBox, nullptr, TRUE), 128u);
        // GetDlgItemInt returns an unsigned number even for signed input; the cast turns it back
        // into -4.
        EXPECT_EQ(static_cast<int>(::GetDlgItemInt(hPage, kExposureBox, nullptr, TRUE)), -4);
        ::SetDlgItemTextW(hPage, kBrightnessBox, L"200");
        ::SetDlgItemTextW(hPage, kContrastBox, L"999");
        ::SetDlgItemTextW(hPage, kExposureBox, L"-7");
        return IDOK;
    });
    EXPECT_EQ(Read(h, CLASSLYNX_PARAM_BRIGHTNESS), 200);
    // The 999 typed into the box ends at the upper limit 64, and the object must have read that
    // value, not the typed one.
    EXPECT_EQ(Read(h, CLASSLYNX_PARAM_CONTRAST), 64);
    EXPECT_EQ(Read(h, 15), -7);
    EXPECT_EQ(pCamera->GetParamValue(CLASSLYNX_PARAM_CONTRAST), 64) << "read back by Lumivue";

    const auto shown = platform::user::ShownDialogs();
    const auto page = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& dialog) { return dialog.templateId == 0; });
    ASSERT_NE(page, shown.end());
    std::vector<std::wstring> labels;
    for (const auto& control : page->controls)
        if (control.className == L"Static")
            labels.push_back(control.text);
    // The labels carry each range as text, so a changed limit in the library's table fails here.
    for (const wchar_t* label :
         {L"Brightness (0..255):", L"White balance (2800..6500):", L"Exposure (-13..-1):"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end())
            << platform::core::WideToUtf8(label);
}

TEST_F(UvcPropertyPage, AnEditReachesTheCameraAtOnceAndCancelPutsItBack)
{
    CUvcCameraDevice* pCamera = StartLive();
    const HANDLE h = pCamera->GetHandle();
    OpenPage(
        pCamera,
        [&](HWND hPage) {
            ::SetDlgItemTextW(hPage, kBrightnessBox, L"40");
            ::SetDlgItemTextW(hPage, kContrastBox, L"not a number");
            // Checked with the page still open, which proves that the edit was applied without a
            // button.
            EXPECT_EQ(Read(h, CLASSLYNX_PARAM_BRIGHTNESS), 40);
            // Text that is no number sends nothing, so the contrast keeps its 32.
            EXPECT_EQ(Read(h, CLASSLYNX_PARAM_CONTRAST), 32);
            return IDCANCEL;
        },
        [&] { EXPECT_EQ(Read(h, CLASSLYNX_PARAM_BRIGHTNESS), 128); });
}

} // namespace
} // namespace uvctest
