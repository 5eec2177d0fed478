// The state of the view's video, bar, print, edit and picture-range commands in menus and tool
// bars: whether each is enabled and whether it carries a check mark, from the camera object,
// the live-measurement flag, the canvas in use and the frame's bars. The view's update handlers ask
// these functions and apply the answer; nothing else changes.
//
// Terms: live = the camera previews, rec = it records, active = live or rec. A missing camera
// counts as neither. A state that an answer leaves unset keeps the class library's default
// (enabled, unchecked).
// Thread context: bound to the user-interface thread.
#pragma once

#include "win32/types.h"

#include <optional>

class CCameraDevice;
class CCmdUI;
class CMainFrame;

namespace shell {

struct CommandState {
    std::optional<bool> enabled;
    std::optional<int> checked; // 0 or 1

    bool operator==(const CommandState&) const = default;
};

// Ranges the view's update handlers cover.
inline constexpr UINT kFirstVideoCommand = 34001;
inline constexpr UINT kLastVideoCommand = 35026;
inline constexpr UINT kParamFileCommand = 32856;
inline constexpr UINT kFirstBarCommand = 32821;
inline constexpr UINT kLastBarCommand = 32825;
inline constexpr UINT kPrintSetupCommand = 57606;
inline constexpr UINT kPrintCommand = 57607;
// The drawing, edit, zoom and undo commands: 32773 to 33000 without the bar commands.
inline constexpr UINT kFirstEditCommand = 32773;
inline constexpr UINT kLastEditCommand = 33000;
inline constexpr UINT kUndoCommand = 32773;
inline constexpr UINT kRedoCommand = 33000;

// What the edit rules read from the camera, the view and the canvas the rules look at (the
// current picture canvas; none while live video runs with live measurement on).
struct EditFacts {
    bool live = false;
    bool rec = false;
    bool liveMeasure = false;
    bool hasCanvas = false;
    bool canvasWindow = false;
    bool hasHistory = false;
    bool hasRedo = false;
    bool clipboardBitmap = false;
    bool floating = false;
    bool regionMode = false;
    bool selecting = false;
    bool labelBackground = false;
    int labelMode = 0;
    int tool = 0;
};

// The counting commands 37016 to 37034 (37020 is none), which the view runs in one range.
inline constexpr UINT kFirstCountCommand = 37016;
inline constexpr UINT kLastCountCommand = 37034;
inline constexpr UINT kCountResultsCommand = 37019;
inline constexpr UINT kCountOutlineCommand = 37022;
inline constexpr UINT kGridPlateCommand = 37033;
inline constexpr UINT kGridSettingsCommand = 37034;
// The picture, file, counting, tool and export commands whose states one table gives.
inline constexpr UINT kFirstPictureCommand = 37000;
inline constexpr UINT kLastPictureCommand = 45000;

// What the picture-range rules read.
struct PictureFacts {
    bool live = false;
    bool rec = false;
    bool liveMeasure = false;
    bool canvasWindow = false; // the current picture canvas has its window
    int objects = 0;           // objects the canvas's counting engine has counted
    bool outline = false;      // the counted objects are marked by their outlines
    bool gridPlate = false;    // the counting grid plate is shown
};

// Commands 34001 to 35026 and the parameter-file combo 32856.
CommandState VideoCommandState(UINT nID, CCameraDevice* pCamera, BOOL bLiveMeasure);
// Commands 32821 to 32825: checked while their bar is visible.
CommandState BarCommandState(UINT nID, const CMainFrame& frame);
// Commands 57606 and 57607: enabled while the current canvas has a window and the camera is
// neither live nor recording.
CommandState PrintCommandState(BOOL bCanvasHasWindow, CCameraDevice* pCamera);

// Commands 32773 to 33000 other than the bar commands: undo and redo by the history lists,
// tools, selection and labels while editable, zoom and clipboard only on a picture.
CommandState EditCommandState(UINT nID, const EditFacts& facts);
// Commands 37000 to 45000. The picture filters, the picture file commands other than open
// (37009, 37011, 37012) and the counting commands are enabled while the canvas has its window
// and neither live video nor recording runs; open (37010) needs only the idle camera; the
// count results (37019) also need a counted object; the grid plate (37033) and its settings
// (37034) are also enabled during live video with live measurement on. The outline display
// (37022) is checked while the marks are outlines, the grid plate while it is shown. Every
// other command of the range keeps the default state.
CommandState PictureCommandState(UINT nID, const PictureFacts& facts);
// The drawing tool a tool command arms; 0 for any other command.
int ToolOfCommand(UINT nID);

// Sets what the state holds on the command's menu item or button.
void ApplyCommandState(CCmdUI* pCmdUI, const CommandState& state);

} // namespace shell
