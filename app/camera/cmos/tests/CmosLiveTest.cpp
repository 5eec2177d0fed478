// Live video through Pixlynx: frames reach the camera object's frame callback (which burns the
// crossline in), snapshots of every type and their failures, fixed-resolution and timed
// snapshots, recording, resolution changes, the image switches, auto exposure and white balance,
// and a camera pulled out during live video.
#include "CmosFixture.h"

#include "PixlynxApi.h"

#include "testsupport/OutsideTools.h"
#include "user/WindowImage.h"

#include <QImage>

#include <algorithm>
#include <filesystem>

namespace cmostest {
namespace {

using CmosLive = CmosFixture;

// Keeps the low byte of each wide character, so the result names the same file as long as the path
// is plain ASCII.
std::string Narrow(const CString& text)
{
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i)
        narrow.push_back(static_cast<char>(text[i]));
    return narrow;
}

// A camera in live video at 640 x 480.
CCmosCameraDevice* StartLive(CCmosCameraDevice* pCamera, CWnd* pView)
{
    // Index 3 is the 640 x 480 entry of the resolution table. It is set before the preview starts
    // so that the stream begins at that size.
    pCamera->SetResolution(3);
    pCamera->StartPreview(pView);
    return pCamera;
}

// The colour the view shows at (x, y) of its client area.
QRgb ViewPixel(CWnd* pView, int x, int y)
{
    const QImage image = platform::user::CaptureWindowImage(pView->GetSafeHwnd());
    // A failed capture or a point past the right or bottom edge gives 0, which IsRed turns down,
    // so a wait for red simply tries again.
    if (image.isNull() || x >= image.width() || y >= image.height())
        return 0;
    return image.pixel(x, y);
}

// Asks for pure 255, 0, 0 without tolerance: a line pixel blended with its neighbours does not
// count.
bool IsRed(QRgb colour)
{
    return qRed(colour) == 255 && qGreen(colour) == 0 && qBlue(colour) == 0;
}

// The video at its own size in the 800 x 600 view: a 640 x 480 frame sits at (80, 60).
constexpr int kLeft = 80;
constexpr int kTop = 60;

TEST_F(CmosLive, PreviewDrawsFramesWithTheCrosslineBurntIn)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    ASSERT_EQ(pCamera->IsPreviewing(), 1);
    // Without this the 4:3 frame would be fitted to the whole 800 x 600 view, and the offsets
    // below, which count one screen pixel per frame pixel, would miss the line.
    pCamera->SetStretch(0);
    ASSERT_EQ(pCamera->GetVideoOrigin(), CPoint(kLeft, kTop));
    ASSERT_TRUE(WaitFor([&] { return pCamera->GetFrameRate() > 0.0f; }));
    // The horizontal line lies on row 480 - 50 of the bottom-up frame, 49 from the top.
    pCamera->EnableCrossLine(1, 100, 50);
    // The line shows up with a later frame, hence the wait; the checks after it read the same line
    // and need none. Row 430 from the bottom is 479 - 430 = 49 from the top.
    ASSERT_TRUE(WaitFor([&] { return IsRed(ViewPixel(m_pView, kLeft + 320, kTop + 49)); }));
    for (int x : {0, 639})
        EXPECT_TRUE(IsRed(ViewPixel(m_pView, kLeft + x, kTop + 49))) << x;
    for (int y : {0, 200, 479})
        EXPECT_TRUE(IsRed(ViewPixel(m_pView, kLeft + 100, kTop + y))) << y;
    EXPECT_FALSE(IsRed(ViewPixel(m_pView, kLeft + 300, kTop + 300)));
    // Offsets outside the frame clamp to its last column and its top row.
    pCamera->EnableCrossLine(1, 5000, 0);
    // Column 5000 becomes 639. Offset 0 would be frame row 480, one past the last, and becomes
    // 479, which is the top row on the screen.
    ASSERT_TRUE(WaitFor([&] { return IsRed(ViewPixel(m_pView, kLeft + 639, kTop + 300)); }));
    EXPECT_TRUE(IsRed(ViewPixel(m_pView, kLeft + 10, kTop)));
    pCamera->EnableCrossLine(0, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsRed(ViewPixel(m_pView, kLeft + 639, kTop + 300)); }));
    pCamera->StopPreview();
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
}

// Whether the view shows a red row (bRow) or column through the whole video rectangle within
// two pixels of nAt.
bool ShowsRedLine(CWnd* pView, const CRect& video, bool bRow, int nAt)
{
    const QImage image = platform::user::CaptureWindowImage(pView->GetSafeHwnd());
    if (image.isNull())
        return false;
    // Rounding in the scaling may move the line a little, so five neighbouring rows or columns are
    // tried. One of them must be red at all three points; red points spread over different rows do
    // not add up to a line.
    for (int at = nAt - 2; at <= nAt + 2; ++at) {
        const int nLength = bRow ? video.Width() : video.Height();
        bool bWhole = true;
        for (int along : {5, nLength / 3, nLength - 6}) {
            const QPoint p = bRow ? QPoint(video.left + along, at) : QPoint(at, video.top + along);
            // The bounds test stands before the pixel read because nAt - 2 or nAt + 2 may lie
            // outside the picture.
            bWhole = bWhole && image.rect().contains(p) && IsRed(image.pixel(p));
        }
        if (bWhole)
            return true;
    }
    return false;
}

// A fitted video shows the 1280 x 1024 frame on 750 x 600 pixels and so skips frame rows and
// columns: the crossline stays whole on the screen wherever it lies.
TEST_F(CmosLive, ACrosslineOverAShrunkVideoIsShownWhole)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->StartPreview(m_pView);
    ASSERT_EQ(pCamera->GetVideoSize(), CSize(750, 600));
    const CRect video(CPoint(25, 0), CSize(750, 600));
    // About 1.7 frame columns share one screen column, so four neighbouring offsets cover lines
    // that plain scaling would keep as well as lines it would skip.
    for (int i = 0; i < 4; ++i) {
        const int x = 400 + i;
        const int y = 700 + i;
        pCamera->EnableCrossLine(1, x, y);
        // Frame column x and the bottom-up frame row 1024 - y, y - 1 from the top.
        const int nColumn = video.left + x * 750 / 1280;
        // For y = 700 this is 699 * 600 / 1024 = 409; for x = 400 the column is 25 + 400 * 750 /
        // 1280 = 259.
        const int nRow = video.top + (y - 1) * 600 / 1024;
        EXPECT_TRUE(WaitFor([&] {
            return ShowsRedLine(m_pView, video, true, nRow) &&
                   ShowsRedLine(m_pView, video, false, nColumn);
        })) << "crossline at "
            << x << ", " << y;
    }
    pCamera->StopPreview();
}

struct SnapshotType {
    int imageType;
    const char* extension;
    std::vector<unsigned char> magic;
};

class CmosSnapshot : public CmosFixture, public ::testing::WithParamInterface<SnapshotType> {};

TEST_P(CmosSnapshot, WritesTheFileAndTellsTheMainWindow)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    pCamera->SetImageType(GetParam().imageType);
    pCamera->SetNameType(1);
    pCamera->SetSnapshotFileName(L"ShotPictemp_0");
    pCamera->TakeSnapshot();
    // The size is checked right after the call, without a wait: TakeSnapshot has to write the file
    // and tell the main window before it returns.
    ASSERT_EQ(m_pFrame->snapshots.size(), 1u);
    const CString strPath(m_pFrame->snapshots[0].c_str());
    EXPECT_EQ(strPath, m_app.Folder() + L"ShotPictemp_0" + GetParam().extension);
    EXPECT_EQ(pCamera->GetLastSnapshotPath(), strPath);
    const std::vector<unsigned char> bytes = ReadBytes(strPath);
    // This has to stop the test on a short file, since std::equal reads magic.size() bytes from it
    // without looking for its end.
    ASSERT_GE(bytes.size(), GetParam().magic.size());
    EXPECT_TRUE(std::equal(GetParam().magic.begin(), GetParam().magic.end(), bytes.begin()));
    // The user name is used once; the next snapshot is time-stamped.
    pCamera->TakeSnapshot();
    ASSERT_EQ(m_pFrame->snapshots.size(), 2u);
    // The first "Shot_" must stand just behind the folder, so the file name begins with it. The
    // name used before, "ShotPictemp_0", does not contain "Shot_" and would fail here.
    EXPECT_EQ(m_pFrame->snapshots[1].find(L"Shot_"), m_app.Folder().GetLength() + 0u);
    if (GetParam().imageType == 3 && testsupport::HavePil()) {
        const testsupport::PilPicture picture = testsupport::ReadWithPil(Narrow(strPath));
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.format, "TIFF");
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CmosSnapshot,
                         ::testing::Values(SnapshotType{1, ".bmp", {'B', 'M'}},
                                           SnapshotType{2, ".jpg", {0xFF, 0xD8, 0xFF}},
                                           SnapshotType{3, ".tiff", {'I', 'I', 42, 0}}),
                         [](const ::testing::TestParamInfo<SnapshotType>& param) {
                             // Skips the dot, which GoogleTest does not accept in a test name:
                             // ".bmp" gives "bmp".
                             return std::string(param.param.extension + 1);
                         });

class CmosFailedSnapshot : public CmosFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CmosFailedSnapshot, IsShownOpensNothingAndEndsATimedSeries)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    pCamera->SetImageType(GetParam());
    pCamera->SetPictureFolder(m_app.Folder() + L"missing/");
    // The series has to be running first, or the 0 read from IsTimedSnapshotOn later would prove
    // nothing.
    ASSERT_EQ(pCamera->SetTimedSnapshot(1, 60.0f), 1);
    // The answer is set up before the snapshot because the message box is modal: TakeSnapshot does
    // not return until it is closed.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    pCamera->TakeSnapshot();
    EXPECT_TRUE(m_pFrame->snapshots.empty());
    EXPECT_EQ(pCamera->IsTimedSnapshotOn(), 0);
    const auto shown = platform::user::ShownDialogs();
    // Pixlynx's JPEG writer shows its own message first.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, platform::user::ShownKind::MessageBox);
    EXPECT_EQ(shown.back().text.rfind(L"The snapshot could not be saved: ", 0), 0u);
    EXPECT_NE(shown.back().text.find(L"missing/Shot_"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Types, CmosFailedSnapshot, ::testing::Values(1, 2, 3));

TEST_F(CmosLive, TimedSnapshotsRunOnlyDuringLiveVideo)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    EXPECT_EQ(pCamera->SetTimedSnapshot(1, 2.5f), 0);
    EXPECT_EQ(pCamera->IsTimedSnapshotOn(), 0);
    StartLive(pCamera, m_pView);
    EXPECT_EQ(pCamera->SetTimedSnapshot(1, 0.05f), 1);
    EXPECT_EQ(pCamera->IsTimedSnapshotOn(), 1);
    // The return value tells that the request was accepted, not the new state: switching off gives
    // 1 too.
    EXPECT_EQ(pCamera->SetTimedSnapshot(0, 0.0f), 1);
    EXPECT_EQ(pCamera->IsTimedSnapshotOn(), 0);
}

TEST_F(CmosLive, FixedSnapshotSwitchesScalesTheExposureAndSwitchesBack)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    const DWORD nExposure = pCamera->GetCapInfo().Exposure;
    pCamera->SetSnapshotResolution(0, 1280, 1024);
    pCamera->SetImageType(1);
    pCamera->BeginFixedSnapshot();
    ASSERT_EQ(m_pFrame->snapshots.size(), 1u);
    const BmpPicture bmp = ReadBmp(CString(m_pFrame->snapshots[0].c_str()));
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.width, 1280);
    EXPECT_EQ(bmp.height, 1024);
    // Read before EndFixedSnapshot is called: BeginFixedSnapshot itself has to put the live size
    // and exposure back before it returns.
    EXPECT_EQ(pCamera->GetResolution(), CSize(640, 480));
    EXPECT_EQ(pCamera->GetCapInfo().Exposure, nExposure);
    CapInfo info;
    // Asks the camera as well, since the object's own record could be right while the camera still
    // runs at the snapshot size.
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
    EXPECT_EQ(info.Width, 640u);
    EXPECT_EQ(info.Exposure, nExposure);
    pCamera->EndFixedSnapshot();
}

TEST_F(CmosLive, SnapshotResolutionFallsBackToTheLargestAndIsSaved)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->SetSnapshotResolution(2, 800, 600);
    EXPECT_EQ(pCamera->GetSnapshotResolution().width, 800);
    // Index 2 is valid, but 1000 x 1000 is not a size in the table, so the request falls back to
    // entry 0. The 800 x 600 request before it matches its entry and stays.
    pCamera->SetSnapshotResolution(2, 1000, 1000);
    const SnapshotResolution shot = pCamera->GetSnapshotResolution();
    EXPECT_EQ(shot.index, 0);
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 1024);
    EXPECT_EQ(ReadConfig(L"ShoutWidth"), 1280);
    EXPECT_EQ(ReadConfig(L"ShoutHeight"), 1024);
}

TEST_F(CmosLive, RecordingWithoutLiveVideoWritesAMovie)
{
    SKIP_WITHOUT_FFMPEG();
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->SetResolution(3);
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
    // Waits for frames, so that the movie has a picture in it before recording stops.
    ASSERT_TRUE(WaitFor([&] { return pCamera->GetFrameRate() > 0.0f; }));
    pCamera->StopRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), 0);
    std::vector<std::wstring> movies;
    // The test does not know the movie's full name, so it gathers every .avi file in the folder
    // and expects exactly one.
    for (const auto& entry : std::filesystem::directory_iterator(m_app.Dir().WideFolder()))
        if (entry.path().extension() == L".avi")
            movies.push_back(entry.path().wstring());
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(std::filesystem::path(movies[0]).filename().wstring().rfind(L"Video_", 0), 0u);
    const auto stream = testsupport::ProbeVideoStream(std::filesystem::path(movies[0]).string());
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "480");
}

TEST_F(CmosLive, ResolutionChangesReachTheCameraAndAreSaved)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->StartPreview(m_pView);
    pCamera->SetResolution(2);
    EXPECT_EQ(pCamera->GetResolution(), CSize(800, 600));
    EXPECT_EQ(ReadConfig(L"Width"), 800);
    EXPECT_EQ(ReadConfig(L"Height"), 600);
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
    EXPECT_EQ(info.Width, 800u);
    EXPECT_EQ(info.Height, 600u);
    // Fitted into the 800 x 600 view.
    EXPECT_EQ(pCamera->GetVideoSize(), CSize(800, 600));
    // The table's indexes run from 0 to 3; these two lie just outside on either side and must
    // leave the current size alone.
    for (int nIndex : {-1, 4}) {
        pCamera->SetResolution(nIndex);
        EXPECT_EQ(pCamera->GetResolution(), CSize(800, 600)) << nIndex;
    }
}

TEST_F(CmosLive, VideoIsFittedOrShownAtItsOwnSize)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->StartPreview(m_pView);
    // 1280 x 1024 into 800 x 600: r = 1.25, W / H = 1.333 >= r.
    EXPECT_EQ(pCamera->GetVideoSize(), CSize(750, 600));
    EXPECT_EQ(pCamera->GetVideoOrigin(), CPoint(25, 0));
    pCamera->SetStretch(0);
    EXPECT_EQ(pCamera->IsStretched(), 0);
    EXPECT_EQ(pCamera->GetVideoSize(), CSize(1280, 1024));
    // Centring would give (800 - 1280) / 2 = -240. A frame larger than the view starts at 0
    // instead, and the total size lets the view scroll over the rest.
    EXPECT_EQ(pCamera->GetVideoOrigin(), CPoint(0, 0));
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(1280, 1024));
}

TEST_F(CmosLive, ImageSwitchesReachTheCamera)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    pCamera->SetBlackWhite(1);
    EXPECT_EQ(pCamera->IsBlackWhite(), 1);
    pCamera->SetBlackWhite(0);
    EXPECT_EQ(pCamera->IsBlackWhite(), 0);
    // Black and white waits while clear view is on.
    pCamera->SetClearView(1);
    EXPECT_EQ(pCamera->SetBlackWhite(1), 0);
    EXPECT_EQ(pCamera->IsBlackWhite(), 0);
    pCamera->SetClearView(0);
    EXPECT_EQ(pCamera->IsClearViewOn(), 0);
    pCamera->SetVideoZoom(1);
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
    EXPECT_EQ(info.Control & CAPINFO_FLAG_DOUBLE_WINDOW, CAPINFO_FLAG_DOUBLE_WINDOW);
    EXPECT_EQ(pCamera->IsVideoZoomOn(), 1);
    pCamera->SetVideoZoom(0);
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
    EXPECT_EQ(info.Control & CAPINFO_FLAG_DOUBLE_WINDOW, 0);
    pCamera->SetLightAverage(1);
    EXPECT_EQ(pCamera->IsLightAverageOn(), 1);
}

TEST_F(CmosLive, ContinuousAutoExposureAndWhiteBalanceRunOnTheStream)
{
    Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    EXPECT_EQ(pCamera->SetAEParam(1), 1);
    EXPECT_EQ(pCamera->IsAELiving(), 1);
    pCamera->DoAutoWhiteBalance();
    pCamera->DoAutoExposureInRegion(CRect(10, 20, 110, 220));
    // The adjustments end on Pixlynx's threads and leave what they read back in the object.
    ASSERT_TRUE(WaitFor([&] {
        // The object's gains are seen through the file, so the wait saves again in every round.
        // 500 is the value before the adjustment; a change in one of the two gains is enough to
        // show that a result has come back.
        pCamera->SaveSettings();
        return ReadConfig(L"U_R") != 500 || ReadConfig(L"U_B") != 500;
    }));
    pCamera->SetAEParam(0);
    EXPECT_EQ(pCamera->IsAELiving(), 0);
}

TEST_F(CmosLive, PullingTheCameraOutDuringLiveVideoIsSurvived)
{
    auto camera = Plug();
    CCmosCameraDevice* pCamera = StartLive(Open(), m_pView);
    ASSERT_TRUE(WaitFor([&] { return pCamera->GetFrameRate() > 0.0f; }));
    Unplug(camera);
    // The snapshot without a camera fails with a message box, which needs its answer ready before
    // the call.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    pCamera->TakeSnapshot();
    EXPECT_TRUE(m_pFrame->snapshots.empty());
    pCamera->StopPreview();
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
    // The old object is destroyed before a camera is plugged in again, so reopening starts with a
    // new one.
    Destroy(pCamera);
    // A camera plugged in again opens as before.
    Plug();
    CCmosCameraDevice* pAgain = StartLive(Open(), m_pView);
    EXPECT_NE(pAgain->GetHandle(), nullptr);
    EXPECT_EQ(pAgain->IsPreviewing(), 1);
}

} // namespace
} // namespace cmostest
