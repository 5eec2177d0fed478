// Font helpers above the Windows calls: point-size fonts for the class library.
#pragma once

#include "win32/gdi_text.h"

namespace platform::gdi {

// A font of pointSize tenths of a point in the face, at the logical resolution of hdc (the
// screen's 96 pixels per inch for nullptr): lfHeight = -(pointSize x LOGPIXELSY / 720)
// device units, converted to hdc's logical units.
HFONT CreatePointFont(int pointSize, LPCWSTR faceName, HDC hdc);
// The same from a LOGFONTW whose lfHeight is in tenths of a point.
HFONT CreatePointFontIndirect(const LOGFONTW* logFont, HDC hdc);

} // namespace platform::gdi
