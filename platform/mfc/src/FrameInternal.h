// Internal parts of the frame, bar, view and document classes shared by their source files.
#pragma once

#include "mfc/CString.h"
#include "mfc/FrameDefs.h"

#include "win32/gdi.h"
#include "win32/syscolor.h"
#include "win32/window.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMfcFrame)

class CDC;
class CWnd;

namespace platform::mfc {

// Moves hWnd (a child, rectangle in its parent's client coordinates) through the layout's
// deferred positions, or at once without them; nothing when it is there already.
void RepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// The window class of frames, views and bars: double clicks, the arrow cursor, no background
// brush (they paint all of their client area), the icon when given. NULL when it cannot be
// registered.
LPCWSTR FrameWndClass(HICON hIcon = nullptr);

// String nID of the resource module; empty when it has none.
CString LoadResourceString(UINT nID);
// Field nField of a "\n"-separated string; empty when it has fewer fields.
CString ExtractSubString(const CString& strFull, int nField);

// The font bars and the menu bar draw with: the stock GUI font.
HFONT BarFont();

// A message box about a failure, through the application when there is one.
void ReportError(LPCTSTR lpszText);

} // namespace platform::mfc
