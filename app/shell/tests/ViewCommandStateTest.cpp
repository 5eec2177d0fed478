// The enabling and check marks of the view's video and print commands over the camera's states
// and kinds, with the camera double.
#include "ViewCommandState.h"
#include "FakeCameraDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace shelltest {
namespace {

using shell::CommandState;
using testdoubles::FakeCameraDevice;

constexpr std::optional<bool> kOn = true;
constexpr std::optional<bool> kOff = false;
constexpr std::optional<bool> kDefault = std::nullopt;

struct VideoCase {
    const char* pszName;
    UINT nID;
    CameraKind nKind;
    std::function<void(FakeCameraDevice&)> setUp;
    BOOL bLiveMeasure;
    std::optional<bool> enabled;
    std::optional<int> checked;
};

void Live(FakeCameraDevice& camera)
{
    camera.previewing = 1;
}

void Idle(FakeCameraDevice&) {}

void Recording(FakeCameraDevice& camera)
{
    camera.recording = 1;
}

const VideoCase kVideoCases[] = {
    // Start and stop of live video and recording.
    {"OpenIdle", 35000, CAMERA_KIND_DSHOW, Idle, TRUE, kDefault, 0},
    {"OpenLive", 35000, CAMERA_KIND_DSHOW, Live, TRUE, kDefault, 1},
    {"CloseIdle", 35001, CAMERA_KIND_CMOS, Idle, TRUE, kOff, std::nullopt},
    {"RecordLive", 35002, CAMERA_KIND_CMOS, Live, TRUE, kOn, 0},
    {"RecordBlocked", 35002, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.recordingBlocked = 1; }, TRUE, kOff, 0},
    {"RecordChecksWhileRecording", 35002, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.recording = 1; }, TRUE, kOn, 1},
    {"StopRecordingOnlyWhileRecording", 35003, CAMERA_KIND_CMOS, Live, TRUE, kOff, std::nullopt},
    {"SnapshotWhileRecording", 35004, CAMERA_KIND_CMOS, Recording, TRUE, kOn, std::nullopt},
    {"ParamFileComboIdle", 32856, CAMERA_KIND_CMOS, Idle, TRUE, kOff, std::nullopt},
    {"ParametersWhileRecording", 35014, CAMERA_KIND_GIGE, Recording, TRUE, kOn, std::nullopt},
    // Automatic exposure and white balance.
    {"ExposureLive", 35005, CAMERA_KIND_CMOS, Live, TRUE, kOn, std::nullopt},
    {"ExposureUvc", 35005, CAMERA_KIND_UVC, Live, TRUE, kOff, std::nullopt},
    {"ExposureLacksControls", 35005, CAMERA_KIND_DSHOW,
     [](FakeCameraDevice& c) { c.previewing = c.lacksImageControls = 1; }, TRUE, kOff,
     std::nullopt},
    {"ExposureMicroscopeChecked", 35005, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.microscopeCamera = c.microAutoExposure = 1; }, TRUE,
     kOn, 1},
    {"WhiteBalanceMonochrome", 35006, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.monochrome = 1; }, TRUE, kOff, std::nullopt},
    {"WhiteBalanceColour", 35006, CAMERA_KIND_CCD, Live, TRUE, kOn, std::nullopt},
    // Display switches.
    {"TimedSnapshotChecked", 35007, CAMERA_KIND_DSHOW,
     [](FakeCameraDevice& c) { c.previewing = c.timedSnapshotOn = 1; }, TRUE, kOn, 1},
    {"CrossLineIdle", 35009, CAMERA_KIND_DSHOW, [](FakeCameraDevice& c) { c.crossLineOn = 1; },
     TRUE, kOff, 1},
    {"StretchLive", 35010, CAMERA_KIND_DSHOW, Live, TRUE, kOn, 1},
    {"BlackWhiteMonochrome", 35011, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.monochrome = 1; }, TRUE, kOff, 0},
    {"BlackWhiteUvc", 35011, CAMERA_KIND_UVC, Live, TRUE, kOff, 0},
    {"LightAverageChecked", 35013, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.lightAverage = 1; }, TRUE, kOn, 1},
    {"ClearViewLive", 35015, CAMERA_KIND_CMOS, Live, TRUE, kOn, 0},
    {"VideoZoomGigE", 35016, CAMERA_KIND_GIGE, Live, TRUE, kOff, 0},
    {"VideoZoomChecked", 35016, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.videoZoom = 1; }, TRUE, kOn, 1},
    {"VideoZoomMicroscope", 35016, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.videoZoom = c.microscopeCamera = 1; }, TRUE, kOff,
     std::nullopt},
    // Live measurement decides full screen, fixed snapshots and snapshots with objects.
    {"FullScreenWithLiveMeasure", 35008, CAMERA_KIND_DSHOW, Live, TRUE, kOff, std::nullopt},
    {"FullScreenWithoutLiveMeasure", 35008, CAMERA_KIND_DSHOW, Live, FALSE, kOn, std::nullopt},
    {"FixedSnapshotRecording", 35021, CAMERA_KIND_CMOS, Recording, FALSE, kOn, std::nullopt},
    {"ObjectSnapshotWithLiveMeasure", 35026, CAMERA_KIND_CMOS, Live, TRUE, kOn, std::nullopt},
    {"ObjectSnapshotWithoutLiveMeasure", 35026, CAMERA_KIND_CMOS, Live, FALSE, kOff, std::nullopt},
    {"FormatDialogLacksControls", 35017, CAMERA_KIND_DSHOW,
     [](FakeCameraDevice& c) { c.recording = c.lacksImageControls = 1; }, TRUE, kOff, std::nullopt},
    // Exposure unit; GigE cameras always expose in time.
    {"LinesLive", 35024, CAMERA_KIND_CMOS, Live, TRUE, kOn, 1},
    {"LinesGigE", 35024, CAMERA_KIND_GIGE, Live, TRUE, kOff, 1},
    {"TimeUnsupported", 35025, CAMERA_KIND_CMOS, Live, TRUE, kOff, 0},
    {"TimeSupported", 35025, CAMERA_KIND_CMOS,
     [](FakeCameraDevice& c) { c.previewing = c.supportsExposureUnit = c.exposureUnit = 1; }, TRUE,
     kOn, 1},
    {"TimeGigEIdle", 35025, CAMERA_KIND_GIGE, Idle, TRUE, kOn, 1},
    // Other ids of the range keep the defaults.
    {"BadPixelFixDefault", 35012, CAMERA_KIND_DSHOW, Idle, TRUE, kDefault, std::nullopt},
    {"SnapshotSettingsDefault", 35018, CAMERA_KIND_CMOS, Live, TRUE, kDefault, std::nullopt},
};

class VideoCommandStateTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoCommandStateTest, FollowsTheCamera)
{
    const VideoCase& c = GetParam();
    FakeCameraDevice camera(c.nKind);
    c.setUp(camera);
    const CommandState state = shell::VideoCommandState(c.nID, &camera, c.bLiveMeasure);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
    EXPECT_TRUE(camera.calls.empty()) << "an update changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Commands, VideoCommandStateTest, ::testing::ValuesIn(kVideoCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

TEST(VideoCommandStateWithoutCamera, LiveOnlyCommandsAreDisabledAndOpenIsUnchecked)
{
    for (UINT nID : {35001u, 35002u, 35004u, 35005u, 35006u, 35009u, 35016u, 35024u, 35025u})
        EXPECT_EQ(shell::VideoCommandState(nID, nullptr, TRUE).enabled, kOff) << nID;
    EXPECT_EQ(shell::VideoCommandState(35000, nullptr, TRUE), (CommandState{kDefault, 0}));
    EXPECT_EQ(shell::VideoCommandState(35012, nullptr, TRUE), CommandState{});
}

struct PrintCase {
    const char* pszName;
    BOOL bCanvasHasWindow;
    std::function<void(FakeCameraDevice&)> setUp;
    bool bEnabled;
};

const PrintCase kPrintCases[] = {
    {"PictureOpen", TRUE, Idle, true},
    {"NoPicture", FALSE, Idle, false},
    {"Live", TRUE, Live, false},
    {"Recording", TRUE, Recording, false},
};

class PrintCommandStateTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintCommandStateTest, NeedsAPictureAndAnIdleCamera)
{
    FakeCameraDevice camera(CAMERA_KIND_CMOS);
    GetParam().setUp(camera);
    EXPECT_EQ(shell::PrintCommandState(GetParam().bCanvasHasWindow, &camera).enabled,
              GetParam().bEnabled);
}

INSTANTIATE_TEST_SUITE_P(States, PrintCommandStateTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

} // namespace
} // namespace shelltest
