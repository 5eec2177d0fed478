// The modal loop of dialogs and message boxes, with the dialog hook, and EndDialog.
//
// A modal dialog is shown with its owner disabled, and the calling thread retrieves and
// dispatches messages (through IsDialogMessageW for the dialog) until EndDialog. A registered
// answer runs once the messages queued by the dialog's start have been handled; then it
// presses its button. In strict mode a dialog without an answer, or one that stays open after
// its answer, is ended with the strict result so that nothing waits for a user.
#include "dialog/DialogInternal.h"

#include "controls/Control.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <utility>

namespace platform::user {

namespace {

// Handles the messages already waiting (at most a bounded number, so that a busy timer cannot
// hold the loop here) without waiting for more.
void HandlePending(HWND dialog, const DialogInfo& info)
{
    MSG msg{};
    for (int handled = 0; handled < 200 && !info.ended; ++handled) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void EndUnanswered(HWND dialog, ShownDialog* record, INT_PTR result)
{
    record->controls = SnapshotControls(dialog);
    record->answered = false;
    record->result = result;
    ReportUnanswered(*record);
    EndDialog(dialog, result);
}

} // namespace

void PressDialogButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    wchar_t className[32] = {};
    if (button)
        GetClassNameW(button, className, 32);
    if (button && EqualNoCaseAscii(className, L"Button")) {
        SendMessageW(button, BM_CLICK, 0, 0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

INT_PTR RunModalDialog(HWND dialog, HWND owner, ModalHook hook)
{
    auto info = FindDialog(dialog);
    if (!info) {
        DestroyWindow(dialog);
        return -1;
    }
    info->modal = true;
    bool reenable = owner && IsWindowEnabled(owner) && owner != dialog;
    if (reenable) {
        EnableWindow(owner, FALSE);
        info->disabledOwner = owner;
    }
    ShownDialog& record = hook.record;
    record.caption = WindowTextOf(dialog);
    bool strict = StrictDialogs();
    if (!info->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    bool answered = false;
    MSG msg{};
    while (!info->ended && IsWindow(dialog)) {
        if (hook.answer && !answered) {
            HandlePending(dialog, *info);
            if (info->ended || !IsWindow(dialog))
                break;
            answered = true;
            record.answered = true;
            record.controls = SnapshotControls(dialog);
            int button = hook.answer(dialog, record);
            if (button && !info->ended && IsWindow(dialog))
                PressDialogButton(dialog, button);
            HandlePending(dialog, *info);
            if (strict && !info->ended && IsWindow(dialog)) {
                record.result = hook.strictResult;
                ReportUnanswered(record);
                EndDialog(dialog, hook.strictResult);
            }
            continue;
        }
        if (!hook.answer && strict) {
            EndUnanswered(dialog, &record, hook.strictResult);
            break;
        }
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT ends the dialog and stays for the outer loop, as on Windows.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    INT_PTR result = info->ended ? info->result : 0;
    record.result = result;
    if (reenable && info->disabledOwner) {
        info->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        if (owner && GetActiveWindow() == dialog)
            SetActiveWindow(owner);
        DestroyWindow(dialog);
    }
    RecordShown(record);
    return result;
}

} // namespace platform::user

using namespace platform::user;

BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    auto info = FindDialog(hDlg);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->result = nResult;
    info->ended = true;
    if (info->modal) {
        // The owner is enabled before the dialog goes, so that it takes the activation and
        // the focus from it, as on Windows.
        if (HWND owner = std::exchange(info->disabledOwner, nullptr))
            EnableWindow(owner, TRUE);
        // Wake the modal loop, which destroys the dialog.
        PostMessageW(hDlg, WM_NULL, 0, 0);
        ShowWindow(hDlg, SW_HIDE);
    } else {
        ShowWindow(hDlg, SW_HIDE);
    }
    return TRUE;
}
