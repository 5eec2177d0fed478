// The dialog hook: one place where modal dialogs, message boxes, popup menus and common dialogs
// can be answered in place of the user, and where what they showed is recorded.
//
// Before a modal dialog (DialogBoxParamW and the dialogs of the class library), a message box,
// a popup menu (TrackPopupMenu) or a common dialog (file, colour, font, print, folder) waits
// for the user, the hook is asked for an answer:
// - a dialog answer is matched by template id (or kAnyTemplate); it runs inside the dialog on
//   the dialog's thread after WM_INITDIALOG, may read and set the controls with the usual
//   messages (GetDlgItemTextW, CheckDlgButton, SendDlgItemMessageW...) and returns the id of the
//   button to press: the dialog then receives WM_COMMAND (MAKEWPARAM(id, BN_CLICKED)) exactly
//   as from a click, so its own OK and Cancel handling runs (0 presses nothing, for an answer
//   that ends the dialog itself);
// - a message-box answer returns the id of the button to press;
// - a popup-menu answer returns the command id to choose (0 dismisses the menu);
// - a common-dialog answer, by kind, returns what the user chose (or a cancel).
// Each answer serves a number of showings (kAlways: every one); answers are tried in the order
// they were registered.
//
// Without a matching answer the dialog runs for the user. In strict mode, which tests use
// (and which is the default when Qt runs on the offscreen platform, where no user can answer),
// an unanswered dialog is ended at once instead (IDCANCEL, the cancelling button of a message
// box, no menu command, a cancelled common dialog) and recorded as not answered, so a test
// fails instead of hanging.
//
// Every showing is recorded: its kind, template id, caption, texts and controls as they were
// when the answer ran (or when it was shown), and its result. Thread-safe; answers run on the
// thread that shows the dialog, with no lock of the hook held.
#pragma once

#include "win32/gdi_text.h"
#include "win32/window.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::user {

enum class ShownKind {
    Dialog,
    MessageBox,
    PopupMenu,
    OpenFile,
    SaveFile,
    Color,
    Font,
    Print,
    Folder,
};

struct ShownControl {
    int id = 0;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
};

struct ShownMenuItem {
    UINT id = 0;                      // command id; 0 for separators and popups
    UINT flags = 0;                   // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
    std::wstring text;                // with its '&' and "\t" parts
    std::vector<ShownMenuItem> items; // a popup's items
};

struct ShownDialog {
    ShownKind kind = ShownKind::Dialog;
    int templateId = 0;   // dialogs: the template's resource id (0 when it has none)
    std::wstring caption; // window caption; message-box caption; common dialog title
    std::wstring text;    // message boxes: the text
    UINT flags = 0;       // MB_* of a message box, TPM_* of a menu, the Flags of a common dialog
    std::vector<ShownControl> controls; // dialogs and message boxes, in Z order
    std::vector<ShownMenuItem> menu;    // popup menus, after WM_INITMENUPOPUP
    std::wstring filter;                // file dialogs: "name|pattern|name|pattern"
    std::wstring initialPath; // file dialogs: folder and name offered; folder browser: the
                              // folder selected when it opened (BFFM_SETSELECTIONW)
    COLORREF color = 0;       // colour dialog: the colour offered; font dialog: its colour
    LOGFONTW font{};          // font dialog: the font offered
    INT_PTR result = 0;       // the button, command or TRUE/FALSE it ended with
    bool answered = false;    // an answer of the hook ran for it

    // The text of the control with the id; empty when there is none.
    std::wstring ControlText(int id) const;
};

// What a common dialog answers. ok false is a cancel.
struct CommonDialogResult {
    bool ok = true;
    std::vector<std::wstring> files; // open and save: full paths (several with multi-select,
                                     // all in one folder)
    DWORD filterIndex = 0;           // open and save: the filter chosen, from 1 (0: unchanged)
    COLORREF color = 0;              // colour; font colour
    LOGFONTW font{};                 // font (lfHeight in screen pixels, negative)
    std::wstring printer;            // print: a printer name (empty: the default printer)
    std::wstring printFile;          // print: the file to print into (empty: the printer)
    WORD copies = 1;
    WORD fromPage = 0; // with toPage nonzero: a page range (PD_PAGENUMS)
    WORD toPage = 0;
    std::wstring folder; // folder browser: the chosen folder

    static CommonDialogResult Cancel()
    {
        CommonDialogResult result;
        result.ok = false;
        return result;
    }
};

using DialogAnswer = std::function<int(HWND dialog)>;
using MessageBoxAnswer = std::function<int(const ShownDialog& box)>;
using PopupMenuAnswer = std::function<UINT(const ShownDialog& menu)>;
using CommonDialogAnswer = std::function<CommonDialogResult(const ShownDialog& dialog)>;

inline constexpr int kAlways = -1;
inline constexpr int kAnyTemplate = -1;

void AnswerDialog(int templateId, DialogAnswer answer, int times = kAlways);
void AnswerMessageBox(MessageBoxAnswer answer, int times = kAlways);
void AnswerPopupMenu(PopupMenuAnswer answer, int times = kAlways);
// kind is one of OpenFile, SaveFile, Color, Font, Print, Folder.
void AnswerCommonDialog(ShownKind kind, CommonDialogAnswer answer, int times = kAlways);

// Answers that always press one button / choose one command.
DialogAnswer PressButton(int id);
MessageBoxAnswer ChooseButton(int id);
PopupMenuAnswer ChooseCommand(UINT id);

void SetStrictDialogs(bool strict);
bool StrictDialogs();

// The showings so far, oldest first.
std::vector<ShownDialog> ShownDialogs();
// Removes every answer and every record.
void ResetDialogHook();

// For tests: resets the hook and turns strict mode on; resets it again and restores the
// previous mode when it ends. Bound to the thread that creates it.
class DialogHookScope {
public:
    DialogHookScope();
    ~DialogHookScope();
    DialogHookScope(const DialogHookScope&) = delete;
    DialogHookScope& operator=(const DialogHookScope&) = delete;

private:
    bool m_wasStrict;
};

} // namespace platform::user
