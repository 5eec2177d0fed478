// The dialog class and its default procedure; the dialogs' state; dialog units.
#include "dialog/DialogInternal.h"
#include "dialog/DialogNavigation.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <map>
#include <mutex>

namespace platform::user {

namespace {

// Implements the dialog window class. DefDlgProcW offers each message to the dialog procedure and,
// except for WM_INITDIALOG, falls back to default handling when the procedure returns zero:
// default button, focus, closing, background and cleanup. Per-dialog state is kept in a table
// keyed by window, filled through AddDialog and emptied on WM_NCDESTROY; lookups return shared
// pointers, so state outlives its removal while in use. The mutex covers the table, not the fields
// of a DialogInfo. Base units measured from a font supply the scale for converting dialog units to
// pixels.
struct DialogTable {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<DialogInfo>> dialogs;
};

DialogTable& Dialogs()
{
    // Built on first call and never freed, so it is available whatever the order of static
    // construction and destruction.
    static DialogTable* table = new DialogTable;
    return *table;
}

// Messages whose answer a dialog procedure returns directly instead of in DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg)
{
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Asks the controls themselves, so it finds the button that currently reports itself as default,
// whatever id is stored in the dialog's state.
HWND DefaultButton(HWND dialog)
{
    for (HWND child : ChildrenInOrder(dialog)) {
        if (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return child;
    }
    return nullptr;
}

LRESULT GetDefId(HWND dialog)
{
    auto info = FindDialog(dialog);
    // An id set through DM_SETDEFID takes precedence over the button search. A final 0 means no
    // default, which Enter treats as IDOK.
    if (info && info->defaultId)
        return MAKELONG(info->defaultId, DC_HASDEFID);
    HWND button = DefaultButton(dialog);
    return button ? MAKELONG(GetDlgCtrlID(button), DC_HASDEFID) : 0;
}

LRESULT SetDefId(HWND dialog, int id)
{
    HWND old = DefaultButton(dialog);
    HWND next = GetDlgItem(dialog, id);
    // The old default is demoted before the new one is promoted, so two buttons do not show as
    // default together. The TRUE asks for a redraw.
    if (old && old != next)
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // Only a plain push button is restyled; a check box or an edit with this id keeps its style.
    if (next && (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // Stored even when no control has the id, and DM_GETDEFID then reports it all the same.
    if (auto info = FindDialog(dialog))
        info->defaultId = id;
    return TRUE;
}

void RestoreFocus(HWND dialog)
{
    // A control of the dialog that has the focus keeps it (the procedure may have placed it).
    HWND current = GetFocus();
    if (current && IsChild(dialog, current))
        return;
    auto info = FindDialog(dialog);
    HWND focus = info ? info->savedFocus : nullptr;
    // The saved control may have been destroyed, hidden or disabled since; the first tab stop then
    // takes its place.
    if (!focus || !IsChild(dialog, focus) || !CanTakeFocus(focus))
        focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (focus)
        SetFocus(focus);
}

void SaveFocus(HWND dialog)
{
    HWND focus = GetFocus();
    auto info = FindDialog(dialog);
    // When the focus is outside the dialog, the previously saved control is kept.
    if (info && focus && IsChild(dialog, focus))
        info->savedFocus = focus;
}

LRESULT EraseBackground(HWND dialog, HDC dc)
{
    // Sent to the dialog itself so that its procedure can choose the brush. WM_CTLCOLORDLG is
    // among the messages in ReturnsDirectly, so the brush arrives as the result.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush)
        return DefWindowProcW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return TRUE;
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    HWND target = nullptr;
    // The low word of lParam decides what wParam means: a control handle when nonzero, otherwise a
    // direction, where nonzero goes to the previous tab stop.
    if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
    else
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
    // Refuses a handle that is not inside this dialog, as wParam can carry any window.
    if (target && IsChild(dialog, target))
        SetDialogFocus(target);
    return 0;
}

// What a dialog gets when its procedure leaves a message.
LRESULT DefaultDialogHandling(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case DM_GETDEFID:
        return GetDefId(dialog);
    case DM_SETDEFID:
        return SetDefId(dialog, static_cast<int>(wParam));
    case DM_REPOSITION:
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A disabled Cancel button blocks closing, just as it blocks the Escape key.
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Posted, so WM_CLOSE returns before the procedure sees the command. Nothing is destroyed
        // here; the procedure has to end the dialog when it handles IDCANCEL.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL:
        return NextControl(dialog, wParam, lParam);
    case WM_ACTIVATE:
        // The low word tells activation from deactivation. A nonzero high word means the window is
        // minimized, and the focus is then left alone.
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(dialog);
        else if (!HIWORD(wParam))
            RestoreFocus(dialog);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam)
            SaveFocus(dialog);
        return DefWindowProcW(dialog, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_GETFONT: {
        auto info = FindDialog(dialog);
        return reinterpret_cast<LRESULT>(info ? info->font : nullptr);
    }
    case WM_GETDLGCODE:
        return 0;
    case WM_NCDESTROY: {
        // The pointer is fetched before the table entry goes, as the font is still needed below.
        // Only a font the dialog owns is deleted; a borrowed one is left to its owner.
        auto info = FindDialog(dialog);
        RemoveDialog(dialog);
        if (info && info->ownsFont && info->font)
            DeleteObject(info->font);
        return DefWindowProcW(dialog, msg, wParam, lParam);
    }
    default:
        return DefWindowProcW(dialog, msg, wParam, lParam);
    }
}

} // namespace

std::shared_ptr<DialogInfo> FindDialog(HWND dialog)
{
    auto& table = Dialogs();
    std::lock_guard guard(table.lock);
    auto it = table.dialogs.find(dialog);
    return it == table.dialogs.end() ? nullptr : it->second;
}

void AddDialog(HWND dialog, std::shared_ptr<DialogInfo> info)
{
    auto& table = Dialogs();
    std::lock_guard guard(table.lock);
    // Assignment replaces an entry already stored under the same handle.
    table.dialogs[dialog] = std::move(info);
}

void RemoveDialog(HWND dialog)
{
    auto& table = Dialogs();
    std::lock_guard guard(table.lock);
    table.dialogs.erase(dialog);
}

SIZE BaseUnitsOf(HFONT font)
{
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // These values stand when no device context can be had or measuring fails.
    SIZE units{8, 16};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return units;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    SIZE extent{};
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kLetters, 52, &extent) &&
        extent.cx > 0) {
        // Rounds the average width of the 52 letters to the nearest pixel: an extent of 390 gives
        // 15, then 16 / 2 = 8, while 364 gives 14, then 15 / 2 = 7.
        units.cx = (extent.cx / 26 + 1) / 2;
        units.cy = metrics.tmHeight;
    }
    // The font must be out of the device context before its owner can delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // A tiny extent such as 25 rounds down to 0, which would collapse every width in
    // MapDialogRect.
    if (units.cx <= 0)
        units.cx = 8;
    if (units.cy <= 0)
        units.cy = 16;
    return units;
}

void SetDialogFocus(HWND control)
{
    if (!control)
        return;
    // Only controls that report DLGC_HASSETSEL get the selection message; 0 to -1 selects the
    // whole text.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

void RegisterDialogClass()
{
    static std::once_flag once;
    // Runs once even if the static initializer below and an explicit call both get here.
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
        wc.lpfnWndProc = &DefDlgProcW;
        // Reserves the window's extra bytes that hold DWLP_DLGPROC and DWLP_MSGRESULT, which
        // DefDlgProcW reads.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = WC_DIALOGW;
        RegisterClassExW(&wc);
    });
}

namespace {

// The dialog class exists from the start, as on Windows.
const bool g_dialogClass = (RegisterDialogClass(), true);

} // namespace

} // namespace platform::user

using namespace platform::user;

LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Null until a procedure has been stored; messages then go straight to the default handling.
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC));
    if (proc) {
        INT_PTR result = proc(hDlg, Msg, wParam, lParam);
        // The procedure may have destroyed the dialog, so its window data must not be read after
        // this point.
        if (!IsWindow(hDlg))
            return 0;
        // WM_INITDIALOG's answer is the procedure's own: FALSE means it placed the focus.
        if (Msg == WM_INITDIALOG)
            return result;
        // Nonzero means handled. For most messages it is only a flag, and the procedure must have
        // put the real result in DWLP_MSGRESULT beforehand.
        if (result) {
            if (ReturnsDirectly(Msg))
                return result;
            return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
        }
    }
    return DefaultDialogHandling(hDlg, Msg, wParam, lParam);
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    auto info = FindDialog(hDlg);
    if (!info || !lpRect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Horizontal units are quarters of the base width and vertical ones eighths of the height.
    // With base units 8 by 16, x = 10 becomes 20 and y = 20 becomes 40; MulDiv rounds to the
    // nearest pixel.
    lpRect->left = MulDiv(lpRect->left, info->baseUnits.cx, 4);
    lpRect->right = MulDiv(lpRect->right, info->baseUnits.cx, 4);
    lpRect->top = MulDiv(lpRect->top, info->baseUnits.cy, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, info->baseUnits.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Measured once from the system font and cached, so it can differ from the units of a dialog
    // that uses its own font.
    static const SIZE units = BaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}
