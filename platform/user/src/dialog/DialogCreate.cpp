// Building a dialog from its template: the dialog window in dialog units of its font, its
// controls in template order, WM_SETFONT and WM_INITDIALOG with the focus rules.
#include "dialog/DialogInternal.h"
#include "dialog/DialogNavigation.h"

#include "controls/ControlRegistry.h"

#include "win32/error.h"
#include "win32/winuser.h"

namespace platform::user {

namespace {

// Turns a parsed dialog template into a live window. The public entry points load or check the
// template and lead to CreateDialogFromTemplate, which picks the font, derives pixel sizes from
// it, creates the window hidden, registers its DialogInfo, adds the controls and sends
// WM_INITDIALOG. The font has to come first, because dialog units depend on its base units.
// Modeless dialogs are then returned to the caller, while DialogBoxTemplate passes the window on
// to RunModalDialog. The owns flag set here tells whether the font may be deleted; it stays false
// for stock fonts.
HFONT CreateDialogFont(const DialogTemplate& dialog, bool* owns)
{
    *owns = false;
    if (dialog.fontFace.empty() && !(dialog.style & DS_SETFONT))
        return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    int points = dialog.pointSize ? dialog.pointSize : 8;
    // Converts points to pixels at 96 dpi: 8 points give 10.67, rounded to 11. The negative height
    // asks for character height instead of cell height.
    HFONT font = CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             dialog.fontFace.empty() ? L"MS Shell Dlg" : dialog.fontFace.c_str());
    if (!font)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    *owns = true;
    return font;
}

// Converts the edges rather than the size, so controls that touch in the template also touch in
// pixels. With a base width of 6, an item at x 5 with cx 5 spans 8 to 15, and a neighbour at x 10
// starts at 15; converting cx by itself would give 8 and an overlap.
RECT ToPixels(SIZE units, int x, int y, int cx, int cy)
{
    return RECT{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + cx, units.cx, 4),
                MulDiv(y + cy, units.cy, 8)};
}

// Where a top-level dialog goes: at its template position from the owner's client origin (or
// the screen with DS_ABSALIGN or without owner), or centred on the owner or the screen.
POINT PlaceDialog(const DialogTemplate& dialog, HWND owner, POINT templatePos, SIZE size)
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // DS_CENTERMOUSE is tested first, so it wins over DS_CENTER and the template position.
    if (dialog.style & DS_CENTERMOUSE) {
        POINT cursor{};
        GetCursorPos(&cursor);
        return POINT{cursor.x - size.cx / 2, cursor.y - size.cy / 2};
    }
    if (dialog.style & DS_CENTER) {
        RECT center = area;
        // A hidden owner is no useful reference, so the dialog is then centred on the screen.
        if (owner && IsWindowVisible(owner))
            GetWindowRect(owner, &center);
        POINT at{center.left + (center.right - center.left - size.cx) / 2,
                 center.top + (center.bottom - center.top - size.cy) / 2};
        // Keeps the dialog on the screen. The inner max stops the upper limit from dropping below
        // the lower one, which std::clamp does not allow: a dialog 2000 wide on a 1920 screen gets
        // x 0, keeping its left edge in view.
        at.x = std::clamp(at.x, area.left, std::max(area.left, area.right - size.cx));
        at.y = std::clamp(at.y, area.top, std::max(area.top, area.bottom - size.cy));
        return at;
    }
    POINT origin{0, 0};
    if (owner && !(dialog.style & DS_ABSALIGN))
        ClientToScreen(owner, &origin);
    return POINT{origin.x + templatePos.x, origin.y + templatePos.y};
}

// Loads the icon or bitmap that a static control names by resource number. If the resource cannot
// be loaded, no message is sent and the control stays without a picture.
void SetPicture(HWND control, HINSTANCE instance, const DialogItemTemplate& item)
{
    DWORD type = item.style & SS_TYPEMASK;
    if (!item.textOrdinal || !EqualNoCaseAscii(item.className, L"STATIC"))
        return;
    if (type == SS_ICON) {
        if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(item.textOrdinal)))
            SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    } else if (type == SS_BITMAP) {
        if (HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(item.textOrdinal)))
            SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }
}

// Returns false at the first control that cannot be created, unless DS_NOFAILCREATE lets it be
// skipped. Controls made before that are left in place, and the caller removes them by destroying
// the dialog.
bool CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplate& dialogTemplate,
                    const DialogInfo& info, bool setFont)
{
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        RECT rect = ToPixels(info.baseUnits, item.x, item.y, item.cx, item.cy);
        // A numeric title becomes text such as "#101", the usual string form of a resource number.
        std::wstring text = item.textOrdinal ? L"#" + std::to_wstring(item.textOrdinal) : item.text;
        HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                                       text.c_str(), item.style | WS_CHILD, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)),
                                       instance, nullptr);
        if (!control) {
            if (dialogTemplate.style & DS_NOFAILCREATE)
                continue;
            return false;
        }
        if (setFont)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
        SetPicture(control, instance, item);
    }
    return true;
}

} // namespace

// Folds a to z and compares other characters exactly, so the result does not depend on the locale.
// b must not be null.
bool EqualNoCaseAscii(const std::wstring& a, const wchar_t* b)
{
    size_t n = std::wcslen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'a' && x <= L'z')
            x = static_cast<wchar_t>(x - 32);
        if (y >= L'a' && y <= L'z')
            y = static_cast<wchar_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Returns null when creation fails or when a handler destroys the dialog on the way. Handlers run
// inside several of the calls below, hence the repeated IsWindow tests.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate,
                              int templateId, HWND parent, DLGPROC proc, LPARAM param, bool modal)
{
    RegisterStandardControls();
    // This function's own reference keeps the record readable to the end, even if a handler
    // destroys the dialog meanwhile.
    auto info = std::make_shared<DialogInfo>();
    info->font = CreateDialogFont(dialogTemplate, &info->ownsFont);
    info->baseUnits = BaseUnitsOf(info->font);
    info->templateId = templateId;
    info->modal = modal;
    bool setFont = !dialogTemplate.fontFace.empty() || (dialogTemplate.style & DS_SETFONT);

    DWORD style = dialogTemplate.style;
    DWORD exStyle = dialogTemplate.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // DS_CONTROL makes the dialog a page inside another one: a child without a caption, with
    // WS_EX_CONTROLPARENT so that tabbing reaches its controls. This has to come before the child
    // test below.
    if (style & DS_CONTROL) {
        style |= WS_CHILD;
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    bool child = (style & WS_CHILD) != 0;
    RECT client = ToPixels(info->baseUnits, 0, 0, dialogTemplate.cx, dialogTemplate.cy);
    RECT frame = client;
    // The template gives the client size, so the frame is added around it. With base units of 6 by
    // 13, a template of 100 by 80 needs a client of 150 by 130 pixels.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    POINT templatePos{MulDiv(dialogTemplate.x, info->baseUnits.cx, 4),
                      MulDiv(dialogTemplate.y, info->baseUnits.cy, 8)};
    // The parent passed in may itself be a child window; placement works from its top-level
    // window.
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    POINT at = child ? templatePos : PlaceDialog(dialogTemplate, owner, templatePos, size);

    // WS_VISIBLE is held back so that the user does not see the dialog before its controls exist
    // and WM_INITDIALOG has run.
    HWND dialog =
        CreateWindowExW(exStyle, WC_DIALOGW, dialogTemplate.caption.c_str(), style & ~WS_VISIBLE,
                        at.x, at.y, size.cx, size.cy, parent, nullptr, instance, nullptr);
    if (!dialog) {
        // The record has not been registered yet, so the font must be released here.
        if (info->ownsFont)
            DeleteObject(info->font);
        return nullptr;
    }
    AddDialog(dialog, info);
    // Set after creation, so the procedure does not see the creation messages, but before
    // WM_SETFONT and the controls, whose messages it should receive.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (setFont)
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
    if (!IsWindow(dialog) || !CreateControls(dialog, instance, dialogTemplate, *info, setFont)) {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog))
        return nullptr;
    // A nonzero answer leaves the focus to the dialog code. The first tab stop is looked up again,
    // because the handler may have disabled or hidden the earlier one.
    if (focus && first && !info->ended)
        SetDialogFocus(GetNextDlgTabItem(dialog, nullptr, FALSE));
    // Also catches a focus the handler set itself before answering zero.
    HWND placed = GetFocus();
    if (placed && IsChild(dialog, placed))
        info->savedFocus = placed;
    // A modal dialog is not shown here, nor is one already marked as ended during WM_INITDIALOG.
    if ((dialogTemplate.style & WS_VISIBLE) && !modal && !info->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

} // namespace platform::user

using namespace platform::user;

namespace {

// Gives the number behind a template name: the integer itself for MAKEINTRESOURCE values, 101 for
// "#101", and 0 for null or an ordinary name.
int TemplateIdOf(LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (name && name[0] == L'#')
        return static_cast<int>(std::wcstol(name + 1, nullptr, 10));
    return 0;
}

} // namespace

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    DialogTemplate dialog;
    if (!LoadDialogTemplate(hInstance, lpTemplateName, &dialog))
        return nullptr;
    return CreateDialogFromTemplate(hInstance, dialog, TemplateIdOf(lpTemplateName), hWndParent,
                                    lpDialogFunc, dwInitParam, false);
}

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    if (!lpTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A template passed in memory has no resource number, so the id is 0.
    return CreateDialogFromTemplate(hInstance, *lpTemplate, 0, hWndParent, lpDialogFunc,
                                    dwInitParam, false);
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    DialogTemplate dialog;
    // Failure is reported as -1, since 0 can be a regular dialog result.
    if (!LoadDialogTemplate(hInstance, lpTemplateName, &dialog))
        return -1;
    return DialogBoxTemplate(hInstance, dialog, TemplateIdOf(lpTemplateName), hWndParent,
                             lpDialogFunc, dwInitParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    if (!hDialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return DialogBoxTemplate(hInstance, *hDialogTemplate, 0, hWndParent, lpDialogFunc, dwInitParam);
}

HWND platform::user::CreateDialogTemplate(HINSTANCE instance, const DialogTemplate& dialog,
                                          int templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogFromTemplate(instance, dialog, templateId, parent, proc, param, false);
}

INT_PTR platform::user::DialogBoxTemplate(HINSTANCE instance, const DialogTemplate& dialog,
                                          int templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND window = CreateDialogFromTemplate(instance, dialog, templateId, parent, proc, param, true);
    if (!window)
        return -1;
    ModalHook hook;
    hook.record.kind = ShownKind::Dialog;
    hook.record.templateId = templateId;
    DialogAnswer answer;
    // If an answer is supplied for this template id, it is wrapped to fit the hook's signature;
    // the record argument is not needed. Otherwise hook.answer stays as constructed.
    if (TakeDialogAnswer(templateId, &answer))
        hook.answer = [answer](HWND dialogWindow, const ShownDialog&) {
            return answer(dialogWindow);
        };
    // The top-level window of the parent is passed as owner, matching the one used to place the
    // dialog.
    return RunModalDialog(window, parent ? GetAncestor(parent, GA_ROOT) : nullptr, std::move(hook));
}
