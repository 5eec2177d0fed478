// Message boxes: a modal dialog laid out from the text, with an icon and the buttons of its
// kind, answered through the dialog hook like any modal dialog.
#include "dialog/DialogInternal.h"

#include "controls/Control.h"

#include "core/StringConv.h"

#include "win32/winuser.h"

#include <vector>

namespace platform::user {

namespace {

// Builds a message box as an in-memory dialog template, runs it modally and returns the id of the
// button that ended it. MessageBoxW turns the type flags into a button list, BoxTemplate measures
// the text and places the controls, and RunModalDialog pumps messages until BoxProc calls
// EndDialog. One BoxState on MessageBoxW's stack is shared by layout, dialog procedure and
// strict-mode result, so it must outlive the dialog. The button order matters throughout: it gives
// the screen position and the index that the default-button flags select.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 4;
constexpr short kIconSize = 21;

struct BoxButton {
    int id;
    const wchar_t* text;
};

// Unknown types fall back to a lone OK, so the list is never empty. StrictResult, which takes the
// front button, and the width sum in BoxTemplate both depend on that.
std::vector<BoxButton> ButtonsOf(UINT type)
{
    std::vector<BoxButton> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"&Try Again"}, {IDCONTINUE, L"&Continue"}};
        break;
    default:
        buttons = {{IDOK, L"OK"}};
        break;
    }
    // Help goes last so that the default-button indexes of the others do not shift: with Yes and
    // No it becomes index 2.
    if (type & MB_HELP)
        buttons.push_back({IDHELP, L"Help"});
    return buttons;
}

// Null means no icon. BoxTemplate and BoxProc both ask here, so the icon control exists exactly
// when BoxProc has an icon to send to it.
LPCWSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

struct BoxState {
    UINT type = 0;
    std::vector<BoxButton> buttons;

    bool Has(int id) const
    {
        for (const BoxButton& button : buttons) {
            if (button.id == id)
                return true;
        }
        return false;
    }
    // What Escape and the close box give: Cancel when the box has one, OK for a box with
    // only OK; nothing otherwise.
    int CancelResult() const
    {
        if (Has(IDCANCEL))
            return IDCANCEL;
        // Tests the type bits and not the button count, so an OK box that also has Help still
        // closes as OK.
        if ((type & MB_TYPEMASK) == MB_OK)
            return IDOK;
        return 0;
    }
    // How strict mode ends an unanswered box.
    int StrictResult() const
    {
        // Zero can stand for "no result" because no button has id 0. A Yes/No box ends as No;
        // Abort/Retry/Ignore has neither Cancel nor No and ends as its first button, Abort.
        if (int cancel = CancelResult())
            return cancel;
        if (Has(IDNO))
            return IDNO;
        return buttons.front().id;
    }
};

INT_PTR CALLBACK BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        // The state arrives only with WM_INITDIALOG; messages sent before it find a null pointer,
        // hence the check under WM_COMMAND.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<BoxState*>(lParam);
        if (LPCWSTR icon = IconOf(state->type))
            SendDlgItemMessageW(dialog, kIconId, STM_SETICON,
                                reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        int id = LOWORD(wParam);
        // Escape and the close box arrive as IDCANCEL even when there is no such button. An OK box
        // then returns IDOK, while a Yes/No box gets 0 from CancelResult and stays open.
        if (id == IDCANCEL && !state->Has(IDCANCEL)) {
            if (int result = state->CancelResult())
                EndDialog(dialog, result);
            return TRUE;
        }
        if (state->Has(id))
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Lays the box out in dialog units of its font.
DialogTemplate BoxTemplate(const std::wstring& text, const std::wstring& caption,
                           const BoxState& state)
{
    DialogTemplate box;
    box.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    box.caption = caption;
    box.fontFace = L"MS Shell Dlg";
    box.pointSize = 8;
    // The measuring font has to match the face and point size put in the template, or the text
    // would wrap differently on screen. 8 points at 96 dpi is 10.67, rounded to a height of 11
    // pixels; the minus sign asks for character height, not cell height.
    HFONT font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
    SIZE units = BaseUnitsOf(font);
    // The right edge is the wrapping limit: on a 1920-pixel screen lines break at 960. DT_CALCRECT
    // draws nothing and writes the needed size back into the rectangle.
    RECT extent{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // The font must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    // A dialog unit is a quarter of the base width and an eighth of the base height. Both
    // conversions round up so the text is not cut: 100 pixels with a base width of 6 give (400 +
    // 5) / 6 = 67 units.
    auto toUnitsX = [&](LONG pixels) {
        return static_cast<short>((pixels * 4 + units.cx - 1) / units.cx);
    };
    auto toUnitsY = [&](LONG pixels) {
        return static_cast<short>((pixels * 8 + units.cy - 1) / units.cy);
    };
    short textWidth = std::max<short>(toUnitsX(extent.right - extent.left) + 2, 20);
    short textHeight = std::max<short>(toUnitsY(extent.bottom - extent.top), 8);
    bool icon = IconOf(state.type) != nullptr;
    short textLeft = icon ? kMargin + kIconSize + kMargin : kMargin;
    short top = kMargin;
    // Text shorter than the icon is centred beside it: a height of 8 gives 7 + (21 - 8) / 2 = 13.
    // Taller text starts at the top margin.
    short textTop = icon && textHeight < kIconSize
                        ? static_cast<short>(top + (kIconSize - textHeight) / 2)
                        : top;
    short contentBottom = std::max<short>(textTop + textHeight, icon ? top + kIconSize : 0);
    short buttonsWidth = static_cast<short>(state.buttons.size() * kButtonWidth +
                                            (state.buttons.size() - 1) * kButtonGap);
    // The wider of text row and button row decides, with a floor of 100. Three buttons take 3 * 50
    // + 2 * 4 = 158, so the box is at least 172 wide.
    box.cx = std::max<short>(
        std::max<short>(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin), 100);
    short buttonTop = contentBottom + 10;
    box.cy = buttonTop + kButtonHeight + kMargin;
    if (icon)
        box.items.push_back({L"STATIC", L"", 0, kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, 0,
                             kMargin, top, kIconSize, kIconSize});
    box.items.push_back({L"STATIC", text, 0, kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                         0, textLeft, textTop, textWidth, textHeight});
    // The flag bits hold a zero-based index: MB_DEFBUTTON2 is 0x100 and gives 1. An index beyond
    // the last button selects the first.
    size_t defaultIndex = ((state.type & MB_DEFMASK) >> 8);
    if (defaultIndex >= state.buttons.size())
        defaultIndex = 0;
    short left = static_cast<short>((box.cx - buttonsWidth) / 2);
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // Only the first button opens a group, so the arrow keys move among the buttons.
        if (i == 0)
            style |= WS_GROUP;
        box.items.push_back({L"BUTTON", state.buttons[i].text, 0, state.buttons[i].id, style, 0,
                             static_cast<short>(left + i * (kButtonWidth + kButtonGap)), buttonTop,
                             kButtonWidth, kButtonHeight});
    }
    return box;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    BoxState state;
    state.type = uType;
    state.buttons = ButtonsOf(uType);
    std::wstring text = TextIn(lpText);
    // Only a null caption becomes "Error"; an empty one stays empty.
    std::wstring caption = lpCaption ? std::wstring(lpCaption) : std::wstring(L"Error");
    DialogTemplate box = BoxTemplate(text, caption, state);
    // The caller may pass a child window, but the modal loop has to disable the whole top-level
    // window. An invalid handle gives a box without owner.
    HWND owner = IsWindow(hWnd) ? GetAncestor(hWnd, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogFromTemplate(nullptr, box, 0, owner, &BoxProc,
                                           reinterpret_cast<LPARAM>(&state), true);
    if (!dialog)
        return 0;
    size_t defaultIndex = ((uType & MB_DEFMASK) >> 8);
    if (defaultIndex < state.buttons.size()) {
        HWND button = GetDlgItem(dialog, state.buttons[defaultIndex].id);
        if (auto info = FindDialog(dialog))
            info->savedFocus = button;
        SetFocus(button);
    }
    ModalHook hook;
    hook.record.kind = ShownKind::MessageBox;
    hook.record.text = text;
    hook.record.flags = uType;
    hook.strictResult = state.StrictResult();
    MessageBoxAnswer answer;
    // The answer is captured by value because the hook is moved into RunModalDialog. The id it
    // returns is pressed like a real button, so it passes through BoxProc too.
    if (TakeMessageBoxAnswer(&answer))
        hook.answer = [answer](HWND, const ShownDialog& shown) { return answer(shown); };
    return static_cast<int>(RunModalDialog(dialog, owner, std::move(hook)));
}

// The strings are read as UTF-8. A null caption is passed on as null so that MessageBoxW still
// supplies its default title.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    std::wstring text = platform::core::Utf8ToWide(lpText ? lpText : "");
    std::wstring caption = platform::core::Utf8ToWide(lpCaption ? lpCaption : "");
    return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}
