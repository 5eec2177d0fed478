// Window regions, layered windows, flashing, the system metrics and the beep.
#include "ipc/RemoteWindows.h"
#include "peer/PeerBridge.h"
#include "window/RegionConvert.h"
#include "window/WindowInternal.h"

#include "win32/input.h"

#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/sysparams.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

using namespace platform::user;

namespace {

Q_LOGGING_CATEGORY(lcUserLook, "platform.user.look")

} // namespace

// The table keeps the region in two forms that must change together: the QRegion, and the original
// handle, which GetWindowRgn copies from. A null hRgn removes the region. The result is 1 on
// success and 0 when the handle names no window.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL /*bRedraw*/)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    // A null handle and an empty region both give an empty QRegion here, so hasRegion is what
    // tells "no region" from "nothing is visible".
    QRegion region = hRgn ? RegionFromHrgn(hRgn) : QRegion();
    HRGN old = nullptr;
    {
        auto lock = WindowTable::Instance().Lock();
        // Setting the same handle again makes old equal to hRgn, and the test below then keeps the
        // region now in use from being deleted.
        old = std::exchange(window->regionHandle, hRgn);
        window->region = region;
        window->hasRegion = hRgn != nullptr;
        MarkPeerDirtyLocked(*window, kPeerRegion);
    }
    // The system owns the region once it is set; the one it replaces is deleted.
    if (old && old != hRgn)
        DeleteObject(old);
    return 1;
}

// Copies into the caller's region instead of handing out the stored handle, because that handle is
// deleted on the next SetWindowRgn. A window without a region gives RGN_ERROR, as does a null
// hRgn.
int GetWindowRgn(HWND hWnd, HRGN hRgn)
{
    auto window = LookupWindow(hWnd);
    if (!window || !hRgn)
        return RGN_ERROR;
    HRGN own = nullptr;
    {
        auto lock = WindowTable::Instance().Lock();
        own = window->regionHandle;
    }
    return own ? CombineRgn(hRgn, own, nullptr, RGN_COPY) : RGN_ERROR;
}

// Needs WS_EX_LAYERED to be set already. Key and alpha are stored whatever dwFlags says;
// layeredFlags records which of them apply.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    if (!(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Keeps the three colour bytes only: 0x02FF8000 is stored as 0x00FF8000.
    window->layeredKey = crKey & 0x00FFFFFF;
    window->layeredAlpha = bAlpha;
    window->layeredFlags = dwFlags & (LWA_COLORKEY | LWA_ALPHA);
    MarkPeerDirtyLocked(*window, kPeerLayered | kPeerRepaint);
    return TRUE;
}

// Each output pointer may be null. Before the first SetLayeredWindowAttributes call, a layered
// window reports the record's defaults: key 0, alpha 255, flags 0.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    if (!(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pcrKey)
        *pcrKey = window->layeredKey;
    if (pbAlpha)
        *pbAlpha = window->layeredAlpha;
    if (pdwFlags)
        *pdwFlags = window->layeredFlags;
    return TRUE;
}

// The result tells whether the window was active, not whether it flashed. With bInvert FALSE the
// call changes nothing and only reports that.
BOOL FlashWindow(HWND hWnd, BOOL bInvert)
{
    // This test has to come before the lookup: the local table holds no handle from
    // kRemoteHandleBase up, so LookupWindow would reject a remote window as invalid.
    if (IsRemoteHandle(hWnd))
        return FlashRemoteWindow(hWnd, bInvert);
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    bool wasActive = GetActiveWindow() == hWnd;
    auto lock = WindowTable::Instance().Lock();
    if (bInvert) {
        // A count as well as a dirty bit: two flashes before the peer catches up set the bit once
        // but raise the count by two.
        window->flashCount++;
        MarkPeerDirtyLocked(*window, kPeerFlash);
    }
    return wasActive ? TRUE : FALSE;
}

// Every flag value except FLASHW_STOP becomes one FlashWindow call, and FLASHW_STOP becomes a
// plain query of the active state.
BOOL FlashWindowEx(PFLASHWINFO pfwi)
{
    if (!pfwi || pfwi->cbSize != sizeof(FLASHWINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return FlashWindow(pfwi->hwnd, pfwi->dwFlags != FLASHW_STOP);
}

// NonClientInsets builds its frames, captions and scroll bars from these pixel values, so changing
// one also moves client areas.
int GetSystemMetrics(int nIndex)
{
    // This size stands when there is no QGuiApplication instance or no primary screen.
    QSize screen(1920, 1080);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* primary = QGuiApplication::primaryScreen())
            screen = primary->size();
    }
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN:
        return screen.width();
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN:
        return screen.height();
    // Only the height is reduced: a 1080 pixel screen gives 1061, while SM_CXFULLSCREEN keeps the
    // full width.
    case SM_CYFULLSCREEN:
        return screen.height() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CYSMCAPTION:
        return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    // An unlisted index gives 0 and leaves the last error alone.
    default:
        return 0;
    }
}

BOOL SystemParametersInfoW(UINT uiAction, UINT /*uiParam*/, PVOID pvParam, UINT /*fWinIni*/)
{
    auto* metrics = static_cast<NONCLIENTMETRICSW*>(pvParam);
    // The order of the tests matters: pvParam is read as NONCLIENTMETRICSW only after the action
    // has matched and the pointer is known not to be null.
    if (uiAction != SPI_GETNONCLIENTMETRICS || !metrics ||
        metrics->cbSize != sizeof(NONCLIENTMETRICSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    metrics->iBorderWidth = GetSystemMetrics(SM_CXFRAME);
    metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    metrics->iCaptionWidth = metrics->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    metrics->iSmCaptionWidth = metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    metrics->iMenuWidth = metrics->iMenuHeight = GetSystemMetrics(SM_CYMENU);
    // All five fonts are copies of the one stock GUI font.
    for (LOGFONTW* target : {&metrics->lfCaptionFont, &metrics->lfSmCaptionFont,
                             &metrics->lfMenuFont, &metrics->lfStatusFont, &metrics->lfMessageFont})
        *target = font;
    return TRUE;
}

// Makes no sound; the request is only logged and reported as done.
BOOL MessageBeep(UINT uType)
{
    qCInfo(lcUserLook, "beep %u", uType);
    return TRUE;
}
