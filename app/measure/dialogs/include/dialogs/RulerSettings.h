// The measuring ruler's settings in "Config.ini" [Ruler], the scaling of its positions between
// picture and displayed pixels, and the unit of the built-in "Default" calibration.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/gdi_types.h"

namespace measure {

struct RulerSettings {
    int nRulerX = 100; // picture row of the horizontal line
    int nRulerY = 100; // picture column of the vertical line
    COLORREF crColor = 16777215;
    int bMiddle = 0;
    int bShow = 0;
};

RulerSettings ReadRulerSettings();
// nValue * nNumerator / nDenominator in 64 bits, held to the int range; 0 for a denominator of
// 0.
int ScalePosition(int nValue, int nNumerator, int nDenominator);
// The unit of the built-in "Default" calibration: "Config.ini" [CLdraw] "Unit", or "mm" when
// it is missing or empty.
CString DefaultEntryUnit();

} // namespace measure
