// The enabling and check marks of the view's video, print and picture-range commands over the
// camera's states and kinds, with the camera double.
#include "ViewCommandState.h"
#include "FakeCameraDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace shelltest {
namespace {

using shell::CommandState;
using testdoubles::FakeCameraDevice;

// Each command rule is checked as a table: a row gives a command id and a camera state, and the
// test compares the CommandState that comes back, made of an optional enabled flag and an optional
// check mark. Video and print rows carry a function that shapes a new FakeCameraDevice before the
// rule is asked. The picture rules take plain PictureFacts instead, which FactsOf builds from a
// named state. An empty optional means that the rule set nothing, and it is compared as strictly
// as a set value.
constexpr std::optional<bool> kOn = true;
constexpr std::optional<bool> kOff = false;
// An empty optional is not equal to one holding false, so a row with kDefault fails if the rule
// disables the command, and a row with kOff fails if the rule leaves the flag unset.
constexpr std::optional<bool> kDefault = std::nullopt;

struct VideoCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters and digits; gtest rejects duplicates and characters such as spaces or hyphens.
    const char* pszName;
    UINT nID;
    CameraKind nKind;
    // Held as std::function so that a row can give a named helper or a lambda. It runs after the
    // constructor has fixed the kind.
    std::function<void(FakeCameraDevice&)> setUp;
    BOOL bLiveMeasure;
    std::optional<bool> enabled;
    // Zero asks for a cleared mark; an empty value asks that the rule leave the mark alone.
    std::optional<int> checked;
};

void Live(FakeCameraDevice& camera)
{
    camera.previewing = 1;
}

// Leaves the double as its constructor made it; the idle rows rely on that being neither
// previewing nor recording.
void Idle(FakeCameraDevice&) {}

// Sets recording but not previewing, so a row that expects an enabled command here shows that
// recording alone is enough for it.
void Recording(FakeCameraDevice& camera)
{
    camera.recording = 1;
}

// Enabling and check mark are judged apart: CrossLineIdle expects a disabled command that is still
// checked. Many rows differ from a neighbour in one input, which pins the cause:
// FullScreenWithLiveMeasure and FullScreenWithoutLiveMeasure change just the BOOL and expect off
// and on. VideoZoomMicroscope adds microscopeCamera to VideoZoomChecked and expects no mark at
// all, not a cleared one. The chained assignments in the lambdas set each named flag to 1.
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
    // A new camera for each row, so no flag set by one row can reach the next.
    FakeCameraDevice camera(c.nKind);
    c.setUp(camera);
    const CommandState state = shell::VideoCommandState(c.nID, &camera, c.bLiveMeasure);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
    // The setup functions write fields and call no method of the camera, so an entry in calls
    // would come from the rule itself.
    EXPECT_TRUE(camera.calls.empty()) << "an update changes nothing";
}

// The last argument names each test after its row; without it a failure would show just the row's
// index.
INSTANTIATE_TEST_SUITE_P(Commands, VideoCommandStateTest, ::testing::ValuesIn(kVideoCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// A null camera is valid input for the rule and gives an answer without a crash.
TEST(VideoCommandStateWithoutCamera, LiveOnlyCommandsAreDisabledAndOpenIsUnchecked)
{
    // 35025 belongs in this list although TimeGigEIdle expects it enabled on an idle camera: that
    // answer depends on the camera's kind, and here there is no camera to have one.
    for (UINT nID : {35001u, 35002u, 35004u, 35005u, 35006u, 35009u, 35016u, 35024u, 35025u})
        EXPECT_EQ(shell::VideoCommandState(nID, nullptr, TRUE).enabled, kOff) << nID;
    // The parentheses around the expected value are needed, because the preprocessor would take
    // the comma inside the braces as a separator between macro arguments.
    EXPECT_EQ(shell::VideoCommandState(35000, nullptr, TRUE), (CommandState{kDefault, 0}));
    EXPECT_EQ(shell::VideoCommandState(35012, nullptr, TRUE), CommandState{});
}

struct PrintCase {
    const char* pszName;
    BOOL bCanvasHasWindow;
    std::function<void(FakeCameraDevice&)> setUp;
    // A plain bool, compared with the optional result: the print rule must set the flag in each
    // row, since an unset flag does not equal false.
    bool bEnabled;
};

// The Live and Recording rows keep the canvas window, so the camera is the sole reason for their
// refusal; NoPicture keeps the camera idle for the same reason.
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

// The camera, canvas and live-measurement states the picture-range rules tell apart.
enum PictureState {
    kNoPicture,      // idle, the canvas has no window
    kPicture,        // idle over a picture, nothing counted
    kCountedPicture, // idle over a picture with counted objects shown as outlines, grid plate on
    kLive,           // live video, live measurement off
    kLiveMeasuring,  // live video with live measurement on
    kRecordingLive,  // recording during live video with live measurement on
    kRecordingOnly,  // recording without live video
    // Must stay last: its value, 7, is the length of StateRow and the bound of the state loop. A
    // new state goes before it and needs a column in each row, because a missing entry would
    // silently become an empty CommandState.
    kPictureStates
};

shell::PictureFacts FactsOf(PictureState state)
{
    shell::PictureFacts facts;
    // The live and recording states have a canvas window too, so a disabled command in their
    // columns is due to the camera and not to a missing picture.
    facts.canvasWindow = state != kNoPicture;
    facts.live = state == kLive || state == kLiveMeasuring || state == kRecordingLive;
    facts.rec = state == kRecordingLive || state == kRecordingOnly;
    facts.liveMeasure = state == kLiveMeasuring || state == kRecordingLive;
    // Objects, outline and grid plate are switched on together, so kCountedPicture is the one
    // column where the outline and grid rows expect a mark of 1.
    const bool bCounted = state == kCountedPicture;
    facts.objects = bCounted ? 3 : 0;
    facts.outline = bCounted;
    facts.gridPlate = bCounted;
    return facts;
}

using StateRow = std::array<CommandState, kPictureStates>;

constexpr CommandState E(bool bEnabled)
{
    return CommandState{bEnabled, std::nullopt};
}

constexpr CommandState C(bool bEnabled, int nCheck)
{
    return CommandState{bEnabled, nCheck};
}

// Columns in the order of PictureState.
constexpr StateRow kOnAPicture{E(false), E(true), E(true), E(false), E(false), E(false), E(false)};
// Differs from kOnAPicture in the first column alone: the command needs an idle camera but no
// picture.
constexpr StateRow kWhileIdle{E(true), E(true), E(true), E(false), E(false), E(false), E(false)};
constexpr StateRow kWhenCounted{E(false), E(false), E(true), E(false),
                                E(false), E(false), E(false)};
// The mark is set to 0, not left empty, even where the command is disabled.
constexpr StateRow kOutline{C(false, 0), C(true, 0),  C(true, 1), C(false, 0),
                            C(false, 0), C(false, 0), C(false, 0)};
// Unlike the outline, the grid plate is also enabled in the fifth column, live video with live
// measurement; the next column shows that recording takes this away again.
constexpr StateRow kGridPlate{C(false, 0), C(true, 0),  C(true, 1), C(false, 0),
                              C(true, 0),  C(false, 0), C(false, 0)};
constexpr StateRow kGridSettings{E(false), E(true), E(true), E(false), E(true), E(false), E(false)};

struct PictureRule {
    UINT first;
    UINT last;
    StateRow states;
};

// Both ends of a range are included. Ids in the gaps, such as 37013 to 37015 and 37020, match no
// row and must give the default state. The ranges must not overlap, since the search below runs to
// the end and the last match would win.
const PictureRule kPictureRules[] = {
    {37000, 37009, kOnAPicture},   {37010, 37010, kWhileIdle},   {37011, 37012, kOnAPicture},
    {37016, 37018, kOnAPicture},   {37019, 37019, kWhenCounted}, {37021, 37021, kOnAPicture},
    {37022, 37022, kOutline},      {37023, 37032, kOnAPicture},  {37033, 37033, kGridPlate},
    {37034, 37034, kGridSettings},
};

// Every identifier from 37000 to 45000 in every state: the rows above, and the default state
// (nothing set) for the rest, the folder, file-information, tool and export commands among them.
TEST(PictureCommandState, OneTableOverTheWholeRange)
{
    // The upper bound is itself a command, hence the <=. With 8001 ids and 7 states this makes
    // 56007 comparisons.
    for (UINT nID = shell::kFirstPictureCommand; nID <= shell::kLastPictureCommand; ++nID) {
        const PictureRule* pRule = nullptr;
        for (const PictureRule& rule : kPictureRules)
            if (nID >= rule.first && nID <= rule.last)
                pRule = &rule;
        for (int state = 0; state < kPictureStates; ++state) {
            const CommandState expected = pRule ? pRule->states[state] : CommandState{};
            // An assertion that stops at the first mismatch, so one broken range does not print
            // thousands of failures. For example, 37022 in kLive takes column 3 of kOutline:
            // disabled with mark 0.
            ASSERT_EQ(shell::PictureCommandState(nID, FactsOf(PictureState(state))), expected)
                << "command " << nID << " in state " << state;
        }
    }
}

} // namespace
} // namespace shelltest
