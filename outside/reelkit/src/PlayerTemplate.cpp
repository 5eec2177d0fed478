// The player window's layout, in dialog units.
#include "PlayerTemplate.h"

#include "PlayerWindow.h"

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/paint.h"
#include "win32/winuser.h"

#include <string>
#include <utility>

namespace reelkit {

namespace {

// Lays out the player dialog and paints its picture area. The picture area is a control of its own
// window class, so RegisterPictureClass has to run before a dialog is created from the template;
// otherwise the creation fails. The control keeps no picture: on each paint it finds the player
// through its parent's user data and draws the frame shown at that moment.
LRESULT CALLBACK PictureProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        auto* player = reinterpret_cast<const PlayerWindow*>(
            GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
        // The user data is zero before WM_INITDIALOG and after WM_DESTROY; an empty picture then
        // paints plain black.
        PaintPicture(hWnd, player ? player->Shown() : platform::vfw::AviPicture{});
        return 0;
    }
    // PaintPicture fills the whole client area itself, so erasing first would only make the
    // picture flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

} // namespace

platform::user::DialogTemplate PlayerTemplate()
{
    platform::user::DialogTemplate t;
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    t.caption = kPlayerCaption;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.cx = 420;
    t.cy = 250;
    t.items.push_back(platform::user::VisibleItem(L"LISTBOX", kMovieList, L"",
                                                  LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                                                  7, 7, 120, 200));
    t.items.push_back(platform::user::VisibleItem(L"BUTTON", kOpenButton, L"&Open...",
                                                  BS_PUSHBUTTON | WS_TABSTOP, 7, 212, 120, 14));
    t.items.push_back(
        platform::user::VisibleItem(kPictureClass, kPictureArea, L"", WS_BORDER, 134, 7, 279, 196));
    t.items.push_back(platform::user::VisibleItem(TRACKBAR_CLASSW, kPositionSlider, L"", WS_TABSTOP,
                                                  134, 207, 279, 14));
    const std::pair<int, const wchar_t*> buttons[] = {
        {kPlayButton, L"&Play"}, {kPauseButton, L"P&ause"}, {kStopButton, L"&Stop"},
        {kStepBackButton, L"<"}, {kStepButton, L">"},       {kCaptureButton, L"&Capture"}};
    // Six buttons of 36 units at a pitch of 40 move x from 134 to 374. The position text gets the
    // remaining 413 - 374 = 39 units and so ends flush with the picture, at 134 + 279.
    short x = 134;
    for (const auto& [id, text] : buttons) {
        t.items.push_back(platform::user::VisibleItem(L"BUTTON", id, text,
                                                      BS_PUSHBUTTON | WS_TABSTOP, x, 229, 36, 14));
        x = static_cast<short>(x + 40);
    }
    t.items.push_back(
        platform::user::VisibleItem(L"STATIC", kPositionText, L"", SS_LEFT, x, 232, 413 - x, 10));
    return t;
}

void RegisterPictureClass()
{
    // The static's initializer runs on the first call only; a second registration of the same name
    // would fail.
    static const bool s_registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PictureProc;
        wc.lpszClassName = kPictureClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)s_registered;
}

} // namespace reelkit
