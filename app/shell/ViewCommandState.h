// The state of the view's video, bar and print commands in menus and tool bars: whether each
// is enabled and whether it carries a check mark, from the camera object, the live-measurement
// flag, the canvas in use and the frame's bars. The view's update handlers ask these functions
// and apply the answer; nothing else changes.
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

// Commands 34001 to 35026 and the parameter-file combo 32856.
CommandState VideoCommandState(UINT nID, CCameraDevice* pCamera, BOOL bLiveMeasure);
// Commands 32821 to 32825: checked while their bar is visible.
CommandState BarCommandState(UINT nID, const CMainFrame& frame);
// Commands 57606 and 57607: enabled while the current canvas has a window and the camera is
// neither live nor recording.
CommandState PrintCommandState(BOOL bCanvasHasWindow, CCameraDevice* pCamera);

// Sets what the state holds on the command's menu item or button.
void ApplyCommandState(CCmdUI* pCmdUI, const CommandState& state);

} // namespace shell
