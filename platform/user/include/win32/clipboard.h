// The clipboard, and the global memory blocks that clipboard data and other exchanged records
// (device modes, DIBs handed between modules) travel in.
//
// The clipboard is process-wide: one window (or thread, for OpenClipboard(NULL)) has it open
// at a time. Data set on it belongs to it from then on (EmptyClipboard frees bitmaps with
// DeleteObject and memory blocks with GlobalFree); GetClipboardData hands out the clipboard's
// own handle, which the caller must not free. CF_BITMAP and CF_DIB are made from each other
// on request, as are CF_UNICODETEXT and CF_TEXT. When the clipboard is closed after a change
// its bitmap or text is also offered to the desktop's clipboard; while this process has set
// nothing, a picture or text on the desktop's clipboard is read as CF_DIB / CF_BITMAP /
// CF_UNICODETEXT (on the Qt thread). Thread-safe.
#pragma once

#include "win32/gdi_bitmap.h"
#include "win32/memory.h"
#include "win32/window.h"

// Standard formats.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17

// Messages to the clipboard's owner.
#define WM_RENDERFORMAT 0x0305 // render wParam's format now (SetClipboardData)
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307 // the owner's data is being freed
#define WM_CLIPBOARDUPDATE 0x031D

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

// Fails with ERROR_ACCESS_DENIED while another window or thread has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// The calls below that read or change the contents need the clipboard open by the calling
// thread (ERROR_CLIPBOARD_NOT_OPEN otherwise). The opener becomes the owner; the previous
// owner receives WM_DESTROYCLIPBOARD.
BOOL EmptyClipboard();
// hMem NULL promises the format: the owner renders it on WM_RENDERFORMAT when asked for.
// Returns hMem; NULL (with the last error set) on failure, for example when the clipboard
// is not open.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// 0 after the last format (and on error, with GetLastError set).
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// Grows with each change of the clipboard's contents.
DWORD GetClipboardSequenceNumber();
// Formats by name, in 0xC000..0xFFFF; the same name gives the same number.
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount);

#ifndef WIN32_TCHAR_IS_CHAR
inline UINT RegisterClipboardFormat(LPCWSTR lpszFormat)
{
    return RegisterClipboardFormatW(lpszFormat);
}
inline int GetClipboardFormatName(UINT format, LPWSTR lpszFormatName, int cchMaxCount)
{
    return GetClipboardFormatNameW(format, lpszFormatName, cchMaxCount);
}
#endif
