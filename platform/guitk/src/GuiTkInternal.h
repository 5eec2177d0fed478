// Internal helpers shared by the kit's source files: the log category, the window class of the
// kit's own windows, the font, and painting a bar's background in the kit's face colour.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/CControlBar.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGuiTk)

namespace platform::guitk {

// The class of the kit's windows: double clicks, the arrow cursor, no background brush.
LPCWSTR KitWndClass();
// The font the kit's bars, tabs and captions draw with.
HFONT KitFont();
// A bar's WM_PAINT in the face colour: background, borders, gripper, then the bar's DoPaint.
void PaintBar(CControlBar* pBar, COLORREF clrFace);

} // namespace platform::guitk
