// Enabling and check marks of the video, bar and print commands.
#include "ViewCommandState.h"

#include "CMainFrame.h"

#include "CCameraDevice.h"

#include "mfc/CCmdUI.h"

#include <initializer_list>

namespace shell {
namespace {

// What the camera reports, read once per update.
// The commands of the picture range with a rule of their own besides the counting ones; the
// rules end with the counting commands.
constexpr UINT kOpenPicturesCommand = 37010;
// These four commands lie between kFirstPictureCommand and kLastCountCommand, so
// PictureCommandState names them in explicit cases that return an unset state. Without those cases
// the range test at its end would enable them only for an idle picture.
constexpr UINT kPictureFolderCommand = 37013;
constexpr UINT kVideoFolderCommand = 37014;
constexpr UINT kFileInfoCommand = 37015;
constexpr UINT kUnusedCountCommand = 37020;

// The defaults describe a missing camera: nothing previews or records, so rules built on these
// facts alone need no null check.
struct CameraFacts {
    bool live = false;
    bool rec = false;
    bool mono = false;
    bool lacks = false;
    bool blocked = false;
    bool microscope = false;
    CameraKind kind = CAMERA_KIND_NONE;

    bool Active() const { return live || rec; }
};

// A null camera gives the default facts, which lets VideoCommandState and PrintCommandState pass
// their pointer on unchecked.
CameraFacts ReadFacts(CCameraDevice* pCamera)
{
    CameraFacts facts;
    if (!pCamera)
        return facts;
    facts.live = pCamera->IsPreviewing() != 0;
    facts.rec = pCamera->IsRecording() != 0;
    facts.mono = pCamera->IsMonochrome() != 0;
    facts.lacks = pCamera->LacksImageControls() != 0;
    facts.blocked = pCamera->IsRecordingBlocked() != 0;
    facts.microscope = pCamera->IsMicroscopeCamera() != 0;
    facts.kind = pCamera->GetKind();
    return facts;
}

// The commands of LiveSwitchState and DeviceCommandState: without a camera, none is live.
bool IsLiveOnlyCommand(UINT nID)
{
    // This list must hold every command that LiveSwitchState and DeviceCommandState handle. One
    // added there but not here would keep the default state, enabled, while no camera exists.
    switch (nID) {
    case 35005:
    case 35006:
    case 35007:
    case 35009:
    case 35010:
    case 35011:
    case 35013:
    case 35015:
    case 35016:
    case 35024:
    case 35025:
        return true;
    default:
        return false;
    }
}

// Leaves the check mark unset, so ApplyCommandState does not touch it.
CommandState Enabled(bool bEnabled)
{
    return CommandState{bEnabled, std::nullopt};
}

// Any non-zero nCheck becomes 1, so a camera flag or the exposure unit can be passed as it is.
CommandState EnabledChecked(bool bEnabled, int nCheck)
{
    return CommandState{bEnabled, nCheck != 0 ? 1 : 0};
}

// The display switches that need only live video, with their check marks.
std::optional<CommandState> LiveSwitchState(UINT nID, CCameraDevice& camera, bool bLive)
{
    // An empty optional means that the command is not one of these, and the caller goes on to
    // DeviceCommandState. That differs from an empty CommandState, which is a final answer.
    switch (nID) {
    case 35007:
        return EnabledChecked(bLive, camera.IsTimedSnapshotOn());
    case 35009:
        return EnabledChecked(bLive, camera.IsCrossLineOn());
    case 35010:
        return EnabledChecked(bLive, camera.IsStretched());
    case 35013:
        return EnabledChecked(bLive, camera.IsLightAverageOn());
    case 35015:
        return EnabledChecked(bLive, camera.IsClearViewOn());
    default:
        return std::nullopt;
    }
}

// Automatic exposure and white balance, black and white, video zoom and the exposure unit:
// the commands that depend on what the device can do.
CommandState DeviceCommandState(UINT nID, CCameraDevice& camera, const CameraFacts& facts)
{
    const bool bNotUvc = facts.kind != CAMERA_KIND_UVC;
    const bool bGigE = facts.kind == CAMERA_KIND_GIGE;
    switch (nID) {
    case 35005: {
        // Only a microscope camera gets a check state here, and it gets one even while the command
        // is disabled. For other cameras the mark stays unset.
        CommandState state = Enabled(facts.live && !facts.lacks && bNotUvc);
        if (facts.microscope)
            state.checked = camera.IsMicroAutoExposureOn() != 0 ? 1 : 0;
        return state;
    }
    case 35006:
        return Enabled(facts.live && !facts.mono && !facts.lacks && bNotUvc);
    case 35011:
        return EnabledChecked(facts.live && !facts.mono && bNotUvc, camera.IsBlackWhite());
    case 35016:
        // Tested before the general rule: a microscope camera never has this command enabled, and
        // its check mark is left unset.
        if (facts.microscope)
            return Enabled(false);
        return EnabledChecked(facts.live && !facts.lacks && !bGigE, camera.IsVideoZoomOn());
    case 35024:
        // Exposure unit 0 checks 35024 and, outside the GigE kind, any other unit checks 35025.
        return EnabledChecked(facts.live && !bGigE, camera.GetExposureUnit() == 0);
    case 35025:
        // For a GigE camera the command is enabled and checked whatever the live flag and the
        // exposure unit say.
        if (bGigE)
            return EnabledChecked(true, 1);
        return EnabledChecked(facts.live && camera.SupportsExposureUnit() != 0,
                              camera.GetExposureUnit());
    default:
        return CommandState{};
    }
}

} // namespace

CommandState VideoCommandState(UINT nID, CCameraDevice* pCamera, BOOL bLiveMeasure)
{
    // The first switch answers from the facts alone and so works without a camera. Everything
    // after it needs the camera object, which is why the null test stands between the two parts.
    const CameraFacts facts = ReadFacts(pCamera);
    switch (nID) {
    case kParamFileCommand:
    case 34001:
    case 35004:
    case 35014:
        return Enabled(facts.Active());
    case 35000:
        // Only the check mark is set here; the enabled state stays at its default even when no
        // camera exists.
        return CommandState{std::nullopt, facts.live ? 1 : 0};
    case 35001:
        return Enabled(facts.live);
    case 35002:
        // The two halves are independent: with rec true and live false the command is disabled but
        // still checked.
        return CommandState{facts.live && !facts.blocked, facts.rec ? 1 : 0};
    case 35003:
        return Enabled(facts.rec);
    case 35008:
    case 35021:
        // Opposite of 35026 below: while the camera is active, the live-measurement flag enables
        // either these two or that one.
        return Enabled(facts.Active() && !bLiveMeasure);
    case 35017:
        return Enabled(facts.Active() && !facts.lacks);
    case 35026:
        return Enabled(facts.Active() && bLiveMeasure);
    default:
        break;
    }
    // Without a camera the live-only commands are disabled and other numbers stay unset. The
    // references taken from pCamera below rely on this return.
    if (!pCamera)
        return IsLiveOnlyCommand(nID) ? Enabled(false) : CommandState{};
    if (std::optional<CommandState> state = LiveSwitchState(nID, *pCamera, facts.live))
        return *state;
    return DeviceCommandState(nID, *pCamera, facts);
}

CommandState BarCommandState(UINT nID, const CMainFrame& frame)
{
    // The frame is asked only about numbers in the bar range.
    if (nID < kFirstBarCommand || nID > kLastBarCommand)
        return CommandState{};
    return CommandState{std::nullopt, frame.IsBarCommandChecked(nID) ? 1 : 0};
}

CommandState PrintCommandState(BOOL bCanvasHasWindow, CCameraDevice* pCamera)
{
    const CameraFacts facts = ReadFacts(pCamera);
    return Enabled(bCanvasHasWindow && !facts.Active());
}

CommandState PictureCommandState(UINT nID, const PictureFacts& facts)
{
    const bool bIdle = !facts.live && !facts.rec;
    // Recording rules out both conditions. With live, rec and liveMeasure all true, bPicture and
    // bLiveMeasuring are both false, so the grid commands are disabled as well.
    const bool bPicture = bIdle && facts.canvasWindow;
    const bool bLiveMeasuring = facts.live && !facts.rec && facts.liveMeasure;
    switch (nID) {
    case kOpenPicturesCommand:
        return Enabled(bIdle);
    case kCountResultsCommand:
        return Enabled(bPicture && facts.objects > 0);
    case kCountOutlineCommand:
        return EnabledChecked(bPicture, facts.outline ? 1 : 0);
    case kGridPlateCommand:
        return EnabledChecked(bPicture || bLiveMeasuring, facts.gridPlate ? 1 : 0);
    case kGridSettingsCommand:
        return Enabled(bPicture || bLiveMeasuring);
    case kPictureFolderCommand:
    case kVideoFolderCommand:
    case kFileInfoCommand:
    case kUnusedCountCommand:
        return CommandState{};
    default:
        break;
    }
    // The upper bound is the last counting command, not kLastPictureCommand: 37009 follows
    // bPicture, while 37035 to 45000 keep the default state.
    if (nID < kFirstPictureCommand || nID > kLastCountCommand)
        return CommandState{};
    return Enabled(bPicture);
}

// An unset half makes no call at all, so whatever the menu item or button already has stays in
// force.
void ApplyCommandState(CCmdUI* pCmdUI, const CommandState& state)
{
    if (state.enabled)
        pCmdUI->Enable(*state.enabled ? TRUE : FALSE);
    if (state.checked)
        pCmdUI->SetCheck(*state.checked);
}

} // namespace shell

namespace shell {
namespace {

struct ToolCommand {
    UINT nID;
    int nTool;
};
// Tool numbers must not be 0, because ToolOfCommand returns 0 for "no tool command". They do not
// follow the command numbers, so a new tool needs its own entry.
constexpr ToolCommand kToolCommands[] = {
    {32801, 1},  {32782, 3},  {32800, 4},  {32853, 5},  {32803, 6},  {32804, 7},  {32805, 8},
    {32806, 9},  {32807, 10}, {32808, 11}, {32809, 12}, {32810, 13}, {32811, 14}, {32812, 15},
    {32813, 16}, {32814, 17}, {32816, 18}, {32860, 20}, {32846, 21}, {32862, 22}, {32861, 23},
};

struct LabelCommand {
    UINT nID;
    int nMode;
};
// The modes do not follow the command order: 32857 stands for mode 3 and 32799 for mode 2. Each
// mode occurs once, so at most one label command is checked.
constexpr LabelCommand kLabelCommands[] = {{32797, 0}, {32798, 1}, {32857, 3}, {32799, 2}};

bool IsOneOf(UINT nID, std::initializer_list<UINT> ids)
{
    for (UINT n : ids)
        if (n == nID)
            return true;
    return false;
}

CommandState EditState(bool bEnabled, std::optional<int> checked = std::nullopt)
{
    return CommandState{bEnabled, checked};
}

} // namespace

int ToolOfCommand(UINT nID)
{
    for (const ToolCommand& command : kToolCommands)
        if (command.nID == nID)
            return command.nTool;
    return 0;
}

CommandState EditCommandState(UINT nID, const EditFacts& facts)
{
    // Undo and redo are answered before the editing conditions, so they depend only on the canvas
    // and its history lists, not on live video or recording.
    if (nID == kUndoCommand)
        return EditState(facts.hasCanvas && facts.hasHistory);
    if (nID == kRedoCommand)
        return EditState(facts.hasCanvas && facts.hasRedo);
    // Live video blocks editing unless live measurement is on: live with liveMeasure is editable,
    // live without it is not.
    const bool bEditable = facts.canvasWindow && !facts.rec && !(facts.live && !facts.liveMeasure);
    // Together with the line above this excludes live video altogether, so bPicture means a canvas
    // window with neither live video nor recording.
    const bool bPicture = bEditable && !(facts.live && facts.liveMeasure);
    // Tool 0 makes the condition false and lets the other rules run.
    if (const int nTool = ToolOfCommand(nID))
        return EditState(bEditable, facts.tool == nTool ? 1 : 0);
    for (const LabelCommand& command : kLabelCommands)
        if (command.nID == nID)
            return EditState(bEditable, facts.labelMode == command.nMode ? 1 : 0);
    if (nID == 32783)
        return EditState(bEditable, facts.selecting ? 1 : 0);
    if (nID == 32784)
        return EditState(bEditable, facts.labelBackground ? 1 : 0);
    if (IsOneOf(nID, {32790, 32791, 32792, 32793, 32794, 32795, 32802, 32815, 32817, 32818, 32819,
                      32859}))
        return EditState(bEditable);
    if (IsOneOf(nID, {32785, 32786, 32788, 32789, 32820}))
        return EditState(bPicture);
    if (nID == 32826)
        return EditState(bPicture && facts.clipboardBitmap);
    if (nID == 32827 || nID == 32828)
        return EditState(bPicture && facts.floating);
    if (nID == 32829)
        return EditState(bPicture, facts.regionMode ? 1 : 0);
    // Reached by numbers without a rule, among them the bar commands 32821 to 32825, whose state
    // comes from BarCommandState.
    return {};
}

} // namespace shell
