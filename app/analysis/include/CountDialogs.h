// The counting dialogs that an image canvas and the view open: the manual threshold dialog,
// the counting region dialog, the count results dialog and the grid plate settings. The canvas
// and the view call these functions; the program links their bodies from lumivue_analysis and
// the tests link the recording doubles.
// Thread context: bound to the user-interface thread; each runs modally.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

#include <functional>

class CIMGCount;
class CxImage;

namespace countdialogs {

// The region the counting region dialog confirmed: mode 0 the whole picture, 1 the rectangle
// (x, y, width, height) in picture pixels with rows from the top.
struct RegionChoice {
    int mode = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The manual threshold dialog on the counter, the canvas picture (painted with the marks of
// every window tried) and a copy of it made before (owned by the caller); redraw shows the
// canvas picture again. IDOK or IDCANCEL; on IDCANCEL the picture is back as the copy holds it.
INT_PTR RunManualThreshold(CIMGCount* pCounter, CxImage* pPicture, CxImage* pSavedCopy,
                           const std::function<void()>& redraw);
// The counting region dialog on the counter; fills *pChoice on IDOK.
INT_PTR RunCountRegion(CIMGCount* pCounter, RegionChoice* pChoice);
// The count results dialog of a measured count, with the canvas's calibration.
void RunCountResults(int nWidth, int nHeight, CIMGCount* pCounter, float fScale, int nDecimals,
                     const CString& strUnit);

// The grid plate settings of "scale.ini" in the program folder, opened on calibration
// nCalibration (the main frame's calibration combo position). IDOK once the grid is written.
INT_PTR RunCountGrid(int nCalibration);

} // namespace countdialogs
