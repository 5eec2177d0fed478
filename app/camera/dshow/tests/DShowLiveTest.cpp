// The DirectShow camera live: video of the pattern in the view, the device's switches, the
// layout of the video rectangle, snapshots of every image type with their notices, and
// fixed-resolution snapshots.
#include "DShowFixture.h"

#include "CTunerbox.h"

#include "core/StringConv.h"
#include "cximage/CxImage.h"
#include "testsupport/MessagePump.h"
#include "testsupport/OutsideTools.h"
#include "user/WindowImage.h"

#include <QImage>

#include <filesystem>

namespace dshowcamtest {
namespace {

// The part of the view the video covers.
QImage VideoImage(CWnd* pView, CDShowCameraDevice* pCamera)
{
    // The rectangle is asked of the camera at the call, so the crop follows the present layout and
    // pixel (0, 0) of the result is the video's top left corner.
    const CPoint origin = pCamera->GetVideoOrigin();
    const CSize size = pCamera->GetVideoSize();
    return platform::user::CaptureWindowImage(pView->GetSafeHwnd())
        .copy(origin.x, origin.y, size.cx, size.cy);
}

// Waits until the view shows a frame delivered after the call.
void WaitForNewFrames(CDShowCameraDevice* pCamera, long count = 2)
{
    // Read once, at the call, so frames delivered earlier do not count.
    const long start = [&] {
        long delivered = 0;
        pCamera->GetGraph()->GetDroppedFrames()->GetNumNotDropped(&delivered);
        return delivered;
    }();
    // With 10 frames at the call, the default count ends the wait at 12. On a timeout the ASSERT
    // leaves this helper, and the calling test goes on.
    ASSERT_TRUE(testsupport::PumpMessagesUntil(
        [&] {
            long delivered = 0;
            pCamera->GetGraph()->GetDroppedFrames()->GetNumNotDropped(&delivered);
            return delivered >= start + count;
        },
        std::chrono::seconds(10)));
}

TEST_F(DShowFixture, LiveVideoDrawsThePatternIntoTheView)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    EXPECT_EQ(pCamera->IsStretched(), 1);
    // 64 x 48 fitted into 800 x 600.
    EXPECT_EQ(pCamera->GetVideoOrigin(), CPoint(0, 0));
    // Both shapes are 4:3: 800 / 64 and 600 / 48 are each 12.5, so the video fills the view
    // without a margin.
    EXPECT_EQ(pCamera->GetVideoSize(), CSize(800, 600));
    WaitForNewFrames(pCamera);
    const QImage video = VideoImage(m_pView, pCamera);
    ASSERT_EQ(video.size(), QSize(800, 600));
    // Blue is 255 - red everywhere below the number stamp; green grows down the picture.
    for (const auto& [x, y] : {std::pair{100, 200}, {400, 300}, {700, 500}, {40, 580}})
        EXPECT_NEAR(qBlue(video.pixel(x, y)) + qRed(video.pixel(x, y)), 255, 3) << x << "," << y;
    // Both points lie in one column, so just the height differs: at 12.5 view pixels per stream
    // pixel they are rows 8 and 44 of the frame.
    EXPECT_LT(qGreen(video.pixel(400, 100)) + 100, qGreen(video.pixel(400, 550)));
    EXPECT_GT(pCamera->GetFrameRate(), 0.0f);
    EXPECT_EQ(pCamera->GetResolution(), CSize(64, 48));
    pCamera->StopPreview();
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
    // Stopping live video also closes the camera, which takes the graph away; the frame rate then
    // reads 0.
    EXPECT_EQ(pCamera->GetGraph(), nullptr);
    EXPECT_EQ(pCamera->GetFrameRate(), 0.0f);
}

TEST_F(DShowFixture, BlackAndWhiteMakesTheFramesGrey)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    EXPECT_EQ(pCamera->SetBlackWhite(1), 0);
    EXPECT_EQ(pCamera->IsBlackWhite(), 1);
    // The view may still show a coloured frame drawn before the switch, so the picture is taken
    // after new ones have come.
    WaitForNewFrames(pCamera);
    const QImage video = VideoImage(m_pView, pCamera);
    int coloured = 0;
    // The steps give 15 rows (60 to 578) and 20 columns (5 to 784), so 300 points are checked.
    for (int y = 60; y < 600; y += 37)
        for (int x = 5; x < 800; x += 41) {
            const QRgb pixel = video.pixel(x, y);
            // A pixel is grey when its three channels are equal. The conditional covers the whole
            // comparison, so a coloured pixel adds 1 however many channels differ.
            coloured += qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel) ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);
    pCamera->StopPreview();
    EXPECT_EQ(ReadConfig(L"Video", L"BW"), 1) << "stopping saves the switches";
}

TEST_F(DShowFixture, StoredSwitchesReachTheDeviceWhenLiveVideoStarts)
{
    // Stored before the camera exists, so the values are there whichever step of its start reads
    // them.
    WriteConfig(L"Video", L"ZoomVideo", L"1");
    WriteConfig(L"Video", L"Crossline", L"1");
    WriteConfig(L"Video", L"Crossline_x", L"20");
    WriteConfig(L"Video", L"Crossline_y", L"10");
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    long zoom = 0;
    // The result 0 means success; the zoom itself comes back through the argument.
    ASSERT_EQ(pCamera->GetTunerbox()->GetVideoZoom(zoom), 0);
    EXPECT_EQ(zoom, 1);
    int on = 0, x = 0, y = 0;
    pCamera->GetCrossLineStatus(&on, &x, &y);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(pCamera->IsCrossLineOn(), 1);
    EXPECT_EQ(pCamera->LacksImageControls(), 0);
    pCamera->StopPreview();
    EXPECT_EQ(ReadConfig(L"Video", L"Exposure"), 500) << "the device's exposure is saved";
    EXPECT_EQ(ReadConfig(L"Video", L"Crossline_x"), 20);
}

TEST_F(DShowFixture, AVendorSetWithoutImageControlsIsReported)
{
    // Replaces the list plugged by SetUp, and must do so before the camera opens a device.
    PlugSources("sizes=64x48,set={1F8D9300-AB21-48FE-0100-564741ED4B67}");
    CDShowCameraDevice* pCamera = MakeCamera();
    // Opening is enough to ask about the device: no view or live video is needed. With no
    // StopPreview to end it, the test closes the camera itself.
    ASSERT_EQ(pCamera->Open(), 1);
    EXPECT_EQ(pCamera->LacksImageControls(), 1);
    pCamera->Close();
}

// One layout: the stream size the source offers, the stretch switch, the size given to the view,
// and the video rectangle expected from them.
struct LayoutCase {
    const char* name;
    const char* sizes;
    int stretch;
    CSize client;
    CPoint origin;
    CSize video;
};

class LayoutTest : public DShowFixture, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, TheVideoRectangleFitsOrCentresTheStream)
{
    const LayoutCase& c = GetParam();
    PlugSources(std::string("fps=60,sizes=") + c.sizes);
    m_pView->MoveWindow(0, 0, c.client.cx, c.client.cy);
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    // Switched while live video runs, so the new layout has to reach a video window that is
    // already showing.
    pCamera->SetStretch(c.stretch);
    EXPECT_EQ(pCamera->GetVideoOrigin(), c.origin);
    EXPECT_EQ(pCamera->GetVideoSize(), c.video);
    long left = 0, top = 0, width = 0, height = 0;
    // The camera and the graph's video window hold the rectangle separately, so both are compared
    // with the expected one.
    pCamera->GetGraph()->GetVideoWindow()->GetWindowPosition(&left, &top, &width, &height);
    EXPECT_EQ(CPoint(left, top), c.origin) << "the video window follows";
    EXPECT_EQ(CSize(width, height), c.video);
    const CSize scroll = m_pView->GetTotalSize();
    // A fitted video leaves nothing to scroll, hence 0x0. At its own size the scroll size is the
    // stream's 640x480, even in the 1000x700 view, which has room for it.
    EXPECT_EQ(scroll, c.stretch ? CSize(0, 0) : CSize(c.video));
}

// Fitted: the height limits the picture, so the width is 1280 * 500 / 960 = 666 after cutting, and
// the left margin (800 - 666) / 2 = 67. OwnSize: the margins are (1000 - 640) / 2 = 180 and (700 -
// 480) / 2 = 110. OwnSizeTooLarge: the margins would be -20 and -40, and the origin stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    testing::Values(LayoutCase{"Fitted", "1280x960", 1, {800, 500}, {67, 0}, {666, 500}},
                    LayoutCase{"OwnSize", "640x480", 0, {1000, 700}, {180, 110}, {640, 480}},
                    LayoutCase{"OwnSizeTooLarge", "640x480", 0, {600, 400}, {0, 0}, {640, 480}}),
    [](const auto& test) { return std::string(test.param.name); });

// The parameter is the image type: 1 for BMP, 2 for JPEG, 3 for TIFF.
class SnapshotTypeTest : public DShowFixture, public testing::WithParamInterface<int> {};

TEST_P(SnapshotTypeTest, ASnapshotIsWrittenFromTheNextFrameAndReportedOnce)
{
    SKIP_WITHOUT_PIL();
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    // Set on a running graph, so the type has to reach a grabber that Open has already set up.
    pCamera->SetImageType(GetParam());
    pCamera->TakeSnapshot();
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->snapshots.empty(); }));
    // Gives a second notice, if there were one, the chance to arrive before the count is checked.
    testsupport::PumpPendingMessages();
    ASSERT_EQ(m_pFrame->snapshots.size(), 1u) << "the path arrives once";
    const std::wstring path = m_pFrame->snapshots[0];
    EXPECT_EQ(path, std::wstring(pCamera->GetLastSnapshotPath().GetString()));
    // Indexed by the image type; entry 0 fills the place of a type that is not tested.
    const char* const formats[] = {"", "BMP", "JPEG", "TIFF"};
    const char* const extensions[] = {"", ".bmp", ".jpg", ".tiff"};
    EXPECT_EQ(std::filesystem::path(path).extension().string(), extensions[GetParam()]);
    const testsupport::PilPicture picture =
        testsupport::ReadWithPil(platform::core::WideToUtf8(path));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, formats[GetParam()]);
    EXPECT_EQ(picture.mode, "RGB");
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    // The pattern, top row first: blue + red is 255 away from the number stamp.
    const auto at = [&](int x, int y, int channel) {
        // Rows of 64 pixels with three bytes each and no padding: the red of pixel (30, 40) is at
        // (40 * 64 + 30) * 3 = 7770.
        return picture.samples[(static_cast<size_t>(y) * 64 + x) * 3 + channel];
    };
    // The tolerance is 8, against 3 in the live view, because JPEG, one of the types, does not
    // keep the samples exactly.
    EXPECT_NEAR(at(30, 30, 0) + at(30, 30, 2), 255, 8);
    EXPECT_LT(at(30, 10, 1), at(30, 40, 1));
}

INSTANTIATE_TEST_SUITE_P(
    ImageTypes, SnapshotTypeTest, testing::Values(1, 2, 3), [](const auto& test) {
        return std::string(test.param == 1 ? "Bmp" : test.param == 2 ? "Jpeg" : "Tiff");
    });

// How the camera goes away while the notice of a written snapshot waits: live video stops, or
// the object is deleted.
class NoticeDropTest : public DShowFixture, public testing::WithParamInterface<bool> {};

// The order makes the case: the snapshot is written while this thread handles no messages, the
// camera is then stopped or deleted, and the messages are pumped last. A notice that outlived the
// camera would show up in the frame's list.
TEST_P(NoticeDropTest, ACameraThatGoesAwayWhileANoticeWaitsDropsIt)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    pCamera->TakeSnapshot();
    // The file is written on the streaming thread; its notice waits for this thread.
    ASSERT_TRUE(
        WaitWithoutPumping([&] { return !pCamera->GetGraph()->GetSnapshotGrabber().IsArmed(); }));
    // Shows that the picture was written, so the empty list at the end comes from a dropped notice
    // and not from a missing snapshot.
    EXPECT_TRUE(std::filesystem::exists(pCamera->GetLastSnapshotPath().GetString()));
    if (GetParam())
        Destroy(pCamera);
    else
        pCamera->StopPreview();
    testsupport::PumpPendingMessages();
    EXPECT_TRUE(m_pFrame->snapshots.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, NoticeDropTest, testing::Bool(), [](const auto& test) {
    return std::string(test.param ? "Deleted" : "Stopped");
});

TEST_F(DShowFixture, AFixedSnapshotSwitchesTheStreamAndEndSwitchesBack)
{
    PlugSources("sizes=64x48|128x96,fps=60");
    // The size is one the source offers; SetSnapshotResolution would replace any other with an
    // entry of the table.
    WriteConfig(L"Video", L"ShoutWidth", L"128");
    WriteConfig(L"Video", L"ShoutHeight", L"96");
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    ASSERT_EQ(pCamera->GetSnapshotResolution().width, 128);
    pCamera->GetTunerbox()->SetExposure(400);
    pCamera->BeginFixedSnapshot();
    long exposure = 0;
    pCamera->GetTunerbox()->GetExposure(exposure);
    // The stream is 64 wide and the snapshot 128, so an exposure of 400 becomes 200.
    EXPECT_EQ(exposure, 64 * 400 / 128) << "the exposure follows the width";
    EXPECT_EQ(PinFormat(pCamera).bmiHeader.biWidth, 128);
    EXPECT_EQ(pCamera->GetResolution(), CSize(64, 48)) << "the stream size is kept";
    // The picture must have arrived before the stream is switched back, or it would not come from
    // the 128x96 format.
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->snapshots.empty(); }));
    pCamera->EndFixedSnapshot();
    // The pin's width and the exposure both return to what they were before the snapshot: 64 and
    // 400.
    EXPECT_EQ(PinFormat(pCamera).bmiHeader.biWidth, 64);
    pCamera->GetTunerbox()->GetExposure(exposure);
    EXPECT_EQ(exposure, 400);
    CxImage picture;
    ASSERT_TRUE(picture.Load(m_pFrame->snapshots[0].c_str()));
    EXPECT_EQ(picture.GetWidth(), 128u);
    EXPECT_EQ(picture.GetHeight(), 96u);
}

TEST_F(DShowFixture, AFixedSnapshotOfTheSameWidthTakesTheStreamAsItIs)
{
    // The two sizes share their width and differ in height, which is the case under test.
    PlugSources("sizes=64x48|64x96,fps=60");
    WriteConfig(L"Video", L"ShoutWidth", L"64");
    WriteConfig(L"Video", L"ShoutHeight", L"96");
    CDShowCameraDevice* pCamera = MakeCamera();
    StartLive(pCamera);
    ASSERT_EQ(pCamera->GetSnapshotResolution().height, 96);
    pCamera->BeginFixedSnapshot();
    // The widths are both 64, which is enough to keep the format although 96 is wanted and 48
    // delivered.
    EXPECT_EQ(PinFormat(pCamera).bmiHeader.biHeight, 48) << "one side equal: no switch";
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->snapshots.empty(); }));
    CxImage picture;
    ASSERT_TRUE(picture.Load(m_pFrame->snapshots[0].c_str()));
    EXPECT_EQ(picture.GetHeight(), 48u) << "the picture is the frame the device delivered";
    pCamera->EndFixedSnapshot();
    // Ending a fixed snapshot that switched nothing leaves the format alone.
    EXPECT_EQ(PinFormat(pCamera).bmiHeader.biHeight, 48);
    // Without a graph nothing is armed or switched.
    CDShowCameraDevice* pClosed = MakeCamera();
    pClosed->BeginFixedSnapshot();
    EXPECT_EQ(pClosed->GetGraph(), nullptr);
}

TEST_F(DShowFixture, ASnapshotWhileRecordingNeverCompletes)
{
    CDShowCameraDevice* pCamera = MakeCamera();
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    // Counted after the recording has begun, so the wait below covers frames of the recording.
    const long start = Delivered(pCamera);
    pCamera->TakeSnapshot();
    ASSERT_TRUE(WaitFor([&] { return Delivered(pCamera) > start + 1; }));
    // At least two more frames have passed and the request is still pending, so the frames of a
    // recording do not serve it.
    EXPECT_TRUE(pCamera->GetGraph()->GetSnapshotGrabber().IsArmed());
    EXPECT_TRUE(m_pFrame->snapshots.empty());
    pCamera->StopRecording(nullptr);
}

} // namespace
} // namespace dshowcamtest
