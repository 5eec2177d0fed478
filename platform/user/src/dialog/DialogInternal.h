// What the parts of the dialog manager share: the state of each dialog window, dialog units,
// creation from a template and the modal loop.
#pragma once

#include "user/DialogHook.h"

#include "win32/arith.h"
#include "win32/dialog.h"
#include "win32/gdi.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::user {

// The dialog manager's state of one dialog window, from creation to WM_NCDESTROY. Bound to
// the dialog's thread once created.
struct DialogInfo {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{8, 16};
    int templateId = 0;
    bool modal = false;
    int defaultId = 0; // 0: the first BS_DEFPUSHBUTTON child
    HWND savedFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabledOwner = nullptr; // the owner the modal loop disabled; EndDialog enables it
};

std::shared_ptr<DialogInfo> FindDialog(HWND dialog);
void AddDialog(HWND dialog, std::shared_ptr<DialogInfo> info);
void RemoveDialog(HWND dialog);

// The base units of a font: the average width of the letters and the cell height.
SIZE BaseUnitsOf(HFONT font);

// Case-insensitive comparison of a class name with an ASCII name.
bool EqualNoCaseAscii(const std::wstring& a, const wchar_t* b);

// Registers the dialog class once (done when the library loads).
void RegisterDialogClass();

// Creates a dialog from a template (the work of CreateDialogIndirectParamW); the modal loop
// passes modal, which keeps the dialog hidden.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, int templateId,
                              HWND parent, DLGPROC proc, LPARAM param, bool modal);

// Focuses a control the way the dialog manager does: an edit's text is selected.
void SetDialogFocus(HWND control);

// How a modal loop is answered through the hook.
struct ModalHook {
    ShownDialog record;                                  // kind, template id and texts so far
    std::function<int(HWND, const ShownDialog&)> answer; // empty: none registered
    INT_PTR strictResult = IDCANCEL;                     // how strict mode ends an unanswered one
};

// Shows a created modal dialog and runs its loop until EndDialog; then destroys it and
// returns the result. The owner is disabled meanwhile. Records the showing with the hook.
INT_PTR RunModalDialog(HWND dialog, HWND owner, ModalHook hook);

// Presses a dialog's button as the user would (BM_CLICK), or sends WM_COMMAND when the dialog
// has no such button.
void PressDialogButton(HWND dialog, int id);

// The hook's inside (DialogHook.cpp).
bool TakeDialogAnswer(int templateId, DialogAnswer* answer);
bool TakeMessageBoxAnswer(MessageBoxAnswer* answer);
bool TakePopupMenuAnswer(PopupMenuAnswer* answer);
bool TakeCommonDialogAnswer(ShownKind kind, CommonDialogAnswer* answer);
void RecordShown(const ShownDialog& shown);
std::vector<ShownControl> SnapshotControls(HWND dialog);
// Writes a line about a dialog that strict mode ended unanswered.
void ReportUnanswered(const ShownDialog& shown);

} // namespace platform::user
