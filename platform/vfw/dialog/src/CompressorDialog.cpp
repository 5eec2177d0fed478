// The compressor choice as a modal dialog built from a template in memory.
#include "vfw/CompressorDialog.h"

#include "vfw/CompressorChoice.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/winuser.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace platform::vfw {

namespace {

// Quality runs 0..10000 in the settings, 0..100 on the slider.
constexpr LONG kQualityStep = 100;
// Slider position for a quality outside 0..10000, such as ICQUALITY_DEFAULT (-1). TakeChoice reads
// the slider back whether or not it was moved, so pressing OK then turns the default into an
// explicit 7500.
constexpr LONG kShownDefaultQuality = 75;

// Lives on the stack of RunChoiceDialog and is reached through DWLP_USER, which holds because the
// modal call returns only after the dialog has ended. The result serves both ways: its values fill
// the controls, and OK overwrites them.
struct ChoiceState {
    const CompressorChoiceRequest* request = nullptr;
    CompressorChoiceResult* result = nullptr;
    // A combo index is used directly as an index here, so both lists must grow together and the
    // combo must stay unsorted (no CBS_SORT).
    std::vector<DWORD> handlers; // of the combo's items, in order
};

// Positions and sizes are in dialog units. The key-frame row adds 18 of them: the height goes from
// 74 to 92 and the buttons move from 53 to 71.
user::DialogTemplate ChoiceTemplate(const std::string& title, bool bKeyFrames)
{
    user::DialogTemplate t;
    t.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 210;
    t.cy = bKeyFrames ? 92 : 74;
    t.caption = title.empty() ? std::wstring(L"Video Compression")
                              : std::wstring(title.begin(), title.end());
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items.push_back(user::VisibleItem(L"STATIC", -1, L"Compressor:", SS_LEFT, 7, 9, 50, 8));
    t.items.push_back(user::VisibleItem(L"COMBOBOX", kCompressorCombo, L"",
                                        CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 143,
                                        80));
    t.items.push_back(
        user::VisibleItem(L"STATIC", -1, L"Compression quality:", SS_LEFT, 7, 30, 80, 8));
    t.items.push_back(user::VisibleItem(TRACKBAR_CLASSW, kQualityTrackbar, L"",
                                        TBS_HORZ | WS_TABSTOP, 90, 27, 113, 14));
    // These controls exist only when the choice asks for a key-frame rate, so InitChoice and
    // TakeChoice test the same flag before they touch them.
    if (bKeyFrames) {
        t.items.push_back(user::VisibleItem(L"BUTTON", kKeyFrameCheck, L"Key frame every",
                                            BS_AUTOCHECKBOX | WS_TABSTOP, 7, 50, 80, 10));
        t.items.push_back(user::VisibleItem(L"EDIT", kKeyFrameEdit, L"",
                                            ES_NUMBER | WS_BORDER | WS_TABSTOP, 90, 49, 30, 12));
        t.items.push_back(user::VisibleItem(L"STATIC", -1, L"frames", SS_LEFT, 124, 51, 40, 8));
    }
    const short buttons = bKeyFrames ? 71 : 53;
    t.items.push_back(user::VisibleItem(L"BUTTON", IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 97,
                                        buttons, 50, 14));
    t.items.push_back(user::VisibleItem(L"BUTTON", IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP,
                                        153, buttons, 50, 14));
    return t;
}

void FillCompressors(HWND hDlg, ChoiceState* pState)
{
    const CompressorChoiceRequest& request = *pState->request;
    HWND combo = GetDlgItem(hDlg, kCompressorCombo);
    // Stays 0 when the current handler is not among the listed entries, so the first one is
    // preselected.
    int selected = 0;
    for (const CompressorEntry& entry : request.entries) {
        // A skipped entry enters neither the combo nor the handlers, which keeps their indexes
        // equal.
        if (!entry.takesInput && !(request.flags & ICMF_CHOOSE_ALLCOMPRESSORS))
            continue;
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        // The size before the push is the index of the item just added: with two handlers stored,
        // a match on the third item selects 2.
        if (entry.fccHandler == pState->result->fccHandler)
            selected = static_cast<int>(pState->handlers.size());
        pState->handlers.push_back(entry.fccHandler);
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void InitChoice(HWND hDlg, ChoiceState* pState)
{
    // Stored for the later messages; until this runs, ChoiceProc reads a null state.
    SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pState));
    FillCompressors(hDlg, pState);
    const CompressorChoiceResult& result = *pState->result;
    // The division drops what the slider cannot show: 5050 appears as 50 and comes back from OK as
    // 5000.
    const LONG shown = result.quality >= 0 && result.quality <= ICQUALITY_HIGH
                           ? result.quality / kQualityStep
                           : kShownDefaultQuality;
    // The range goes first because a trackbar limits its position to the current range.
    SendDlgItemMessageW(hDlg, kQualityTrackbar, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    SendDlgItemMessageW(hDlg, kQualityTrackbar, TBM_SETPOS, TRUE, shown);
    if (pState->request->flags & ICMF_CHOOSE_KEYFRAME) {
        // A rate of 0 means no forced key frames: the box is clear, while the edit field still
        // shows 1 as a usable starting value.
        CheckDlgButton(hDlg, kKeyFrameCheck, result.keyFrameEvery > 0 ? BST_CHECKED : 0);
        SetDlgItemInt(hDlg, kKeyFrameEdit,
                      static_cast<UINT>(std::max<LONG>(result.keyFrameEvery, 1)), FALSE);
    }
}

// Runs for OK only, so a cancelled dialog leaves the result as it was prefilled.
void TakeChoice(HWND hDlg, ChoiceState* pState)
{
    CompressorChoiceResult& result = *pState->result;
    const LRESULT index = SendDlgItemMessageW(hDlg, kCompressorCombo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, as with an empty list; the prefilled handler
    // is then kept.
    if (index >= 0 && static_cast<size_t>(index) < pState->handlers.size())
        result.fccHandler = pState->handlers[static_cast<size_t>(index)];
    result.quality =
        static_cast<LONG>(SendDlgItemMessageW(hDlg, kQualityTrackbar, TBM_GETPOS, 0, 0)) *
        kQualityStep;
    if (pState->request->flags & ICMF_CHOOSE_KEYFRAME) {
        const bool bEvery = IsDlgButtonChecked(hDlg, kKeyFrameCheck) == BST_CHECKED;
        BOOL bRead = FALSE;
        const UINT frames = GetDlgItemInt(hDlg, kKeyFrameEdit, &bRead, FALSE);
        // A clear box or text that is not a number gives 0. With the box checked, an entered 0 is
        // raised to 1, since 0 would mean the opposite of what was checked.
        result.keyFrameEvery = bEvery && bRead ? static_cast<LONG>(std::max<UINT>(frames, 1)) : 0;
    }
}

INT_PTR CALLBACK ChoiceProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pState = reinterpret_cast<ChoiceState*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // The state comes from lParam, because DWLP_USER is not set yet at this message.
        InitChoice(hDlg, reinterpret_cast<ChoiceState*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // OK needs the state to write the choice into; cancelling works without it.
        if (LOWORD(wParam) == IDOK && pState) {
            TakeChoice(hDlg, pState);
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool RunChoiceDialog(const CompressorChoiceRequest& request, CompressorChoiceResult& result)
{
    const user::DialogTemplate t =
        ChoiceTemplate(request.title, (request.flags & ICMF_CHOOSE_KEYFRAME) != 0);
    ChoiceState state;
    state.request = &request;
    state.result = &result;
    // A modal dialog disables its owner, so a child window is replaced by its top-level window to
    // block the whole of it.
    HWND owner = request.owner ? GetAncestor(request.owner, GA_ROOT) : nullptr;
    // A dialog that could not be created does not return IDOK either, so the caller sees it as a
    // cancelled choice.
    return DialogBoxIndirectParamW(nullptr, &t, owner, &ChoiceProc,
                                   reinterpret_cast<LPARAM>(&state)) == IDOK;
}

} // namespace

void InstallCompressorDialog()
{
    // Replaces whichever hook was set before, so calling this again changes nothing.
    SetCompressorChooseHook(&RunChoiceDialog);
}

} // namespace platform::vfw
