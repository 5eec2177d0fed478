// The property page of a simulated UVC camera, built from a dialog template in memory.
#include "PropertyDialog.h"

#include "simcam/SessionTable.h"

#include "win32/dialog.h"
#include "win32/winuser.h"

#include <string>
#include <utility>

namespace classlynx {
namespace {

// Indexed by setting id. The null entries must match the ids whose range does not exist, since
// LabelOf builds a string from the name without checking it.
constexpr const wchar_t* kNames[kParamCount] = {
    L"Brightness",    L"Contrast",      L"Hue",
    L"Saturation",    L"Sharpness",     nullptr,
    L"White balance", L"Backlight",     nullptr,
    nullptr,          L"Zoom",          nullptr,
    nullptr,          L"Offset V",      L"Offset H",
    L"Exposure",      L"Gamma",         L"Video format",
    L"Flip",          L"Auto exposure", L"Auto white balance"};

constexpr short kRowHeight = 14;
constexpr short kRowsPerColumn = 8;
// A column holds a label 100 wide and, from 102 on, a box 40 wide, which leaves a gap of 8 before
// the next column.
constexpr short kColumnWidth = 150;

// Lives on the stack of ShowPropertyDialog, which is long enough because the modal call returns
// only after the dialog has ended.
struct DialogState {
    UvcCamera* camera = nullptr;
    int opened[kParamCount] = {}; // the values when the dialog opened
    bool filled = false;          // the boxes hold the camera's values
};

std::wstring LabelOf(int id)
{
    const ParamRange range = RangeOf(id);
    return std::wstring(kNames[id]) + L" (" + std::to_wstring(range.low) + L".." +
           std::to_wstring(range.high) + L"):";
}

platform::user::DialogTemplate PropertyTemplate(const std::wstring& caption)
{
    platform::user::DialogTemplate t;
    t.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = caption;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    short row = 0;
    // The row counts settings shown, not ids, so unused ids leave no gaps. Zoom, id 10, is the
    // eighth shown and ends the first column at y = 7 + 7 * 14 = 105; id 13 starts the second at x
    // = 157, y = 7.
    for (int id = 0; id < kParamCount; ++id) {
        if (!RangeOf(id).exists)
            continue;
        const short x = static_cast<short>(7 + (row / kRowsPerColumn) * kColumnWidth);
        const short y = static_cast<short>(7 + (row % kRowsPerColumn) * kRowHeight);
        t.items.push_back(
            platform::user::VisibleItem(L"STATIC", -1, LabelOf(id), SS_LEFT, x, y + 2, 100, 8));
        t.items.push_back(platform::user::VisibleItem(L"EDIT", kFirstParamEdit + id, L"",
                                                      ES_LEFT | WS_BORDER | WS_TABSTOP, x + 102, y,
                                                      40, 12));
        ++row;
    }
    // Rounds up to whole columns: 16 settings give (16 + 7) / 8 = 2, so the dialog is 7 + 2 * 150
    // = 307 wide.
    const short columns = static_cast<short>((row + kRowsPerColumn - 1) / kRowsPerColumn);
    t.cx = static_cast<short>(7 + columns * kColumnWidth);
    const short buttons = 7 + kRowsPerColumn * kRowHeight + 4;
    t.cy = buttons + 21;
    t.items.push_back(platform::user::VisibleItem(L"BUTTON", IDOK, L"OK",
                                                  BS_DEFPUSHBUTTON | WS_TABSTOP,
                                                  static_cast<short>(t.cx - 114), buttons, 50, 14));
    t.items.push_back(platform::user::VisibleItem(L"BUTTON", IDCANCEL, L"Cancel",
                                                  BS_PUSHBUTTON | WS_TABSTOP,
                                                  static_cast<short>(t.cx - 57), buttons, 50, 14));
    return t;
}

void Fill(HWND hDlg, DialogState* state)
{
    // Stored before the boxes are filled, because SetDlgItemInt sends EN_CHANGE back into
    // PropertyProc at once. That finds the state with filled still false and does not write the
    // value back to the camera.
    SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    for (int id = 0; id < kParamCount; ++id)
        if (state->camera->GetParam(id, &state->opened[id]) == outside::simcam::kOk)
            SetDlgItemInt(hDlg, kFirstParamEdit + id, static_cast<UINT>(state->opened[id]), TRUE);
    state->filled = true;
}

// Sends the number in setting id's box to the camera (clamped there); a box that holds no
// number is left out.
void Take(HWND hDlg, const DialogState& state, int id)
{
    BOOL read = FALSE;
    // Read as signed, since hue and exposure can be negative. While someone has typed just a minus
    // sign there is no number yet, and the camera keeps its last value.
    const int value = static_cast<int>(GetDlgItemInt(hDlg, kFirstParamEdit + id, &read, TRUE));
    if (read)
        state.camera->SetParam(id, value);
}

void TakeAll(HWND hDlg, const DialogState& state)
{
    for (int id = 0; id < kParamCount; ++id)
        if (RangeOf(id).exists)
            Take(hDlg, state, id);
}

// Needed because edits reached the camera as they were typed; the opened values came from
// GetParam, so the clamp leaves them unchanged.
void Restore(const DialogState& state)
{
    for (int id = 0; id < kParamCount; ++id)
        if (RangeOf(id).exists)
            state.camera->SetParam(id, state.opened[id]);
}

INT_PTR CALLBACK PropertyProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored it; dialogs receive some messages before that one.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    if (message == WM_INITDIALOG) {
        Fill(hDlg, reinterpret_cast<DialogState*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND || !state)
        return FALSE;
    const int control = LOWORD(wParam);
    // In Win32 dialogs the Escape key and the caption's close button also arrive as IDCANCEL, so
    // they restore the settings too.
    if (control == IDOK || control == IDCANCEL) {
        if (control == IDOK)
            TakeAll(hDlg, *state);
        else
            Restore(*state);
        EndDialog(hDlg, control);
        return TRUE;
    }
    const int id = control - kFirstParamEdit;
    // RangeOf accepts any number, so controls that are not setting boxes drop out here; control
    // 1015 gives id 15, the exposure.
    if (HIWORD(wParam) == EN_CHANGE && state->filled && RangeOf(id).exists) {
        Take(hDlg, *state, id);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int ShowPropertyDialog(UvcCamera& camera, HWND owner)
{
    const platform::user::DialogTemplate t = PropertyTemplate(camera.Model().name);
    DialogState state;
    state.camera = &camera;
    // The view may be a child window; a modal dialog disables its owner, so the top-level window
    // is taken to block the whole application window.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    return static_cast<int>(DialogBoxIndirectParamW(nullptr, &t, root, &PropertyProc,
                                                    reinterpret_cast<LPARAM>(&state)));
}

} // namespace classlynx
